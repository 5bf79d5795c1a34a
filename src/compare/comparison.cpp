#include "comparison.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace compare {

namespace {

// Typical shares of the features in adults, per mille, by position in the quadrant (1
// central incisor … 8 wisdom tooth), in the order of Feature: untreated, Пб, К, Пб and
// К, Kс, Кж, Ф, Пл, Кр, absent. A rough table on purpose: it only keeps a small
// register's weights sensible (restorations and gaps commoner on molars, wisdom teeth
// often missing), and a register of some hundred charts outweighs it.
constexpr int TypicalPerMille[8][FeatureCount] = {
    {800, 60, 30, 5, 10, 5, 15, 15, 10, 50},
    {780, 70, 30, 5, 10, 5, 15, 15, 10, 60},
    {800, 60, 25, 5, 10, 8, 12, 10, 10, 60},
    {620, 130, 50, 10, 25, 15, 20, 10, 20, 100},
    {600, 140, 50, 10, 25, 15, 20, 10, 20, 110},
    {380, 230, 70, 20, 50, 30, 10, 5, 35, 170},
    {447, 200, 70, 15, 40, 25, 8, 5, 30, 160},
    {421, 80, 50, 5, 10, 5, 2, 2, 25, 400},
};

constexpr bool typicalSharesAreWhole()
{
    for (const auto &position : TypicalPerMille) {
        int sum = 0;
        for (const int share : position)
            sum += share;
        if (sum != 1000)
            return false;
    }
    return true;
}
static_assert(typicalSharesAreWhole());

// The most a weight can be: a feature found once in ten million charts.
constexpr int MaxWeightUnits = 7 * WeightUnitsPerOne;

// What one tooth of a candidate adds to the candidate's sum: the weight in the upper
// half, one in the byte of the outcome in the lower. Thirty-two of them added give the
// score and the four counts at once (a count never exceeds 32, so no byte overflows).
using Packed = std::uint64_t;
constexpr int ScoreShift = 32;
static_assert(chart::ToothCount * MaxWeightUnits < (1LL << 31));

constexpr Packed packed(Outcome outcome, int units)
{
    return (Packed(units) << ScoreShift) | (Packed(1) << (8 * int(outcome)));
}

OutcomeCounts countsOf(Packed sum)
{
    OutcomeCounts counts;
    for (int o = 0; o < OutcomeCount; ++o)
        counts.counts[o] = int((sum >> (8 * o)) & 0xff);
    return counts;
}

// [tooth][candidate's state]: what the candidate's tooth adds.
using LookUp = std::array<std::array<Packed, StateCount>, chart::ToothCount>;

ToothComparison toothComparison(const Query &query, ToothState candidate, int tooth, const FeatureWeights &weights)
{
    ToothComparison compared;
    const bool queryIsAnteMortem = query.kind == chart::ChartKind::AnteMortem;
    compared.anteMortem = queryIsAnteMortem ? query.states[tooth] : candidate;
    compared.postMortem = queryIsAnteMortem ? candidate : query.states[tooth];
    compared.outcome = outcomeOf(compared.anteMortem, compared.postMortem);
    if (compared.outcome == Outcome::Match)
        compared.weightUnits = weights.units(tooth, featureOf(query.states[tooth]));
    return compared;
}

LookUp lookUpFor(const Query &query, const FeatureWeights &weights)
{
    LookUp table{};
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        for (int state = 0; state < StateCount; ++state) {
            const ToothComparison compared = toothComparison(query, static_cast<ToothState>(state), tooth, weights);
            table[tooth][state] = packed(compared.outcome, compared.weightUnits);
        }
    return table;
}

const AgeFacts &anteMortemAge(const Query &query, const AgeFacts &candidate)
{
    return query.kind == chart::ChartKind::AnteMortem ? query.age : candidate;
}

const AgeFacts &postMortemAge(const Query &query, const AgeFacts &candidate)
{
    return query.kind == chart::ChartKind::AnteMortem ? candidate : query.age;
}

// The order of the list as one number to sort by, highest first. Below the parts of the
// order lies the candidate's place among those listed, which are in the register's
// order: inverted, it puts the earlier first and finds the candidate again. Each part
// has room for its largest value: a score of 32 × MaxWeightUnits in 22 bits, counts up
// to 32 in 6.
constexpr int PlaceBits = 28;
constexpr int CountBits = 6;
constexpr int ScoreBits = 22;
static_assert(chart::ToothCount * MaxWeightUnits < (1 << ScoreBits));
static_assert(1 + ScoreBits + 2 * CountBits + PlaceBits <= 64);
constexpr std::uint64_t PlaceMask = (std::uint64_t(1) << PlaceBits) - 1;
constexpr std::uint64_t CountMask = (std::uint64_t(1) << CountBits) - 1;

std::uint64_t orderKey(const RankedCandidate &ranked, std::size_t place)
{
    const std::uint64_t score = std::uint64_t(ranked.scoreUnits);
    const std::uint64_t fewerMismatches = CountMask - std::uint64_t(ranked.counts[Outcome::Mismatch]);
    const std::uint64_t fewerExplainable = CountMask - std::uint64_t(ranked.counts[Outcome::Explainable]);
    std::uint64_t key = 0;
    if (!ranked.excluded)
        key = (std::uint64_t(1) << 63) | (score << (63 - ScoreBits)) | (fewerMismatches << (63 - ScoreBits - CountBits));
    else
        key = (fewerMismatches << (63 - CountBits)) | (score << (63 - CountBits - ScoreBits));
    return key | (fewerExplainable << PlaceBits) | (PlaceMask - place);
}

// The keys, highest first, by their 16-bit digits from the lowest (a radix sort): the
// whole register listed is some hundred thousand keys, which std::sort takes three
// times as long over.
void sortHighestFirst(std::vector<std::uint64_t> &keys)
{
    constexpr int DigitBits = 16;
    constexpr std::size_t Buckets = std::size_t(1) << DigitBits;
    std::vector<std::uint64_t> sorted(keys.size());
    std::vector<std::size_t> starts(Buckets);
    for (int shift = 0; shift < 64; shift += DigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t key : keys)
            ++starts[Buckets - 1 - ((key >> shift) & (Buckets - 1))];
        std::size_t start = 0;
        for (std::size_t &bucket : starts)
            start += std::exchange(bucket, start);
        for (const std::uint64_t key : keys)
            sorted[starts[Buckets - 1 - ((key >> shift) & (Buckets - 1))]++] = key;
        keys.swap(sorted);
    }
}

} // namespace

void CandidateSet::reserve(int count)
{
    m_states.reserve(std::size_t(count));
    m_ages.reserve(std::size_t(count));
    m_info.reserve(std::size_t(count));
}

void CandidateSet::add(const CandidateInfo &info, const ToothStates &states, const AgeFacts &age)
{
    m_states.push_back(states);
    m_ages.push_back(age);
    m_info.push_back(info);
}

void CandidateSet::add(const CandidateInfo &info, const chart::ChartRecord &record)
{
    add(info, chartStates(record), ageFacts(record));
}

FeatureWeights::FeatureWeights()
{
    setShares({}, {});
}

FeatureWeights FeatureWeights::fromCandidates(const CandidateSet &candidates)
{
    std::array<std::array<int, FeatureCount>, chart::ToothCount> counts{};
    std::array<int, chart::ToothCount> known{};
    for (int i = 0; i < candidates.size(); ++i) {
        const ToothStates &states = candidates.states(i);
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
            const Feature feature = featureOf(states[tooth]);
            if (feature == Feature::None)
                continue;
            ++counts[tooth][int(feature)];
            ++known[tooth];
        }
    }
    FeatureWeights weights;
    weights.setShares(counts, known);
    return weights;
}

void FeatureWeights::setShares(const std::array<std::array<int, FeatureCount>, chart::ToothCount> &counts,
                               const std::array<int, chart::ToothCount> &known)
{
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        const int position = chart::positionOf(tooth);
        for (int feature = 0; feature < FeatureCount; ++feature) {
            const double typical = TypicalPerMille[position - 1][feature] / 1000.0;
            const double share = (counts[tooth][feature] + PriorCharts * typical) / (known[tooth] + PriorCharts);
            m_share[tooth][feature] = share;
            const double units = std::round(std::log10(1.0 / share) * WeightUnitsPerOne);
            m_units[tooth][feature] = int(std::clamp(units, 0.0, double(MaxWeightUnits)));
        }
    }
}

Query queryOf(const chart::ChartRecord &record)
{
    Query query;
    query.kind = record.details.kind;
    query.states = chartStates(record);
    query.age = ageFacts(record);
    return query;
}

std::vector<RankedCandidate> rankCandidates(const Query &query, const CandidateSet &candidates,
                                            const FeatureWeights &weights, const CompareSettings &settings)
{
    std::vector<RankedCandidate> ranked;
    if (candidates.kind() == query.kind || candidates.size() == 0)
        return ranked;
    const LookUp table = lookUpFor(query, weights);
    const int count = candidates.size();
    std::vector<std::uint64_t> keys;
    keys.reserve(std::size_t(count));
    std::vector<RankedCandidate> all;
    all.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const ToothStates &states = candidates.states(i);
        Packed sum = 0;
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
            sum += table[tooth][std::size_t(states[tooth])];
        RankedCandidate candidate;
        candidate.candidate = i;
        candidate.counts = countsOf(sum);
        candidate.excluded = candidate.counts[Outcome::Mismatch] > settings.allowedMismatches;
        if (candidate.excluded && !settings.listExcluded)
            continue;
        candidate.age = checkAge(anteMortemAge(query, candidates.age(i)), postMortemAge(query, candidates.age(i)),
                                 settings.ageMarginYears);
        if (settings.hideAgeMismatches && candidate.age == AgeCheck::Disagrees)
            continue;
        candidate.scoreUnits = int(sum >> ScoreShift);
        keys.push_back(orderKey(candidate, all.size()));
        all.push_back(candidate);
    }
    if (keys.size() > 4096)
        sortHighestFirst(keys);
    else
        std::sort(keys.begin(), keys.end(), std::greater<>());
    ranked.reserve(all.size());
    for (const std::uint64_t key : keys)
        ranked.push_back(all[PlaceMask - (key & PlaceMask)]);
    return ranked;
}

Comparison compareWith(const Query &query, const CandidateSet &candidates, int candidate,
                       const FeatureWeights &weights, double ageMarginYears)
{
    Comparison comparison;
    const ToothStates &states = candidates.states(candidate);
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        const ToothComparison compared = toothComparison(query, states[tooth], tooth, weights);
        comparison.teeth[tooth] = compared;
        ++comparison.counts.counts[int(compared.outcome)];
        comparison.scoreUnits += compared.weightUnits;
    }
    const AgeFacts &anteMortem = anteMortemAge(query, candidates.age(candidate));
    const AgeFacts &postMortem = postMortemAge(query, candidates.age(candidate));
    comparison.age = checkAge(anteMortem, postMortem, ageMarginYears);
    comparison.possibleAges = possibleAges(anteMortem, postMortem);
    if (postMortem.hasEstimate)
        comparison.estimate = postMortem.estimate;
    return comparison;
}

} // namespace compare
