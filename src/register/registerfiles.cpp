#include "registerfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

#include "casetext.h"
#include "chartfile.h"
#include "filestore.h"

namespace chartregister {

namespace {

// The names a file may not have on Windows, whatever its extension: the devices.
constexpr QStringView DeviceNames[] = {
    u"CON",  u"PRN",  u"AUX",  u"NUL",  u"CONIN$", u"CONOUT$", u"COM0", u"COM1", u"COM2", u"COM3", u"COM4",
    u"COM5", u"COM6", u"COM7", u"COM8", u"COM9",   u"COM¹",    u"COM²", u"COM³", u"LPT0", u"LPT1", u"LPT2",
    u"LPT3", u"LPT4", u"LPT5", u"LPT6", u"LPT7",   u"LPT8",    u"LPT9", u"LPT¹", u"LPT²", u"LPT³",
};

// Room for " (1000)" and the extension within the 255 bytes a name may have on Linux
// (and the 255 UTF-16 units of Windows, which are never more).
constexpr qsizetype MaxBaseNameBytes = 200;
// The numbered names tried before a chart is given up as having none free.
constexpr int MaxNumberedNames = 1000;

bool isForbiddenInName(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return true;
    if (QStringView(u"<>:\"/\\|?*").contains(c))
        return true;
    // Right-to-left marks and the like would show the name as something it is not.
    return c.category() == QChar::Other_Format || c.category() == QChar::Other_Control;
}

QString withoutEndBlanksAndDots(QString name)
{
    const auto strip = [](QChar c) { return c == u'.' || c.isSpace(); };
    qsizetype start = 0;
    while (start < name.size() && strip(name[start]))
        ++start;
    qsizetype end = name.size();
    while (end > start && strip(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

// The longest start of the name that is at most that many bytes of UTF-8, never
// splitting a character.
QString cutToBytes(const QString &name, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < name.size()) {
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(name[i], name[i + 1]) : name[i].unicode();
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += pair ? 2 : 1;
    }
    return name.left(i);
}

bool isDeviceName(const QString &name)
{
    // "CON.zfchart" and "con.2026.zfchart" are the device as well, and so is "CON ".
    const QString stem = name.section(u'.', 0, 0).trimmed();
    for (const QStringView device : DeviceNames)
        if (stem.compare(device, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "посмертная карта по делу «12»"
QString chartText(chart::ChartKind kind, const QString &caseNumber)
{
    return QStringLiteral("%1 по делу %2").arg(chart::kindName(kind).toLower(), files::quotedText(caseNumber));
}

// A message of the register is a sentence of its own.
QString withMessage(const QString &sentence, const QString &message)
{
    return sentence + QStringLiteral(". ") + message;
}

// The failures that are about the one chart or file, after which the next may well go.
bool concernsOneChart(Error error)
{
    return error == Error::DuplicateCase || error == Error::BadRecord || error == Error::NoSuchChart;
}

TransferItem importFile(ChartRegister &chartRegister, const QString &fileName, Result *registerFailure)
{
    TransferItem item;
    item.fileName = fileName;
    const QString refused = QStringLiteral("Не принят файл %1").arg(files::quotedFileName(fileName));
    const chart::ChartFileResult read = chart::readChartFile(fileName);
    if (!read.ok()) {
        item.text = refused + QStringLiteral(": ") + read.reason + u'.';
        return item;
    }
    chart::ChartRecord record = read.record;
    QString nameNote;
    if (record.details.caseNumber.trimmed().isEmpty()) {
        record.details.caseNumber = QFileInfo(fileName).completeBaseName().trimmed();
        if (record.details.caseNumber.isEmpty()) {
            item.text = refused + QStringLiteral(": в карте нет номера дела, и имя файла его не даёт.");
            return item;
        }
        nameNote = QStringLiteral("; номера дела в файле нет, он взят из имени файла");
    }
    const QString chart = chartText(record.details.kind, record.details.caseNumber);
    const SaveResult saved = chartRegister.saveNewChart(record);
    if (saved.ok()) {
        item.done = true;
        item.chartId = saved.chartId;
        item.text = QStringLiteral("Принят файл %1: %2, в картотеке карта № %3%4.")
                        .arg(files::quotedFileName(fileName), chart)
                        .arg(saved.chartId)
                        .arg(nameNote);
        return item;
    }
    if (saved.error == Error::DuplicateCase) {
        item.text = refused
            + QStringLiteral(": в картотеке уже есть %1 — карта № %2%3; карта из файла с ней не сливается.")
                  .arg(chart)
                  .arg(saved.existingChartId)
                  .arg(nameNote);
        return item;
    }
    item.text = withMessage(refused, saved.message);
    if (!concernsOneChart(saved.error))
        *registerFailure = saved;
    return item;
}

// The chart files of a folder, and whatever else bears their name there.
QFileInfoList chartFilesIn(const QDir &folder)
{
    return folder.entryInfoList({QStringLiteral("*") + QLatin1StringView(chart::ChartFileSuffix)},
                                QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

int TransferSummary::doneCount() const
{
    int count = 0;
    for (const TransferItem &item : items)
        count += item.done ? 1 : 0;
    return count;
}

int TransferSummary::notDoneCount() const
{
    return int(items.size()) - doneCount();
}

QString TransferSummary::text() const
{
    QString text;
    for (const TransferItem &item : items)
        text += item.text + u'\n';
    if (!note.isEmpty())
        text += note + u'\n';
    const bool import = direction == Direction::Import;
    text += QStringLiteral("Итого: %1 %2, %3 %4.\n")
                .arg(import ? QStringLiteral("принято") : QStringLiteral("выгружено"))
                .arg(doneCount())
                .arg(import ? QStringLiteral("не принято") : QStringLiteral("не выгружено"))
                .arg(notDoneCount());
    return text;
}

TransferSummary importCharts(ChartRegister &chartRegister, const QString &fileOrFolder)
{
    TransferSummary summary;
    summary.direction = TransferSummary::Direction::Import;
    const QFileInfo given(fileOrFolder);
    if (!given.isDir()) {
        Result failed;
        summary.items.append(importFile(chartRegister, fileOrFolder, &failed));
        if (!failed.ok())
            summary.failure = failed.message;
        return summary;
    }

    const QDir folder(fileOrFolder);
    if (!given.isReadable() || !given.isExecutable()) {
        summary.failure = QStringLiteral("Карты не внесены в картотеку: папку %1 не удалось прочитать (нет прав).")
                              .arg(files::quotedFileName(fileOrFolder));
        return summary;
    }
    const QFileInfoList entries = chartFilesIn(folder);
    if (entries.isEmpty()) {
        summary.note = QStringLiteral("В папке %1 нет файлов карт (*%2).")
                           .arg(files::quotedFileName(fileOrFolder), QLatin1StringView(chart::ChartFileSuffix));
        return summary;
    }
    Result failed;
    for (const QFileInfo &entry : entries) {
        const QString fileName = folder.filePath(entry.fileName());
        if (!failed.ok()) {
            summary.items.append({false, fileName, 0,
                                  QStringLiteral("Не принят файл %1: не обработан, так как картотека отказала.")
                                      .arg(files::quotedFileName(fileName))});
            continue;
        }
        // A link may lead anywhere, into another case's folder too: a folder is taken as
        // what is in it.
        if (entry.isSymLink()) {
            summary.items.append({false, fileName, 0,
                                  QStringLiteral("Не принят файл %1: это символическая ссылка, а по ссылкам карты "
                                                 "из папки не берутся.")
                                      .arg(files::quotedFileName(fileName))});
            continue;
        }
        summary.items.append(importFile(chartRegister, fileName, &failed));
    }
    if (!failed.ok())
        summary.failure = QStringLiteral("Внесение карт в картотеку прервано. %1").arg(failed.message);
    return summary;
}

QString exportFileBaseName(const QString &caseNumber, qint64 chartId)
{
    QString name;
    name.reserve(caseNumber.size());
    for (qsizetype i = 0; i < caseNumber.size(); ++i) {
        const QChar c = caseNumber[i];
        const bool pair = c.isHighSurrogate() && i + 1 < caseNumber.size() && caseNumber[i + 1].isLowSurrogate();
        if (pair) {
            name += c;
            name += caseNumber[++i];
        } else if (c.isSurrogate() || isForbiddenInName(c)) {
            // A lone half of a surrogate pair is no character at all.
            name += u'_';
        } else {
            name += c;
        }
    }
    name = withoutEndBlanksAndDots(cutToBytes(withoutEndBlanksAndDots(name), MaxBaseNameBytes));
    if (name.isEmpty())
        return QStringLiteral("карта %1").arg(chartId);
    if (isDeviceName(name))
        name.prepend(u'_');
    return name;
}

TransferSummary exportCharts(ChartRegister &chartRegister, const QString &folder, const ExportRequest &request)
{
    TransferSummary summary;
    summary.direction = TransferSummary::Direction::Export;
    const QFileInfo target(folder);
    if (!target.isDir()) {
        summary.failure = QStringLiteral("Карты не выгружены: %1 %2.")
                              .arg(target.exists() ? QStringLiteral("это не папка:") : QStringLiteral("нет папки"),
                                   files::quotedFileName(folder));
        return summary;
    }
    const ListResult list = chartRegister.listCharts();
    if (!list.ok()) {
        summary.failure = list.message;
        return summary;
    }
    QList<ChartSummary> charts;
    for (const ChartSummary &chart : list.charts)
        if (!request.caseNumber || chart.caseNumber == *request.caseNumber)
            charts.append(chart);
    if (charts.isEmpty()) {
        if (request.caseNumber)
            summary.failure = QStringLiteral("В картотеке нет карт по делу %1.").arg(files::quotedText(*request.caseNumber));
        else
            summary.note = QStringLiteral("В картотеке нет карт.");
        return summary;
    }

    const QDir dir(folder);
    for (const ChartSummary &chart : charts) {
        TransferItem item;
        item.chartId = chart.id;
        const QString which = chartText(chart.kind, chart.caseNumber);
        const QString notWritten = QStringLiteral("Не выгружена %1 (карта № %2%3)")
                                       .arg(which)
                                       .arg(chart.id)
                                       .arg(request.version > 0 ? QStringLiteral(", версия %1").arg(request.version)
                                                                : QString());
        if (!summary.failure.isEmpty()) {
            item.text = notWritten + QStringLiteral(": не обработана, так как картотека отказала.");
            summary.items.append(item);
            continue;
        }
        const LoadResult loaded = chartRegister.loadChart(chart.id, request.version);
        if (!loaded.ok()) {
            item.text = withMessage(notWritten, loaded.message);
            if (!concernsOneChart(loaded.error))
                summary.failure = QStringLiteral("Выгрузка карт из картотеки прервана. %1").arg(loaded.message);
            summary.items.append(item);
            continue;
        }
        // What the chart file's reader would refuse is not written, as in every save.
        const QByteArray bytes = chart::chartFileBytes(loaded.record, loaded.version.savedAt);
        QString problem = chart::checkChartRecord(loaded.record);
        if (problem.isEmpty() && bytes.size() > chart::ChartFileMaxSize)
            problem = QStringLiteral("карта заняла бы больше %1").arg(files::sizeText(chart::ChartFileMaxSize));
        const QString baseName = exportFileBaseName(chart.caseNumber, chart.id);
        QString fileName;
        for (int number = 1; problem.isEmpty() && number <= MaxNumberedNames; ++number) {
            fileName = dir.filePath(baseName + (number > 1 ? QStringLiteral(" (%1)").arg(number) : QString())
                                    + QLatin1StringView(chart::ChartFileSuffix));
            bool taken = false;
            const QString reason = files::writeNewFile(fileName, bytes, &taken);
            if (!taken) {
                problem = reason.isEmpty()
                    ? QString()
                    : QStringLiteral("файл %1 не записан: %2").arg(files::quotedFileName(fileName), reason);
                break;
            }
            if (number == MaxNumberedNames)
                problem = QStringLiteral("в папке заняты все имена от «%1%2» до «%1 (%3)%2»")
                              .arg(baseName, QLatin1StringView(chart::ChartFileSuffix))
                              .arg(MaxNumberedNames);
        }
        if (!problem.isEmpty()) {
            item.text = notWritten + QStringLiteral(": ") + problem + u'.';
        } else {
            item.done = true;
            item.fileName = fileName;
            item.text = QStringLiteral("Выгружена %1 (карта № %2, версия %3) в файл %4.")
                            .arg(which)
                            .arg(chart.id)
                            .arg(loaded.version.version)
                            .arg(files::quotedFileName(fileName));
        }
        summary.items.append(item);
    }
    return summary;
}

} // namespace chartregister
