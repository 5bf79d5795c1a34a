#include "registerrecord.h"

#include <array>

#include "casetext.h"
#include "markcommands.h"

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
    constexpr qsizetype Shown = 24;
    const QString shown = text.size() > Shown ? text.left(Shown).toString() + u'…' : text.toString();
    return u'«' + shown + u'»';
}

// Why a cell's text cannot stand in its row, or nothing when it can.
QString cellProblem(int tooth, int row, QStringView code)
{
    if (code.isEmpty())
        return {};
    for (const chart::MarkCommand &command : chart::markCommands()) {
        if (command.code != code)
            continue;
        if (command.row == row)
            return {};
        return QStringLiteral("у зуба %1 в строке «%2» стоит %3, а её место — строка «%4»")
            .arg(chart::fdiNumber(tooth))
            .arg(RowNames[row], quoted(code), RowNames[command.row]);
    }
    return QStringLiteral("у зуба %1 в строке «%2» стоит %3, а такой отметки нет")
        .arg(chart::fdiNumber(tooth))
        .arg(RowNames[row], quoted(code));
}

QString readTeeth(const QString &text, chart::ChartRecord &record)
{
    const QStringList teeth = text.split(u';');
    if (teeth.size() != chart::ToothCount)
        return QStringLiteral("в записи зубов %1 зубов вместо %2").arg(teeth.size()).arg(chart::ToothCount);
    for (int i = 0; i < chart::ToothCount; ++i) {
        const int tooth = teethInFdiOrder()[i];
        if (teeth[i] == UnknownToothText) {
            record.unknownTeeth.set(tooth);
            continue;
        }
        const QStringList cells = teeth[i].split(u',');
        if (cells.size() != chart::RowCount)
            return QStringLiteral("у зуба %1 в записи %2 не три строки").arg(chart::fdiNumber(tooth)).arg(quoted(teeth[i]));
        for (int row = 0; row < chart::RowCount; ++row) {
            if (QString problem = cellProblem(tooth, row, cells[row]); !problem.isEmpty())
                return problem;
            record.cells[chart::cellIndex(tooth, row)] = cells[row];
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

QString recordProblem(const chart::ChartRecord &record)
{
    if (record.details.caseNumber.trimmed().isEmpty())
        return QStringLiteral("у карты нет номера дела, а картотека ведётся по номерам дел");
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
        const QString column = QString::fromLatin1(RecordColumns[i].name);
        const QVariant &value = values[i];
        if (dates[i]) {
            const std::optional<QDate> date = readDateValue(value);
            if (!date)
                return QStringLiteral("в поле «%1» не дата: %2").arg(column, quoted(value.toString()));
            *dates[i] = *date;
        } else if (column == u"birth_year") {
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
                return QStringLiteral("в поле «%1» не текст").arg(column);
            if (texts[i])
                *texts[i] = *text;
            else
                teeth = *text;
        }
    }
    if (QString problem = readTeeth(teeth, record); !problem.isEmpty())
        return problem;
    return recordProblem(record);
}

} // namespace chartregister
