#include "agecheck.h"

#include <algorithm>
#include <limits>

#include "ageestimate.h"

namespace compare {

namespace {

qint32 dayOf(const QDate &date)
{
    return date.isValid() ? qint32(date.toJulianDay()) : 0;
}

} // namespace

std::optional<double> estimateFromMarks(const chart::ChartRecord &record)
{
    bool anyKnown = false;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (chart::positionOf(tooth) != 8 && !record.unknownTeeth.test(tooth))
            anyKnown = true;
    if (!anyKnown)
        return std::nullopt;
    return chart::estimateAge([&record](int tooth, int row) { return record.cells[chart::cellIndex(tooth, row)]; });
}

AgeFacts ageFacts(const chart::ChartRecord &record)
{
    const chart::CaseDetails &details = record.details;
    AgeFacts facts;
    if (details.kind == chart::ChartKind::PostMortem) {
        facts.examinedOn = dayOf(details.examinedOn);
        if (const std::optional<double> estimate = estimateFromMarks(record)) {
            facts.estimate = *estimate;
            facts.hasEstimate = true;
        }
        return facts;
    }
    if (details.birthDate.isValid()) {
        facts.bornFrom = facts.bornTo = dayOf(details.birthDate);
    } else if (details.birthYear != 0) {
        facts.bornFrom = dayOf(QDate(details.birthYear, 1, 1));
        facts.bornTo = dayOf(QDate(details.birthYear, 12, 31));
    }
    facts.aliveOn = dayOf(details.missingOn.isValid() ? details.missingOn : details.sourceDate);
    return facts;
}

std::optional<AgeRange> possibleAges(const AgeFacts &anteMortem, const AgeFacts &postMortem)
{
    if (anteMortem.bornFrom == 0)
        return std::nullopt;
    AgeRange range;
    // The youngest they can have been when last seen alive, the oldest when found.
    if (anteMortem.aliveOn != 0)
        range.least = std::max(0.0, (anteMortem.aliveOn - anteMortem.bornTo) / DaysPerYear);
    range.most = postMortem.examinedOn != 0 ? (postMortem.examinedOn - anteMortem.bornFrom) / DaysPerYear
                                            : std::numeric_limits<double>::infinity();
    return range;
}

AgeCheck checkAge(const AgeFacts &anteMortem, const AgeFacts &postMortem, double marginYears)
{
    const std::optional<AgeRange> range = possibleAges(anteMortem, postMortem);
    if (!range || !postMortem.hasEstimate)
        return AgeCheck::Unknown;
    const double estimate = postMortem.estimate;
    if (anteMortem.aliveOn != 0 && postMortem.examinedOn != 0 && postMortem.examinedOn < anteMortem.aliveOn)
        return AgeCheck::Disagrees;
    return estimate >= range->least - marginYears && estimate <= range->most + marginYears ? AgeCheck::Agrees
                                                                                           : AgeCheck::Disagrees;
}

QString ageCheckName(AgeCheck check)
{
    switch (check) {
    case AgeCheck::Agrees:
        return QStringLiteral("сходится");
    case AgeCheck::Disagrees:
        return QStringLiteral("не сходится");
    case AgeCheck::Unknown:
        break;
    }
    return QStringLiteral("неизвестно");
}

} // namespace compare
