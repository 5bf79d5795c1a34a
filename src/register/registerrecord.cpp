#include "registerrecord.h"

#include <array>
#include <type_traits>

#include "casetext.h"
#include "markcommands.h"
#include "filestore.h"

namespace chartregister {

namespace {

constexpr QStringView UnknownToothText = u"?";

// The chart's tooth index of each tooth in FDI order.
const std::array<int, chart::ToothCount> &teethInFdiOrder()
{
    static const std::array<int, chart::ToothCount> order = [] {
        std::array<int, chart::ToothCount> teeth{};
        for (int i = 0; i < chart::ToothCount; ++i) {
            const int number = (i / chart::PositionsPerQuadrant + 1) * 10 + i % chart::PositionsPerQuadrant + 1;
            for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
                if (chart::fdiNumber(tooth) == number)
                    teeth[i] = tooth;
        }
        return teeth;
    }();
    return order;
}

constexpr std::array<QStringView, chart::RowCount> RowNames{u"статус", u"пломба", u"кариес"};

QString quoted(QStringView text)
{
    return files::quotedText(text.toString());
}

// The index of the code in the table of marking commands, or -1. Compared by hand, as
// a search checks some million cells: every code is one or two characters.
int codeIndex(QStringView code)
{
    using Pair = std::array<char16_t, 2>;
    static const std::array<Pair, 13> codes = [] {
        std::array<Pair, 13> pairs{};
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const QStringView text = chart::markCommands()[i].code;
            Q_ASSERT(text.size() == 1 || text.size() == 2);
            pairs[i] = {text[0].unicode(), text.size() > 1 ? text[1].unicode() : char16_t(0)};
        }
        return pairs;
    }();
    static_assert(std::tuple_size_v<std::decay_t<decltype(chart::markCommands())>> == 13);
    if (code.isEmpty() || code.size() > 2)
        return -1;
    const Pair pair{code[0].unicode(), code.size() > 1 ? code[1].unicode() : char16_t(0)};
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == pair)
            return int(i);
    return -1;
}

// Why a cell's text cannot stand in its row, or nothing when it can.
QString cellProblem(int tooth, int row, QStringView code)
{
    if (code.isEmpty())
        return {};
    const int index = codeIndex(code);
    if (index < 0)
        return QStringLiteral("у зуба %1 в строке «%2» стоит %3, а такой отметки нет")
            .arg(chart::fdiNumber(tooth))
            .arg(RowNames[row], quoted(code));
    const chart::MarkCommand &command = chart::markCommands()[std::size_t(index)];
    if (command.row == row)
        return {};
    return QStringLiteral("у зуба %1 в строке «%2» стоит %3, а её место — строка «%4»")
        .arg(chart::fdiNumber(tooth))
        .arg(RowNames[row], quoted(code), RowNames[command.row]);
}

// The code as the text of the marking commands' table itself, which lives as long as
// the program: a search reads some million marked cells, which then cost neither
// memory nor a count of their users. Empty for no code.
QString sharedCode(QStringView code)
{
    static const std::array<QString, 13> codes = [] {
        std::array<QString, 13> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QStringView text = chart::markCommands()[i].code;
            texts[i] = QString::fromRawData(text.data(), text.size());
        }
        return texts;
    }();
    const int index = codeIndex(code);
    return index < 0 ? QString() : codes[std::size_t(index)];
}

// Splits `text` at `separator` into at most `parts.size()` views, without copying it;
// the number of parts there are, which may be more.
template <std::size_t N>
qsizetype split(QStringView text, char16_t separator, std::array<QStringView, N> &parts)
{
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != separator)
            continue;
        if (count < qsizetype(N))
            parts[std::size_t(count)] = text.sliced(start, i - start);
        ++count;
        start = i + 1;
    }
    return count;
}

QString readTeeth(QStringView text, chart::ChartRecord &record)
{
    std::array<QStringView, chart::ToothCount> teeth;
    if (const qsizetype count = split(text, u';', teeth); count != chart::ToothCount)
        return QStringLiteral("в записи зубов %1 зубов вместо %2").arg(count).arg(chart::ToothCount);
    for (int i = 0; i < chart::ToothCount; ++i) {
        const int tooth = teethInFdiOrder()[i];
        const QStringView toothText = teeth[std::size_t(i)];
        if (toothText == UnknownToothText) {
            record.unknownTeeth.set(tooth);
            continue;
        }
        std::array<QStringView, chart::RowCount> cells;
        if (split(toothText, u',', cells) != chart::RowCount)
            return QStringLiteral("у зуба %1 в записи %2 не три строки").arg(chart::fdiNumber(tooth)).arg(quoted(toothText));
        for (int row = 0; row < chart::RowCount; ++row) {
            const QStringView code = cells[std::size_t(row)];
            if (QString problem = cellProblem(tooth, row, code); !problem.isEmpty())
                return problem;
            record.cells[chart::cellIndex(tooth, row)] = sharedCode(code);
        }
    }
    return {};
}

// A text for a NOT NULL column: Qt binds a null QString as NULL.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(u"yyyy-MM-dd")) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

QString kindText(chart::ChartKind kind)
{
    switch (kind) {
    case chart::ChartKind::PostMortem:
        break;
    case chart::ChartKind::AnteMortem:
        return QStringLiteral("antemortem");
    }
    return QStringLiteral("postmortem");
}

std::optional<chart::ChartKind> kindOfText(QStringView text)
{
    if (text == u"postmortem")
        return chart::ChartKind::PostMortem;
    if (text == u"antemortem")
        return chart::ChartKind::AnteMortem;
    return std::nullopt;
}

QString teethText(const chart::ChartRecord &record)
{
    QStringList teeth;
    for (const int tooth : teethInFdiOrder()) {
        if (record.unknownTeeth.test(tooth)) {
            teeth.append(UnknownToothText.toString());
            continue;
        }
        QStringList cells;
        for (int row = 0; row < chart::RowCount; ++row)
            cells.append(record.cells[chart::cellIndex(tooth, row)]);
        teeth.append(cells.join(u','));
    }
    return teeth.join(u';');
}

namespace {

// What recordProblem() finds wrong besides the case number and the cells.
QString textsProblem(const chart::ChartRecord &record)
{
    // A server keeps no NUL in a text, and a text that came back without it would not be
    // the text saved.
    for (const QString *text : {&record.age, &record.expert, &record.details.caseNumber, &record.details.appendixNumber,
                                &record.details.conclusionNumber, &record.details.surname, &record.details.givenName,
                                &record.details.patronymic, &record.details.source, &record.details.notes})
        if (text->contains(QChar(0)))
            return QStringLiteral("в тексте карты есть нулевой знак (U+0000), а картотека его не хранит");
    if (record.age.size() > chart::MaxFieldLength)
        return QStringLiteral("текст поля «возраст» длиннее %1 знаков").arg(chart::MaxFieldLength);
    if (record.expert.size() > chart::MaxFieldLength)
        return QStringLiteral("текст поля «эксперт» длиннее %1 знаков").arg(chart::MaxFieldLength);
    // One line, as the other names: the register's list of charts separates its fields
    // by a control character, which no such text may hold.
    for (const QChar c : record.expert)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("в поле «эксперт» есть перевод строки или другой управляющий знак");
    return chart::checkCaseDetails(record.details);
}

QString caseNumberProblem(const chart::ChartRecord &record)
{
    if (record.details.caseNumber.trimmed().isEmpty())
        return QStringLiteral("у карты нет номера дела, а картотека ведётся по номерам дел");
    return {};
}

} // namespace

QString recordProblem(const chart::ChartRecord &record)
{
    if (QString problem = caseNumberProblem(record); !problem.isEmpty())
        return problem;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        for (int row = 0; row < chart::RowCount; ++row) {
            const QString &code = record.cells[chart::cellIndex(tooth, row)];
            if (record.unknownTeeth.test(tooth) && !code.isEmpty())
                return QStringLiteral("у зуба %1 отмечено «нет сведений», но в строке «%2» стоит %3")
                    .arg(chart::fdiNumber(tooth))
                    .arg(RowNames[row], quoted(code));
            if (QString problem = cellProblem(tooth, row, code); !problem.isEmpty())
                return problem;
        }
    }
    return textsProblem(record);
}

QVariantList recordValues(const chart::ChartRecord &record)
{
    const chart::CaseDetails &details = record.details;
    return {
        textValue(details.appendixNumber),
        textValue(details.conclusionNumber),
        dateValue(details.examinedOn),
        textValue(details.surname),
        textValue(details.givenName),
        textValue(details.patronymic),
        dateValue(details.birthDate),
        details.birthYear == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(details.birthYear),
        dateValue(details.missingOn),
        textValue(details.source),
        dateValue(details.sourceDate),
        textValue(record.age),
        textValue(record.expert),
        textValue(details.notes),
        teethText(record),
    };
}

int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    if (from < 0 || from + count > text.size())
        return -1;
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

QDate dateOfText(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

std::optional<QDateTime> momentOfText(QStringView moment)
{
    if ((moment.size() != 19 && moment.size() != 23) || moment[10] != u' ' || moment[13] != u':' || moment[16] != u':'
        || (moment.size() == 23 && moment[19] != u'.'))
        return std::nullopt;
    const QDate date = dateOfText(moment.left(10));
    const int hour = digitsAt(moment, 11, 2), minute = digitsAt(moment, 14, 2), second = digitsAt(moment, 17, 2);
    const int ms = moment.size() == 23 ? digitsAt(moment, 20, 3) : 0;
    if (!date.isValid() || hour < 0 || minute < 0 || second < 0 || ms < 0 || !QTime::isValid(hour, minute, second, ms))
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second, ms), Qt::UTC);
}

std::optional<QDate> readDateValue(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QDate date = dateOfText(value.toString());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> readTextValue(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

QString readRecord(const QVariantList &values, chart::ChartRecord &record)
{
    if (values.size() != RecordColumnCount)
        return QStringLiteral("в записи %1 полей вместо %2").arg(values.size()).arg(RecordColumnCount);
    chart::CaseDetails &details = record.details;
    QString *const texts[] = {
        &details.appendixNumber, &details.conclusionNumber, nullptr, &details.surname, &details.givenName,
        &details.patronymic, nullptr, nullptr, nullptr, &details.source, nullptr, &record.age, &record.expert,
        &details.notes, nullptr,
    };
    QDate *const dates[] = {
        nullptr, nullptr, &details.examinedOn, nullptr, nullptr, nullptr, &details.birthDate,
        nullptr, &details.missingOn, nullptr, &details.sourceDate, nullptr, nullptr, nullptr, nullptr,
    };
    static_assert(std::size(texts) == RecordColumnCount && std::size(dates) == RecordColumnCount);
    QString teeth;
    for (int i = 0; i < RecordColumnCount; ++i) {
        const QLatin1StringView name(RecordColumns[i].name);
        const auto column = [name] { return QString(name); };
        const QVariant &value = values[i];
        if (dates[i]) {
            const std::optional<QDate> date = readDateValue(value);
            if (!date)
                return QStringLiteral("в поле «%1» не дата: %2").arg(column(), quoted(value.toString()));
            *dates[i] = *date;
        } else if (name == QLatin1StringView("birth_year")) {
            bool ok = true;
            const bool whole = value.metaType() == QMetaType::fromType<int>()
                || value.metaType() == QMetaType::fromType<qlonglong>()
                || value.metaType() == QMetaType::fromType<QString>();
            const int year = value.isNull() ? 0 : value.toString().toInt(&ok);
            if (!value.isNull() && (!whole || !ok || year == 0))
                return QStringLiteral("в поле «birth_year» не год: %1").arg(quoted(value.toString()));
            details.birthYear = year;
        } else {
            const std::optional<QString> text = readTextValue(value);
            if (!text)
                return QStringLiteral("в поле «%1» не текст").arg(column());
            if (texts[i])
                *texts[i] = *text;
            else
                teeth = *text;
        }
    }
    if (QString problem = readTeeth(teeth, record); !problem.isEmpty())
        return problem;
    // What recordProblem() checks; the cells readTeeth() has checked already, and a
    // tooth read as "?" has none.
    if (QString problem = caseNumberProblem(record); !problem.isEmpty())
        return problem;
    return textsProblem(record);
}

} // namespace chartregister
