#include <QtTest>

#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include "chartfile.h"
#include "chartregister.h"
#include "filestore.h"
#include "fulldisk.h"
#include "registerfiles.h"
#ifndef Q_OS_WIN
#include "permissions.h"
#endif

using namespace chartregister;
using chart::ChartKind;
using chart::ChartRecord;

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const QDateTime SavedAt(QDate(2026, 12, 17), QTime(12, 30, 5), Qt::UTC);

// The chart file as the first version of the format wrote it: no case number in it.
QByteArray v1File()
{
    QFile file(QStringLiteral(":/data/v1-chart.zfchart"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no v1 fixture");
    return file.readAll();
}

ChartRecord recordOf(const QByteArray &bytes)
{
    const chart::ChartFileResult read = chart::parseChartFile(bytes);
    if (!read.ok())
        qFatal("a fixture that is no chart: %s", qPrintable(read.reason));
    return read.record;
}

ChartRecord postMortem(const QString &caseNumber, const QString &caries = QString())
{
    ChartRecord record;
    record.details.kind = ChartKind::PostMortem;
    record.details.caseNumber = caseNumber;
    record.details.examinedOn = QDate(2026, 11, 3);
    record.details.appendixNumber = QStringLiteral("4");
    record.age = QStringLiteral("41,5");
    record.expert = u16(u"Петрова А.А.");
    record.cells[chart::cellIndex(3, chart::RowCount - 1)] = caries;
    return record;
}

ChartRecord anteMortem(const QString &caseNumber)
{
    ChartRecord record;
    record.details.kind = ChartKind::AnteMortem;
    record.details.caseNumber = caseNumber;
    record.details.surname = u16(u"Кузнецов");
    record.details.givenName = u16(u"Пётр");
    record.details.birthYear = 1961;
    record.details.missingOn = QDate(2025, 6, 1);
    record.unknownTeeth.set(5);
    return record;
}

// The chart file keeps the time of saving to the second.
QDateTime toTheSecond(const QDateTime &moment)
{
    const QDateTime utc = moment.toUTC();
    return utc.addMSecs(-utc.time().msec());
}

QByteArray fileOf(const ChartRecord &record)
{
    return chart::chartFileBytes(record, SavedAt);
}

bool put(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QList<bool> doneFlags(const TransferSummary &summary)
{
    QList<bool> flags;
    for (const TransferItem &item : summary.items)
        flags.append(item.done);
    return flags;
}

QString linesOf(const TransferSummary &summary)
{
    QStringList lines;
    for (const TransferItem &item : summary.items)
        lines.append(item.text);
    return lines.join(u'\n');
}

} // namespace

// Chart files into the register and out of it: which files are filed and which refused
// and why, a case number never filed twice, and the names charts are written under, on
// a real SQLite register.
class TestRegisterFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_files;  // the chart files of a test
    ChartRegister m_register;

    // The charts the register lists, as "kind:case number".
    QStringList filed()
    {
        const ListResult list = m_register.listCharts();
        if (!list.ok())
            return {QStringLiteral("<list failed: %1>").arg(list.message)};
        QStringList charts;
        for (const ChartSummary &chart : list.charts)
            charts.append((chart.kind == ChartKind::AnteMortem ? QStringLiteral("ante:") : QStringLiteral("post:"))
                          + chart.caseNumber);
        return charts;
    }

    ChartRecord latest(qint64 chartId)
    {
        const LoadResult loaded = m_register.loadChart(chartId);
        if (!loaded.ok())
            qWarning("%s", qPrintable(loaded.message));
        return loaded.record;
    }

    qint64 save(const ChartRecord &record)
    {
        const SaveResult saved = m_register.saveNewChart(record);
        if (!saved.ok())
            qWarning("%s", qPrintable(saved.message));
        return saved.chartId;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each test on an empty register and an empty folder of its own.
    void init()
    {
        const QString name = QString::fromLatin1(QTest::currentTestFunction()) + u'-'
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        m_files = m_dir.filePath(name + QStringLiteral("-files"));
        QVERIFY(QDir().mkpath(m_files));
        Connection connection;
        connection.filePath = m_dir.filePath(name + QStringLiteral(".sqlite"));
        const Result opened = m_register.open(connection);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
    }

    void cleanup() { m_register.close(); }

    // One file given by name: filed as what, or refused saying why.
    void importFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("filedAs");  // "post:12" as filed() lists it; taken only
        QTest::addColumn<bool>("numberFromName");
        QTest::addColumn<QString>("says");     // part of the file's line

        const QByteArray v1 = v1File();
        ChartRecord unknownOnly;
        unknownOnly.unknownTeeth.set(0);
        QTest::newRow("first version: the name is the case number")
            << u16(u"дело 12.zfchart") << v1 << true << u16(u"post:дело 12") << true << u16(u"карта № 1");
        QTest::newRow("first version: the name up to the last dot")
            << QStringLiteral("12.2026.zfchart") << v1 << true << QStringLiteral("post:12.2026") << true << QString();
        QTest::newRow("first version: blanks around the name dropped")
            << QStringLiteral("  7 .zfchart") << v1 << true << QStringLiteral("post:7") << true << QString();
        QTest::newRow("first version: any extension")
            << QStringLiteral("archive-3.json") << v1 << true << QStringLiteral("post:archive-3") << true << QString();
        QTest::newRow("first version: no name to take")
            << QStringLiteral(".zfchart") << v1 << false << QString() << false
            << u16(u"в карте нет номера дела, и имя файла его не даёт");
        QTest::newRow("first version: a name too long for a case number")
            << QString(201, u'x') + QStringLiteral(".zfchart") << v1 << false << QString() << false
            << u16(u"длиннее 200 знаков");
        QTest::newRow("second version keeps its own number")
            << QStringLiteral("whatever.zfchart") << fileOf(postMortem(QStringLiteral("12-345"))) << true
            << QStringLiteral("post:12-345") << false << u16(u"посмертная карта по делу «12-345»");
        QTest::newRow("ante-mortem chart")
            << QStringLiteral("p.zfchart") << fileOf(anteMortem(QStringLiteral("Р-7"))) << true << u16(u"ante:Р-7")
            << false << u16(u"прижизненная карта по делу «Р-7»");
        QTest::newRow("second version without a number takes the name")
            << QStringLiteral("88.zfchart") << fileOf(unknownOnly) << true << QStringLiteral("post:88") << true
            << QString();
        QTest::newRow("not a chart") << QStringLiteral("notes.zfchart") << QByteArray("{\"a\": 1}") << false << QString()
                                     << false << u16(u"это не карта зубной формулы");
        QTest::newRow("empty file") << QStringLiteral("empty.zfchart") << QByteArray() << false << QString() << false
                                    << u16(u"это не карта зубной формулы");
        QByteArray newer = v1;
        newer.replace("\"version\": 1", "\"version\": 3");
        QTest::newRow("newer version of the format")
            << QStringLiteral("new.zfchart") << newer << false << QString() << false << u16(u"более новой");
        QByteArray wrongCode = fileOf(postMortem(QStringLiteral("5"), QStringLiteral("К")));
        wrongCode.replace(u16(u"\"К\"").toUtf8(), u16(u"\"Q\"").toUtf8());
        QTest::newRow("a code that is no mark")
            << QStringLiteral("bad.zfchart") << wrongCode << false << QString() << false << u16(u"такой отметки нет");
    }

    void importFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, filedAs);
        QFETCH(bool, numberFromName);
        QFETCH(QString, says);

        const QString path = QDir(m_files).filePath(fileName);
        QVERIFY(put(path, bytes));
        const TransferSummary summary = importCharts(m_register, path);
        QCOMPARE(summary.items.size(), 1);
        const TransferItem &item = summary.items.first();
        QVERIFY2(item.done == taken, qPrintable(item.text));
        QCOMPARE(item.fileName, path);
        QVERIFY2(item.text.startsWith((taken ? u16(u"Принят файл ") : u16(u"Не принят файл ")) + files::quotedFileName(path)),
                 qPrintable(item.text));
        QVERIFY2(item.text.contains(says), qPrintable(item.text));
        QVERIFY2(item.text.contains(u16(u"номера дела в файле нет, он взят из имени файла")) == numberFromName,
                 qPrintable(item.text));
        QCOMPARE(summary.failure, QString());
        QCOMPARE(summary.allDone(), taken);
        QCOMPARE(summary.text(), item.text + (taken ? u16(u"\nИтого: принято 1, не принято 0.\n")
                                                    : u16(u"\nИтого: принято 0, не принято 1.\n")));
        if (!taken) {
            QCOMPARE(filed(), QStringList());
            return;
        }
        QCOMPARE(filed(), QStringList{filedAs});
        // The chart as the file has it, with the case number it was filed under.
        ChartRecord expected = recordOf(bytes);
        expected.details.caseNumber = filedAs.section(u':', 1);
        QCOMPARE(latest(item.chartId), expected);
    }

    // A case number the register has for that kind refuses the file, naming the chart;
    // the chart filed first stays as it was.
    void duplicate_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same kind, same number, from the name") << v1File() << false;
        QTest::newRow("same kind, same number, in the file") << fileOf(postMortem(QStringLiteral("12"), QStringLiteral("К")))
                                                             << false;
        QTest::newRow("other kind, same number") << fileOf(anteMortem(QStringLiteral("12"))) << true;
    }

    void duplicate()
    {
        QFETCH(QByteArray, second);
        QFETCH(bool, taken);
        const ChartRecord first = postMortem(QStringLiteral("12"));
        const qint64 existing = save(first);
        QVERIFY(existing > 0);

        const QString path = QDir(m_files).filePath(QStringLiteral("12.zfchart"));
        QVERIFY(put(path, second));
        const TransferSummary summary = importCharts(m_register, path);
        QCOMPARE(doneFlags(summary), QList<bool>{taken});
        QCOMPARE(summary.failure, QString());
        if (taken) {
            QCOMPARE(filed(), (QStringList{QStringLiteral("post:12"), QStringLiteral("ante:12")}));
        } else {
            QVERIFY2(summary.items[0].text.contains(
                         u16(u"в картотеке уже есть посмертная карта по делу «12» — карта № %1").arg(existing)),
                     qPrintable(summary.items[0].text));
            QCOMPARE(filed(), QStringList{QStringLiteral("post:12")});
        }
        QCOMPARE(latest(existing), first);
        const HistoryResult versions = m_register.history(existing);
        QCOMPARE(versions.versions.size(), 1);
    }

    // What cannot be read is refused before the register is touched, and never hangs.
    void unreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such file") << "missing" << u16(u"такого файла нет");
#ifndef Q_OS_WIN
        QTest::newRow("no right to read") << "no rights" << u16(u"нет прав на чтение этого файла");
        QTest::newRow("a pipe") << "fifo" << u16(u"это не обычный файл, а канал или устройство");
#endif
    }

    void unreadable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString path = QDir(m_files).filePath(QStringLiteral("7.zfchart"));
#ifndef Q_OS_WIN
        if (kind == u"no rights") {
            QVERIFY(put(path, v1File()));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        testsupport::WithoutPermissionOverride asAnyUser;
        QVERIFY(kind != u"no rights" || asAnyUser.inEffect() || ::geteuid() != 0);
#endif
        const TransferSummary summary = importCharts(m_register, path);
        QCOMPARE(doneFlags(summary), QList<bool>{false});
        QCOMPARE(summary.items[0].text, u16(u"Не принят файл %1: %2.").arg(files::quotedFileName(path), says));
        QCOMPARE(filed(), QStringList());
    }

    // A folder: its *.zfchart entries by name, each filed or refused on its own; not its
    // subfolders' files, nor other files, nor what a link leads to.
    void folder()
    {
        const QDir files(m_files);
        QVERIFY(put(files.filePath(QStringLiteral("a.zfchart")), v1File()));
        QVERIFY(put(files.filePath(QStringLiteral("b.zfchart")), "not a chart"));
        QVERIFY(put(files.filePath(QStringLiteral("e.ZFCHART")), fileOf(anteMortem(QStringLiteral("E-1")))));
        QVERIFY(put(files.filePath(QStringLiteral("f.txt")), v1File()));
        QVERIFY(put(files.filePath(QStringLiteral(".hidden.zfchart")), v1File()));
        QVERIFY(files.mkpath(QStringLiteral("d.zfchart")));
        QVERIFY(files.mkpath(QStringLiteral("sub")));
        QVERIFY(put(files.filePath(QStringLiteral("sub/g.zfchart")), v1File()));
        // The same chart as a.zfchart, under another name: its case number is its own.
        QVERIFY(put(files.filePath(QStringLiteral("a2.zfchart")), v1File()));
        // A second file of case "E-1": refused, the first one stays.
        QVERIFY(put(files.filePath(QStringLiteral("f.zfchart")), fileOf(anteMortem(QStringLiteral("E-1")))));
        QStringList expectedNames{QStringLiteral("a.zfchart"), QStringLiteral("a2.zfchart"), QStringLiteral("b.zfchart"),
                                  QStringLiteral("d.zfchart"), QStringLiteral("e.ZFCHART"), QStringLiteral("f.zfchart")};
        QList<bool> expectedDone{true, true, false, false, true, false};
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(files.filePath(QStringLiteral("sub/g.zfchart")), files.filePath(QStringLiteral("c.zfchart"))));
        QCOMPARE(::mkfifo(QFile::encodeName(files.filePath(QStringLiteral("h.zfchart"))).constData(), 0600), 0);
        expectedNames.insert(3, QStringLiteral("c.zfchart"));
        expectedDone.insert(3, false);
        expectedNames.append(QStringLiteral("h.zfchart"));
        expectedDone.append(false);
#endif

        const TransferSummary summary = importCharts(m_register, m_files);
        QStringList names;
        for (const TransferItem &item : summary.items)
            names.append(QFileInfo(item.fileName).fileName());
        QCOMPARE(names, expectedNames);
        QVERIFY2(doneFlags(summary) == expectedDone, qPrintable(linesOf(summary)));
        QCOMPARE(filed(), (QStringList{QStringLiteral("post:a"), QStringLiteral("post:a2"), u16(u"ante:E-1")}));
        QCOMPARE(summary.failure, QString());
        const QString lines = linesOf(summary);
        const auto lineOf = [&](const QString &name) {
            for (const TransferItem &item : summary.items)
                if (QFileInfo(item.fileName).fileName() == name)
                    return item.text;
            return QString();
        };
        QVERIFY2(lineOf(QStringLiteral("b.zfchart")).endsWith(u16(u": это не карта зубной формулы.")), qPrintable(lines));
        QVERIFY2(lineOf(QStringLiteral("d.zfchart")).endsWith(u16(u": это папка, а не файл.")), qPrintable(lines));
        QVERIFY2(lineOf(QStringLiteral("f.zfchart")).contains(u16(u"в картотеке уже есть прижизненная карта по делу «E-1»")),
                 qPrintable(lines));
#ifndef Q_OS_WIN
        QVERIFY2(lineOf(QStringLiteral("c.zfchart")).contains(u16(u"символическая ссылка")), qPrintable(lines));
#endif
        QVERIFY(summary.text().endsWith(u16(u"Итого: принято 3, не принято %1.\n").arg(expectedDone.count(false))));
        QVERIFY(!summary.allDone());
    }

    void emptyFolder()
    {
        QVERIFY(put(QDir(m_files).filePath(QStringLiteral("readme.txt")), "x"));
        const TransferSummary summary = importCharts(m_register, m_files);
        QCOMPARE(summary.items.size(), 0);
        QVERIFY(summary.allDone());
        QCOMPARE(summary.text(), u16(u"В папке %1 нет файлов карт (*.zfchart).\nИтого: принято 0, не принято 0.\n")
                                     .arg(files::quotedFileName(m_files)));
    }

    // A failure of the register is no fault of the file: the files after it are not
    // tried, and the run says it was broken off.
    void registerFails()
    {
        for (const char *name : {"1.zfchart", "2.zfchart", "3.zfchart"})
            QVERIFY(put(QDir(m_files).filePath(QLatin1String(name)), v1File()));
        QVERIFY(put(QDir(m_files).filePath(QStringLiteral("0.zfchart")), "broken"));
        m_register.close();
        const TransferSummary summary = importCharts(m_register, m_files);
        QCOMPARE(doneFlags(summary), (QList<bool>{false, false, false, false}));
        QVERIFY2(summary.items[0].text.endsWith(u16(u": это не карта зубной формулы.")), qPrintable(linesOf(summary)));
        QVERIFY2(summary.items[1].text.contains(u16(u"картотека не открыта")), qPrintable(linesOf(summary)));
        for (int i = 2; i < 4; ++i)
            QVERIFY2(summary.items[i].text.endsWith(u16(u": не обработан, так как картотека отказала.")),
                     qPrintable(linesOf(summary)));
        QVERIFY2(summary.failure.startsWith(u16(u"Внесение карт в картотеку прервано. ")), qPrintable(summary.failure));
        QVERIFY2(summary.failure.contains(u16(u"картотека не открыта")), qPrintable(summary.failure));
    }

    // The names charts are written under, whatever their case numbers hold.
    void exportNames_data()
    {
        QTest::addColumn<QString>("caseNumber");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "12" << "12";
        QTest::newRow("Cyrillic and blanks inside") << u16(u"дело 12-345") << u16(u"дело 12-345");
        QTest::newRow("dots inside") << "12.2026" << "12.2026";
        QTest::newRow("up the tree") << "../x" << "_x";
        QTest::newRow("up the tree, Windows") << "..\\..\\x" << "_.._x";
        QTest::newRow("a path") << "a/b" << "a_b";
        QTest::newRow("an absolute path") << "/etc/passwd" << "_etc_passwd";
        QTest::newRow("a drive") << "C:\\Windows" << "C__Windows";
        QTest::newRow("Windows' forbidden characters") << "a:b*c?\"<>|" << "a_b_c_____";
        QTest::newRow("device") << "CON" << "_CON";
        QTest::newRow("device, small letters") << "nul" << "_nul";
        QTest::newRow("device with an extension") << "com1.2026" << "_com1.2026";
        QTest::newRow("device with blanks before the dot") << "LPT9 .x" << "_LPT9 .x";
        QTest::newRow("device, superscript digit") << u16(u"COM¹") << u16(u"_COM¹");
        QTest::newRow("not a device") << "CONSOLE" << "CONSOLE";
        QTest::newRow("not a device either") << "COM10" << "COM10";
        QTest::newRow("blanks only") << "  " << u16(u"карта 7");
        QTest::newRow("dots only") << "..." << u16(u"карта 7");
        QTest::newRow("separators only") << "/" << "_";
        QTest::newRow("hidden") << ".hidden" << "hidden";
        QTest::newRow("dot and blank at the end") << "x. " << "x";
        QTest::newRow("blanks around") << "  12  " << "12";
        QTest::newRow("control characters") << "a\tb\nc" << "a_b_c";
        QTest::newRow("right-to-left override") << u16(u"\u202Eexe.txt") << "_exe.txt";
        QTest::newRow("a character outside the BMP kept whole") << u16(u"дело 🦷") << u16(u"дело 🦷");
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD83E)) + QStringLiteral("x") << "_x";
        // 200 bytes of UTF-8: 100 Cyrillic letters; a blank at the cut goes too.
        QTest::newRow("long Cyrillic") << QString(150, u'ж') << QString(100, u'ж');
        QTest::newRow("long, cut before a blank") << QString(99, u'ж') + QStringLiteral(" ") + QString(50, u'ж')
                                                  << QString(99, u'ж');
        QTest::newRow("long, a four-byte character not split")
            << QStringLiteral("a") + u16(u"🦷").repeated(60) << QStringLiteral("a") + u16(u"🦷").repeated(49);
    }

    void exportNames()
    {
        QFETCH(QString, caseNumber);
        QFETCH(QString, name);
        QCOMPARE(exportFileBaseName(caseNumber, 7), name);
    }

    // Charts with hostile case numbers land in the folder, under names of their own, and
    // a file that is there is never written over.
    void exportFolder()
    {
        const QStringList caseNumbers{QStringLiteral("../x"), QStringLiteral("CON"), QStringLiteral("a/b"),
                                      QStringLiteral("a_b"), QStringLiteral(".hidden"), u16(u"дело 12")};
        QList<qint64> ids;
        for (const QString &caseNumber : caseNumbers)
            ids.append(save(postMortem(caseNumber, QStringLiteral("К"))));
        const qint64 anteId = save(anteMortem(u16(u"дело 12")));
        const QString out = QDir(m_files).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(put(QDir(out).filePath(QStringLiteral("hidden.zfchart")), "someone else's"));

        const TransferSummary summary = exportCharts(m_register, out, {});
        QVERIFY2(summary.allDone(), qPrintable(linesOf(summary) + summary.failure));
        QCOMPARE(summary.items.size(), caseNumbers.size() + 1);
        const QStringList written{QStringLiteral("_x.zfchart"), QStringLiteral("_CON.zfchart"), QStringLiteral("a_b.zfchart"),
                                  QStringLiteral("a_b (2).zfchart"), QStringLiteral("hidden (2).zfchart"),
                                  u16(u"дело 12.zfchart"), u16(u"дело 12 (2).zfchart")};
        for (int i = 0; i < summary.items.size(); ++i) {
            const TransferItem &item = summary.items[i];
            QCOMPARE(QFileInfo(item.fileName).fileName(), written[i]);
            QCOMPARE(QFileInfo(item.fileName).absolutePath(), QFileInfo(out).absoluteFilePath());
            QCOMPARE(item.chartId, i < ids.size() ? ids[i] : anteId);
            // The file is the chart, saved when its version was.
            const chart::ChartFileResult read = chart::readChartFile(item.fileName);
            QVERIFY2(read.ok(), qPrintable(read.reason));
            QCOMPARE(read.record, latest(item.chartId));
            QCOMPARE(read.savedAt, toTheSecond(m_register.history(item.chartId).versions.last().savedAt));
        }
        QCOMPARE(summary.items[1].text,
                 u16(u"Выгружена посмертная карта по делу «CON» (карта № %1, версия 1) в файл %2.")
                     .arg(ids[1])
                     .arg(files::quotedFileName(QDir(out).filePath(QStringLiteral("_CON.zfchart")))));
        QCOMPARE(contentOf(QDir(out).filePath(QStringLiteral("hidden.zfchart"))), QByteArray("someone else's"));
        QStringList expected = written;
        expected.append(QStringLiteral("hidden.zfchart"));
        expected.sort();
        QStringList there = entriesOf(out);
        there.sort();
        QCOMPARE(there, expected);
        // Nothing went up the tree.
        QCOMPARE(entriesOf(m_files), QStringList{QStringLiteral("out")});
        QVERIFY(summary.text().endsWith(u16(u"Итого: выгружено 7, не выгружено 0.\n")));

        // What was written is read back as it was, into another register.
        ChartRegister other;
        Connection otherFile;
        otherFile.filePath = m_dir.filePath(QStringLiteral("round-trip.sqlite"));
        QVERIFY(other.open(otherFile).ok());
        const TransferSummary back = importCharts(other, out);
        // The file that was there already is not a chart.
        QCOMPARE(back.doneCount(), 7);
        for (const TransferItem &item : back.items) {
            if (!item.done)
                continue;
            const LoadResult loaded = other.loadChart(item.chartId);
            QVERIFY(loaded.ok());
            QCOMPARE(loaded.record, chart::readChartFile(item.fileName).record);
        }
    }

    // One case's charts, of a version asked for.
    void exportCase()
    {
        const ChartRecord first = postMortem(QStringLiteral("12"));
        const qint64 id = save(first);
        ChartRecord second = first;
        second.age = QStringLiteral("45");
        QVERIFY(m_register.saveVersion(id, 1, second).ok());
        const qint64 anteId = save(anteMortem(QStringLiteral("12")));
        save(postMortem(QStringLiteral("13")));
        const QString out = QDir(m_files).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));

        const TransferSummary latestOnes = exportCharts(m_register, out, {QStringLiteral("12"), 0});
        QCOMPARE(doneFlags(latestOnes), (QList<bool>{true, true}));
        QCOMPARE(chart::readChartFile(latestOnes.items[0].fileName).record, second);
        QCOMPARE(latestOnes.items[1].chartId, anteId);

        const TransferSummary firstVersion = exportCharts(m_register, out, {QStringLiteral("12"), 1});
        QCOMPARE(doneFlags(firstVersion), (QList<bool>{true, true}));
        QCOMPARE(QFileInfo(firstVersion.items[0].fileName).fileName(), QStringLiteral("12 (3).zfchart"));
        QCOMPARE(chart::readChartFile(firstVersion.items[0].fileName).record, first);

        // The ante-mortem chart has one version only.
        const TransferSummary secondVersion = exportCharts(m_register, out, {QStringLiteral("12"), 2});
        QCOMPARE(doneFlags(secondVersion), (QList<bool>{true, false}));
        QCOMPARE(chart::readChartFile(secondVersion.items[0].fileName).record, second);
        QVERIFY2(secondVersion.items[1].text.startsWith(
                     u16(u"Не выгружена прижизненная карта по делу «12» (карта № %1, версия 2). ").arg(anteId)),
                 qPrintable(secondVersion.items[1].text));
        QVERIFY2(secondVersion.items[1].text.contains(u16(u"в картотеке нет её версии 2")),
                 qPrintable(secondVersion.items[1].text));
        QCOMPARE(secondVersion.failure, QString());

        const TransferSummary none = exportCharts(m_register, out, {QStringLiteral("99"), 0});
        QCOMPARE(none.items.size(), 0);
        QCOMPARE(none.failure, u16(u"В картотеке нет карт по делу «99»."));
        QVERIFY(!none.allDone());

        const TransferSummary notAFolder = exportCharts(m_register, QDir(out).filePath(QStringLiteral("12.zfchart")), {});
        QCOMPARE(notAFolder.failure, u16(u"Карты не выгружены: это не папка: %1.")
                                         .arg(files::quotedFileName(QDir(out).filePath(QStringLiteral("12.zfchart")))));
        const TransferSummary noFolder = exportCharts(m_register, QDir(out).filePath(QStringLiteral("nowhere")), {});
        QVERIFY2(noFolder.failure.startsWith(u16(u"Карты не выгружены: нет папки ")), qPrintable(noFolder.failure));
        QCOMPARE(entriesOf(out).size(), 5);
    }

    void exportEmptyRegister()
    {
        const TransferSummary summary = exportCharts(m_register, m_files, {});
        QVERIFY(summary.allDone());
        QCOMPARE(summary.text(), u16(u"В картотеке нет карт.\nИтого: выгружено 0, не выгружено 0.\n"));
        QCOMPARE(entriesOf(m_files), QStringList());
    }

    // A file that cannot be written is named with the reason, and nothing is left of it.
    void exportNotWritten_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("says");
#ifndef Q_OS_WIN
        QTest::newRow("no right to write") << "read-only" << u16(u"нет прав на запись");
#endif
        QTest::newRow("full disk") << "full disk" << u16(u"на диске нет свободного места");
    }

    void exportNotWritten()
    {
        QFETCH(QString, where);
        QFETCH(QString, says);
        const qint64 id = save(postMortem(QStringLiteral("12")));
        QString out = QDir(m_files).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        if (where == u"full disk") {
            QString whyNot;
            out = testsupport::FullDisk::folder(&whyNot);
            QVERIFY2(!out.isEmpty(), qPrintable(whyNot));
            QVERIFY2(testsupport::FullDisk::fill(out), "the disk never filled");
        }
        const QStringList before = entriesOf(out);
#ifndef Q_OS_WIN
        if (where == u"read-only")
            QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        testsupport::WithoutPermissionOverride asAnyUser;
#endif
        const TransferSummary summary = exportCharts(m_register, out, {});
#ifndef Q_OS_WIN
        if (where == u"read-only")
            QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
        QCOMPARE(doneFlags(summary), QList<bool>{false});
        const QString line = summary.items[0].text;
        QVERIFY2(line.startsWith(u16(u"Не выгружена посмертная карта по делу «12» (карта № %1): файл %2 не записан: ")
                                     .arg(id)
                                     .arg(files::quotedFileName(QDir(out).filePath(QStringLiteral("12.zfchart"))))),
                 qPrintable(line));
        QVERIFY2(line.contains(says), qPrintable(line));
        QCOMPARE(entriesOf(out), before);
    }
};

QTEST_GUILESS_MAIN(TestRegisterFiles)
#include "tst_registerfiles.moc"
