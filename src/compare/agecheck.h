#pragma once

// The age of the remains, estimated from the post-mortem chart's marks, against the age
// the missing person can have had: at least their age on the day they went missing, at
// most their age on the day the remains were examined.
//
// The estimate is the one the chart window shows, recomputed from the marks whatever the
// age field holds (a typed age is the expert's, not the method's). Its own spread is not
// known for this method, so no interval is made for it here: the margin is a setting the
// expert chooses, and the check says only whether the person's ages come within it.

#include <cstdint>
#include <optional>

#include <QDate>
#include <QString>

#include "chartfile.h"

namespace compare {

// The margin the disaster-victim identification guide suggests for routine cases.
constexpr double DefaultAgeMarginYears = 15.0;
// Years as a chart's dates count them.
constexpr double DaysPerYear = 365.2425;

enum class AgeCheck : std::uint8_t {
    Agrees,    // "сходится"
    Disagrees, // "не сходится"
    Unknown,   // "неизвестно": no date or year of birth, or no estimate
};

// What a chart says of the age, as compact numbers for a search over many charts: days
// are Julian day numbers, 0 where the date is not known.
struct AgeFacts {
    // Ante-mortem: the earliest and the latest day the person can have been born (a date
    // of birth, or the first and the last day of the year of birth), and the last day
    // they are known to have been alive (the day they went missing, else the day of the
    // dental record).
    qint32 bornFrom = 0;
    qint32 bornTo = 0;
    qint32 aliveOn = 0;
    // Post-mortem: the day of the examination, and the estimate in years.
    qint32 examinedOn = 0;
    double estimate = 0.0;
    bool hasEstimate = false;
};

// The estimate from the chart's marks, or nothing when every tooth the estimate reads
// (all but the wisdom teeth) is "нет сведений": the method would give its constant alone.
std::optional<double> estimateFromMarks(const chart::ChartRecord &record);

// The facts of either kind of chart: the birth and the days of an ante-mortem one, the
// examination and the estimate of a post-mortem one.
AgeFacts ageFacts(const chart::ChartRecord &record);

// The ages, in years, the person can have had when the remains were examined. Without
// a day of examination there is no upper bound (most is infinite); without a day the
// person was last known alive, the lower bound is 0. Nothing without any birth data.
struct AgeRange {
    double least = 0.0;
    double most = 0.0;
};
std::optional<AgeRange> possibleAges(const AgeFacts &anteMortem, const AgeFacts &postMortem);

// Unknown without birth data or without an estimate. Otherwise Agrees when the estimate
// lies within the possible ages widened by the margin on both sides; Disagrees also when
// the remains were examined before the person was last known alive, which no age mends.
AgeCheck checkAge(const AgeFacts &anteMortem, const AgeFacts &postMortem, double marginYears);

// "сходится", "не сходится", "неизвестно".
QString ageCheckName(AgeCheck check);

} // namespace compare
