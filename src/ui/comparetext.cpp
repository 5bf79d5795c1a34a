#include "comparetext.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

namespace comparetext {

QString outcomeSymbol(compare::Outcome outcome)
{
    switch (outcome) {
    case compare::Outcome::Match:
        return QStringLiteral("=");
    case compare::Outcome::Explainable:
        return QStringLiteral("~");
    case compare::Outcome::Mismatch:
        return QStringLiteral("\u00d7");
    case compare::Outcome::NoData:
        break;
    }
    return QStringLiteral("?");
}

QString outcomeLabel(compare::Outcome outcome)
{
    return outcomeSymbol(outcome) + u' ' + compare::outcomeName(outcome);
}

QColor outcomeColour(compare::Outcome outcome)
{
    switch (outcome) {
    case compare::Outcome::Match:
        return QColor(0xc8, 0xe0, 0xf4);
    case compare::Outcome::Explainable:
        return QColor(0xf8, 0xec, 0xb0);
    case compare::Outcome::Mismatch:
        return QColor(0xf4, 0xbe, 0xa8);
    case compare::Outcome::NoData:
        break;
    }
    return QColor(0xe4, 0xe4, 0xe4);
}

QString number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString scoreText(double score, const QLocale &locale)
{
    return locale.toString(score, 'f', 2);
}

namespace {
// "год", "года", "лет" after a number of years; a fraction takes "года".
QString yearsWord(double years, int decimals)
{
    const double shown = std::round(years * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    if (shown != std::floor(shown))
        return QStringLiteral("года");
    const long whole = long(shown);
    if (whole % 100 >= 11 && whole % 100 <= 14)
        return QStringLiteral("лет");
    switch (whole % 10) {
    case 1:
        return QStringLiteral("год");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("года");
    default:
        return QStringLiteral("лет");
    }
}

QString years(double value, int decimals = 1)
{
    return number(value, decimals) + u' ' + yearsWord(value, decimals);
}
} // namespace

QString estimateText(const std::optional<double> &estimate)
{
    if (!estimate)
        return QStringLiteral("Оценки возраста останков нет: ни об одном зубе, по которому она считается, нет "
                              "сведений.");
    return QStringLiteral("Оценка возраста останков по отметкам карты: %1. Разброс этой оценки для метода не "
                          "известен; допуск задаётся настройкой.")
        .arg(years(*estimate));
}

QString possibleAgesText(const std::optional<compare::AgeRange> &ages)
{
    if (!ages)
        return QStringLiteral("не известен (нет даты или года рождения)");
    if (!std::isfinite(ages->most))
        return QStringLiteral("не менее %1").arg(years(ages->least));
    return QStringLiteral("от %1 до %2").arg(number(ages->least), years(ages->most));
}

QString ageMark(compare::AgeCheck check)
{
    return check == compare::AgeCheck::Disagrees ? QStringLiteral("возраст не сходится")
                                                 : compare::ageCheckName(check);
}

QString settingsText(const compare::CompareSettings &settings)
{
    return QStringLiteral("Допустимо несовместимых зубов: %1; допуск по возрасту: \u00b1%2; исключённые %3; "
                          "кандидаты, у которых возраст не сходится, %4.")
        .arg(settings.allowedMismatches)
        .arg(years(settings.ageMarginYears, 0))
        .arg(settings.listExcluded ? QStringLiteral("показаны") : QStringLiteral("не показаны"))
        .arg(settings.hideAgeMismatches ? QStringLiteral("скрыты") : QStringLiteral("показаны"));
}

QString kindInSentence(chart::ChartKind kind)
{
    return kind == chart::ChartKind::PostMortem ? QStringLiteral("посмертная карта")
                                                : QStringLiteral("прижизненная карта");
}

QString kindPlural(chart::ChartKind kind)
{
    return kind == chart::ChartKind::PostMortem ? QStringLiteral("посмертными картами")
                                                : QStringLiteral("прижизненными картами");
}

chart::ChartKind otherKind(chart::ChartKind kind)
{
    return kind == chart::ChartKind::PostMortem ? chart::ChartKind::AnteMortem : chart::ChartKind::PostMortem;
}

const std::array<int, chart::ToothCount> &teethInFdiOrder()
{
    static const std::array<int, chart::ToothCount> order = [] {
        std::array<int, chart::ToothCount> teeth{};
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
            teeth[std::size_t(tooth)] = tooth;
        std::sort(teeth.begin(), teeth.end(), [](int a, int b) { return chart::fdiNumber(a) < chart::fdiNumber(b); });
        return teeth;
    }();
    return order;
}

QString aidSentence()
{
    return QStringLiteral("Список кандидатов — лишь помощь в сортировке карт; идентификация личности — "
                          "собственный вывод эксперта.");
}

} // namespace comparetext
