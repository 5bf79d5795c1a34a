#include "chartfile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ageestimate.h"
#include "casetext.h"
#include "filestore.h"
#include "markcommands.h"

namespace chart {

namespace {

// Said in the person's words: no format names, no byte offsets.
constexpr QStringView NotAChartReason = u"это не карта зубной формулы";

struct RowName {
    const char *key;   // in the file
    QStringView shown; // in a message
};
constexpr std::array<RowName, RowCount> RowNames{{
    {"status", u"статус"},
    {"filling", u"пломба"},
    {"caries", u"кариес"},
}};

const QLatin1StringView FormatKey("format");
const QLatin1StringView VersionKey("version");
const QLatin1StringView SavedKey("saved");
const QLatin1StringView TeethKey("teeth");
const QLatin1StringView AgeKey("age");
const QLatin1StringView ExpertKey("expert");
const QLatin1StringView CaseKey("case");
const QLatin1StringView UnknownTeethKey("unknown_teeth");

// The case details in the file: their keys are the register's column names.
const QLatin1StringView KindKey("kind");
const QLatin1StringView BirthYearKey("birth_year");
constexpr std::array<std::pair<ChartKind, QLatin1StringView>, 2> KindNames{{
    {ChartKind::PostMortem, QLatin1StringView("postmortem")},
    {ChartKind::AnteMortem, QLatin1StringView("antemortem")},
}};

struct CaseTextKey {
    QLatin1StringView key;
    QString CaseDetails::*text;
    int maxLength;
};
constexpr std::array<CaseTextKey, 8> CaseTextKeys{{
    {QLatin1StringView("case_number"), &CaseDetails::caseNumber, MaxCaseTextLength},
    {QLatin1StringView("appendix_number"), &CaseDetails::appendixNumber, MaxCaseTextLength},
    {QLatin1StringView("conclusion_number"), &CaseDetails::conclusionNumber, MaxCaseTextLength},
    {QLatin1StringView("surname"), &CaseDetails::surname, MaxCaseTextLength},
    {QLatin1StringView("given_name"), &CaseDetails::givenName, MaxCaseTextLength},
    {QLatin1StringView("patronymic"), &CaseDetails::patronymic, MaxCaseTextLength},
    {QLatin1StringView("source"), &CaseDetails::source, MaxCaseTextLength},
    {QLatin1StringView("notes"), &CaseDetails::notes, MaxCaseNotesLength},
}};

struct CaseDateKey {
    QLatin1StringView key;
    QDate CaseDetails::*date;
};
constexpr std::array<CaseDateKey, 4> CaseDateKeys{{
    {QLatin1StringView("examined_on"), &CaseDetails::examinedOn},
    {QLatin1StringView("birth_date"), &CaseDetails::birthDate},
    {QLatin1StringView("missing_on"), &CaseDetails::missingOn},
    {QLatin1StringView("source_date"), &CaseDetails::sourceDate},
}};

// Dates in the file are ISO 8601 like "saved", never the person's "ДД.ММ.ГГГГ"; a date
// not given is "".
constexpr QStringView FileDateFormat = u"yyyy-MM-dd";

ChartFileResult refused(ChartFileError error, const QString &reason)
{
    ChartFileResult result;
    result.error = error;
    result.reason = reason;
    return result;
}

QString quoted(QStringView text)
{
    return files::quotedText(text.toString());
}

std::optional<int> toothOfFdiNumber(QStringView number)
{
    for (int tooth = 0; tooth < ToothCount; ++tooth)
        if (number == QString::number(fdiNumber(tooth)))
            return tooth;
    return std::nullopt;
}

const MarkCommand *commandOfCode(QStringView code)
{
    for (const MarkCommand &command : markCommands())
        if (command.code == code)
            return &command;
    return nullptr;
}

// Why a cell's text cannot stand in its row, or nothing when it can.
std::optional<ChartFileResult> checkCell(int tooth, int row, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const QString where = QStringLiteral("у зуба %1 в строке «%2»").arg(fdiNumber(tooth)).arg(RowNames[row].shown);
    const MarkCommand *command = commandOfCode(code);
    if (!command) {
        QString reason = where + QStringLiteral(" стоит %1, а такой отметки нет").arg(quoted(code));
        // The one code that people type wrong: the grey crown's K is Latin.
        if (code.startsWith(u'К') && commandOfCode(QString(u'K') + code.mid(1)))
            reason += QStringLiteral(" (в отметке %1 первая буква латинская K)").arg(quoted(QString(u'K') + code.mid(1)));
        return refused(ChartFileError::UnknownCode, reason);
    }
    if (command->row != row)
        return refused(ChartFileError::CodeInWrongRow,
                       where + QStringLiteral(" стоит %1, а её место — строка «%2»")
                                   .arg(quoted(code), RowNames[command->row].shown));
    return std::nullopt;
}

std::optional<ChartFileResult> checkKeys(const QJsonObject &object, const QStringList &allowed, const QString &where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            return refused(ChartFileError::BadField, QStringLiteral("%1 есть лишнее поле %2").arg(where, quoted(it.key())));
    return std::nullopt;
}

std::optional<ChartFileResult> readText(const QJsonObject &object, QLatin1StringView key, QString &text,
                                        int maxLength = MaxFieldLength)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return refused(ChartFileError::BadField,
                       QString::fromUtf8(value.isUndefined() ? "нет поля «%1»" : "поле «%1» не текст").arg(key));
    text = value.toString();
    if (text.size() > maxLength)
        return refused(ChartFileError::TextTooLong,
                       QStringLiteral("текст поля «%1» длиннее %2 знаков").arg(key).arg(maxLength));
    return std::nullopt;
}

std::optional<ChartFileResult> readDate(const QJsonObject &object, QLatin1StringView key, QDate &date)
{
    QString text;
    if (auto wrong = readText(object, key, text))
        return wrong;
    if (text.isEmpty()) {
        date = QDate();
        return std::nullopt;
    }
    date = QDate::fromString(text, FileDateFormat);
    // Read back as written, so that "2026-2-7" or a date with a time is no date.
    if (!date.isValid() || date.toString(FileDateFormat) != text)
        return refused(ChartFileError::BadField, QStringLiteral("поле «%1» не дата ГГГГ-ММ-ДД").arg(key));
    if (date.year() < MinCaseYear || date.year() > MaxCaseYear)
        return refused(ChartFileError::BadField, QStringLiteral("дата в поле «%1» не в %2–%3 годах")
                                                     .arg(key)
                                                     .arg(MinCaseYear)
                                                     .arg(MaxCaseYear));
    return std::nullopt;
}

std::optional<ChartFileResult> readCaseDetails(const QJsonValue &value, CaseDetails &details)
{
    if (!value.isObject())
        return refused(ChartFileError::BadField, QString::fromUtf8(value.isUndefined() ? "нет поля «case»" : "поле «case» не объект"));
    const QJsonObject object = value.toObject();
    QStringList keys{KindKey, BirthYearKey};
    for (const CaseTextKey &field : CaseTextKeys)
        keys.append(field.key);
    for (const CaseDateKey &field : CaseDateKeys)
        keys.append(field.key);
    if (auto wrong = checkKeys(object, keys, QStringLiteral("в сведениях о деле")))
        return wrong;

    QString kind;
    if (auto wrong = readText(object, KindKey, kind, MaxCaseTextLength))
        return wrong;
    const auto named = std::find_if(KindNames.begin(), KindNames.end(), [&kind](const auto &name) { return name.second == kind; });
    if (named == KindNames.end())
        return refused(ChartFileError::BadField,
                       QStringLiteral("в поле «kind» стоит %1, а карты бывают «postmortem» и «antemortem»").arg(quoted(kind)));
    details.kind = named->first;

    for (const CaseTextKey &field : CaseTextKeys)
        if (auto wrong = readText(object, field.key, details.*field.text, field.maxLength))
            return wrong;
    for (const CaseDateKey &field : CaseDateKeys)
        if (auto wrong = readDate(object, field.key, details.*field.date))
            return wrong;

    const QJsonValue year = object.value(BirthYearKey);
    if (!year.isDouble() || year.toDouble() != double(year.toInteger()))
        return refused(ChartFileError::BadField, QString::fromUtf8(year.isUndefined() ? "нет поля «birth_year»"
                                                                                      : "поле «birth_year» не целое число"));
    if (year.toInteger() != 0 && (year.toInteger() < MinCaseYear || year.toInteger() > MaxCaseYear))
        return refused(ChartFileError::BadField, QStringLiteral("год в поле «birth_year» не 0 и не в %1–%2 годах")
                                                     .arg(MinCaseYear)
                                                     .arg(MaxCaseYear));
    details.birthYear = int(year.toInteger());

    // What is left are the rules the details keep in the window too.
    if (const QString problem = checkCaseDetails(details); !problem.isEmpty())
        return refused(ChartFileError::BadCaseDetails, QStringLiteral("в сведениях о деле %1").arg(problem));
    return std::nullopt;
}

std::optional<ChartFileResult> readUnknownTeeth(const QJsonValue &value, UnknownTeeth &unknown)
{
    if (!value.isArray())
        return refused(ChartFileError::BadField,
                       QString::fromUtf8(value.isUndefined() ? "нет поля «unknown_teeth»" : "поле «unknown_teeth» не список"));
    for (const QJsonValue number : value.toArray()) {
        if (!number.isDouble() || number.toDouble() != double(number.toInteger()))
            return refused(ChartFileError::BadField, QStringLiteral("в поле «unknown_teeth» не номер зуба"));
        const QString text = QString::number(number.toInteger());
        const std::optional<int> tooth = toothOfFdiNumber(text);
        if (!tooth)
            return refused(ChartFileError::NoSuchTooth, QStringLiteral("зуба с номером %1 в зубной формуле нет").arg(quoted(text)));
        if (unknown.test(*tooth))
            return refused(ChartFileError::BadField, QStringLiteral("в поле «unknown_teeth» зуб %1 назван дважды").arg(text));
        unknown.set(*tooth);
    }
    return std::nullopt;
}

// A tooth of which nothing is known has no marks: a mark says something is known.
std::optional<ChartFileResult> checkUnknownTeethUnmarked(const ChartRecord &record)
{
    for (int tooth = 0; tooth < ToothCount; ++tooth) {
        if (!record.unknownTeeth.test(tooth))
            continue;
        for (int row = 0; row < RowCount; ++row)
            if (const QString &code = record.cells[cellIndex(tooth, row)]; !code.isEmpty())
                return refused(ChartFileError::MarkOnUnknownTooth,
                               QStringLiteral("о зубе %1 нет сведений, а в строке «%2» у него стоит %3")
                                   .arg(fdiNumber(tooth))
                                   .arg(RowNames[row].shown, quoted(code)));
    }
    return std::nullopt;
}

// Whether the record needs the second version of the file.
bool needsCaseFields(const ChartRecord &record)
{
    return !record.details.isEmpty() || record.unknownTeeth.any();
}

QJsonObject caseDetailsJson(const CaseDetails &details)
{
    QJsonObject object;
    for (const auto &[kind, name] : KindNames)
        if (kind == details.kind)
            object.insert(KindKey, name);
    for (const CaseTextKey &field : CaseTextKeys)
        object.insert(field.key, details.*field.text);
    for (const CaseDateKey &field : CaseDateKeys) {
        const QDate &date = details.*field.date;
        object.insert(field.key, date.isValid() ? date.toString(FileDateFormat) : QString());
    }
    object.insert(BirthYearKey, details.birthYear);
    return object;
}

QJsonArray unknownTeethJson(const UnknownTeeth &unknown)
{
    // By FDI number, as people list teeth, not in the chart's own order.
    QList<int> numbers;
    for (int tooth = 0; tooth < ToothCount; ++tooth)
        if (unknown.test(tooth))
            numbers.append(fdiNumber(tooth));
    std::sort(numbers.begin(), numbers.end());
    QJsonArray array;
    for (int number : numbers)
        array.append(number);
    return array;
}

std::optional<ChartFileResult> readTeeth(const QJsonValue &value, ChartRecord &record)
{
    if (!value.isObject())
        return refused(ChartFileError::BadField, QString::fromUtf8(value.isUndefined() ? "нет поля «teeth»" : "поле «teeth» не объект"));
    const QJsonObject teeth = value.toObject();
    for (auto it = teeth.begin(); it != teeth.end(); ++it)
        if (!toothOfFdiNumber(it.key()))
            return refused(ChartFileError::NoSuchTooth,
                           QStringLiteral("зуба с номером %1 в зубной формуле нет").arg(quoted(it.key())));
    QStringList rowKeys;
    for (const RowName &row : RowNames)
        rowKeys.append(QLatin1StringView(row.key));
    for (int tooth = 0; tooth < ToothCount; ++tooth) {
        const QString number = QString::number(fdiNumber(tooth));
        const QJsonValue toothValue = teeth.value(number);
        if (!toothValue.isObject())
            return refused(ChartFileError::BadField, QString::fromUtf8(toothValue.isUndefined() ? "нет зуба %1" : "зуб %1 не объект")
                                                         .arg(number));
        const QJsonObject cells = toothValue.toObject();
        if (auto wrong = checkKeys(cells, rowKeys, QStringLiteral("у зуба %1").arg(number)))
            return wrong;
        for (int row = 0; row < RowCount; ++row) {
            const QJsonValue cell = cells.value(QLatin1StringView(RowNames[row].key));
            if (!cell.isString())
                return refused(ChartFileError::BadField,
                               QString::fromUtf8(cell.isUndefined() ? "у зуба %1 нет строки «%2»"
                                                                    : "у зуба %1 строка «%2» не текст")
                                   .arg(number, QLatin1StringView(RowNames[row].key)));
            const QString code = cell.toString();
            if (auto wrong = checkCell(tooth, row, code))
                return wrong;
            record.cells[cellIndex(tooth, row)] = code;
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray chartFileBytes(const ChartRecord &record, const QDateTime &savedAt)
{
    QJsonObject teeth;
    for (int tooth = 0; tooth < ToothCount; ++tooth) {
        QJsonObject cells;
        for (int row = 0; row < RowCount; ++row)
            cells.insert(QLatin1StringView(RowNames[row].key), record.cells[cellIndex(tooth, row)]);
        teeth.insert(QString::number(fdiNumber(tooth)), cells);
    }
    QJsonObject root;
    root.insert(FormatKey, QLatin1StringView(ChartFileFormat));
    if (needsCaseFields(record)) {
        root.insert(VersionKey, ChartFileVersion);
        root.insert(CaseKey, caseDetailsJson(record.details));
        root.insert(UnknownTeethKey, unknownTeethJson(record.unknownTeeth));
    } else {
        root.insert(VersionKey, ChartFileFirstVersion);
    }
    root.insert(SavedKey, savedAt.toUTC().toString(Qt::ISODate));
    root.insert(AgeKey, record.age);
    root.insert(ExpertKey, record.expert);
    root.insert(TeethKey, teeth);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ChartFileResult parseChartFile(const QByteArray &data)
{
    if (data.size() > ChartFileMaxSize)
        return refused(ChartFileError::TooLarge, QStringLiteral("файл больше %1").arg(files::sizeText(ChartFileMaxSize)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(ChartFileError::NotJson, NotAChartReason.toString());
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(FormatKey) != QJsonValue(QLatin1StringView(ChartFileFormat)))
        return refused(ChartFileError::NotAChart, NotAChartReason.toString());

    const QJsonValue version = root.value(VersionKey);
    if (!version.isDouble() || version.toDouble() != version.toInteger() || version.toInteger() < 1)
        return refused(ChartFileError::BadField, QStringLiteral("поле «version» не номер версии"));
    if (version.toInteger() > ChartFileVersion)
        return refused(ChartFileError::NewerVersion,
                       QStringLiteral("карта записана в версии %1 формата, более новой, чем эта программа читает (%2)")
                           .arg(version.toInteger())
                           .arg(ChartFileVersion));

    QStringList keys{FormatKey, VersionKey, SavedKey, TeethKey, AgeKey, ExpertKey};
    const bool hasCaseFields = version.toInteger() >= 2;
    if (hasCaseFields)
        keys << CaseKey << UnknownTeethKey;
    if (auto wrong = checkKeys(root, keys, QStringLiteral("в карте")))
        return *wrong;
    ChartFileResult result;
    QString saved;
    if (auto wrong = readText(root, SavedKey, saved))
        return *wrong;
    result.savedAt = QDateTime::fromString(saved, Qt::ISODate).toUTC();
    if (!result.savedAt.isValid())
        return refused(ChartFileError::BadField, QStringLiteral("поле «saved» не дата и время"));
    if (auto wrong = readText(root, AgeKey, result.record.age))
        return *wrong;
    if (auto wrong = readText(root, ExpertKey, result.record.expert))
        return *wrong;
    if (auto wrong = readTeeth(root.value(TeethKey), result.record))
        return *wrong;
    if (hasCaseFields) {
        if (auto wrong = readCaseDetails(root.value(CaseKey), result.record.details))
            return *wrong;
        if (auto wrong = readUnknownTeeth(root.value(UnknownTeethKey), result.record.unknownTeeth))
            return *wrong;
        if (auto wrong = checkUnknownTeethUnmarked(result.record))
            return *wrong;
    }
    return result;
}

QString checkChartRecord(const ChartRecord &record)
{
    if (auto wrong = checkUnknownTeethUnmarked(record))
        return wrong->reason;
    if (const QString problem = checkCaseDetails(record.details); !problem.isEmpty())
        return QStringLiteral("в сведениях о деле %1").arg(problem);
    return {};
}

ChartFileResult readChartFile(const QString &fileName)
{
    const files::ReadResult read = files::readBoundedFile(fileName, ChartFileMaxSize);
    switch (read.error) {
    case files::ReadResult::Error::None: {
        ChartFileResult result = parseChartFile(read.bytes);
        if (result.ok())
            result.stamp = files::stampOf(read);
        return result;
    }
    case files::ReadResult::Error::TooLarge:
        return refused(ChartFileError::TooLarge, read.reason);
    case files::ReadResult::Error::CannotRead:
    case files::ReadResult::Error::NotAFile:
        break;
    }
    return refused(ChartFileError::CannotRead, read.reason);
}

QString writeChartFile(const QString &fileName, const ChartRecord &record, const QDateTime &savedAt)
{
    return writeChartFile(fileName, record, savedAt, false).message;
}

ChartWriteResult writeChartFile(const QString &fileName, const ChartRecord &record, const QDateTime &savedAt,
                                bool onlyNew)
{
    const QByteArray bytes = chartFileBytes(record, savedAt);
    ChartWriteResult result;
    // Never a file that this program would refuse to open again.
    QString reason = checkChartRecord(record);
    if (reason.isEmpty())
        reason = bytes.size() > ChartFileMaxSize
            ? QStringLiteral("карта заняла бы больше %1, а больше программа не читает").arg(files::sizeText(ChartFileMaxSize))
            : onlyNew ? files::writeNewFile(fileName, bytes, &result.nameTaken)
                      : files::writeWholeFile(fileName, bytes);
    if (reason.isEmpty())
        result.written = files::stampOf(bytes);
    else
        result.message = QStringLiteral("Карта не сохранена в файл %1: %2").arg(files::quotedFileName(fileName), reason);
    return result;
}

QString chartFileOpenMessage(const QString &fileName, const ChartFileResult &result)
{
    // Whatever else the file is (a text, a picture, a damaged chart too broken to be
    // read as one), to the person it is simply not a chart.
    if (result.error == ChartFileError::NotJson || result.error == ChartFileError::NotAChart)
        return QStringLiteral("Файл %1 не является картой зубной формулы").arg(files::quotedFileName(fileName));
    return QStringLiteral("Карта из файла %1 не открыта: %2").arg(files::quotedFileName(fileName), result.reason);
}

bool losesEntries(const ChartRecord &shown, const ChartRecord &kept, const QString &decimalSeparator)
{
    if (shown.cells != kept.cells || shown.expert != kept.expert || shown.details != kept.details
        || shown.unknownTeeth != kept.unknownTeeth)
        return true;
    if (shown.age == kept.age)
        return false;
    const double estimate = estimateAge([&shown](int tooth, int row) { return shown.cells[cellIndex(tooth, row)]; });
    return shown.age != formatGeneral(estimate, decimalSeparator);
}

} // namespace chart
