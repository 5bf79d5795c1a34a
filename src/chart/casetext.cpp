#include "casetext.h"

#include <array>

namespace chart {

namespace {

// A text of one line: a line break or a tab in a case number would break the lists and
// the page's footer it is shown in. The notes may have any.
bool hasControlCharacter(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

struct TextField {
    QString CaseDetails::*text;
    QStringView name;
    int maxLength;
    bool oneLine;
};

constexpr std::array<TextField, 8> TextFields{{
    {&CaseDetails::caseNumber, u"номер дела", MaxCaseTextLength, true},
    {&CaseDetails::appendixNumber, u"номер приложения", MaxCaseTextLength, true},
    {&CaseDetails::conclusionNumber, u"номер заключения", MaxCaseTextLength, true},
    {&CaseDetails::surname, u"фамилия", MaxCaseTextLength, true},
    {&CaseDetails::givenName, u"имя", MaxCaseTextLength, true},
    {&CaseDetails::patronymic, u"отчество", MaxCaseTextLength, true},
    {&CaseDetails::source, u"источник сведений", MaxCaseTextLength, true},
    {&CaseDetails::notes, u"примечания", MaxCaseNotesLength, false},
}};

struct DateField {
    QDate CaseDetails::*date;
    QStringView name;
};

constexpr std::array<DateField, 4> DateFields{{
    {&CaseDetails::examinedOn, u"дата осмотра"},
    {&CaseDetails::birthDate, u"дата рождения"},
    {&CaseDetails::missingOn, u"дата пропажи"},
    {&CaseDetails::sourceDate, u"дата записи"},
}};

bool yearInRange(int year)
{
    return year >= MinCaseYear && year <= MaxCaseYear;
}

// The number `text` spells, when it is minDigits to maxDigits ASCII digits.
std::optional<int> digits(QStringView text, qsizetype minDigits, qsizetype maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy") : QString();
}

std::optional<QDate> parseDateText(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return QDate();
    const qsizetype firstDot = text.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : text.indexOf(u'.', firstDot + 1);
    if (secondDot < 0)
        return std::nullopt;
    const std::optional<int> day = digits(text.left(firstDot), 1, 2);
    const std::optional<int> month = digits(text.mid(firstDot + 1, secondDot - firstDot - 1), 1, 2);
    const std::optional<int> year = digits(text.mid(secondDot + 1), 4, 4);
    if (!day || !month || !year || !yearInRange(*year))
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString personName(const CaseDetails &details)
{
    QStringList parts;
    for (const QString &part : {details.surname, details.givenName, details.patronymic}) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

QString kindName(ChartKind kind)
{
    switch (kind) {
    case ChartKind::PostMortem:
        break;
    case ChartKind::AnteMortem:
        return QStringLiteral("Прижизненная карта");
    }
    return QStringLiteral("Посмертная карта");
}

QString checkCaseDetails(const CaseDetails &details)
{
    for (const TextField &field : TextFields) {
        const QString &text = details.*field.text;
        if (text.size() > field.maxLength)
            return QStringLiteral("поле «%1» длиннее %2 знаков").arg(field.name).arg(field.maxLength);
        if (field.oneLine && hasControlCharacter(text))
            return QStringLiteral("в поле «%1» есть перевод строки или другой управляющий знак").arg(field.name);
    }
    for (const DateField &field : DateFields) {
        const QDate &date = details.*field.date;
        // An invalid QDate is a date not given; a valid one must be a year people mean.
        if (date.isValid() && !yearInRange(date.year()))
            return QStringLiteral("%1 %2 не в %3–%4 годах")
                .arg(field.name, dateText(date))
                .arg(MinCaseYear)
                .arg(MaxCaseYear);
    }
    if (details.birthYear != 0 && !yearInRange(details.birthYear))
        return QStringLiteral("год рождения %1 не в %2–%3 годах").arg(details.birthYear).arg(MinCaseYear).arg(MaxCaseYear);
    if (details.birthYear != 0 && details.birthDate.isValid() && details.birthYear != details.birthDate.year())
        return QStringLiteral("год рождения %1 не тот, что в дате рождения %2")
            .arg(details.birthYear)
            .arg(dateText(details.birthDate));
    if (details.birthDate.isValid() && details.missingOn.isValid() && details.birthDate > details.missingOn)
        return QStringLiteral("дата рождения %1 позже даты пропажи %2")
            .arg(dateText(details.birthDate), dateText(details.missingOn));
    return {};
}

} // namespace chart
