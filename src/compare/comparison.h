#pragma once

// The search for the owner of the remains: one chart (the query) compared with every
// chart of the other kind (the candidates), tooth by tooth with outcomeOf(), and the
// candidates ranked by the evidence of what agrees.
//
// A rare feature that agrees says more than a common one: a yellow-metal crown on an
// upper left first molar singles out a few people, an untreated incisor most of them.
// Each feature of each tooth weighs log10(1 / share), its share being how often it is
// found at that tooth among the candidates, so that a bureau's own population sets the
// weights. A candidate's score is the sum of the weights of its matching teeth; an
// explainable difference or a tooth without data adds nothing, and a mismatch excludes
// the candidate unless the settings allow that many (charting errors happen).
//
// Kept for speed: the candidates' teeth are 32 state bytes each in one array, and a
// comparison is one table look-up per tooth, which gives the tooth's outcome and weight
// at once.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "agecheck.h"
#include "casedetails.h"
#include "chartfile.h"
#include "toothstate.h"

namespace compare {

struct CompareSettings {
    int allowedMismatches = 0;   // a candidate with more mismatching teeth is excluded
    bool listExcluded = false;   // the excluded too, after the others, marked
    double ageMarginYears = DefaultAgeMarginYears;
    bool hideAgeMismatches = false; // the age filter: no candidate whose age does not agree
};

// A weight is kept in whole ten-thousandths, so that a score is the exact sum of the
// weights the explanation shows, whatever order the teeth are added in.
constexpr int WeightUnitsPerOne = 10000;

// How the register's frequencies are made safe for a small register: each tooth's
// counts are blended with a built-in table of typical adult frequencies, as if that table
// were PriorCharts more charts. With a hundred charts in the register the two weigh
// alike; with ten thousand the register's own frequencies are 99 % of the share. No
// share is ever 0, so no weight is infinite.
constexpr int PriorCharts = 100;

// The charts compared with the query, all of one kind.
struct CandidateInfo {
    qint64 chartId = 0;
    int version = 0;
    QString caseNumber;
    QString personName; // ante-mortem: "Фамилия Имя Отчество"
};

class CandidateSet
{
public:
    explicit CandidateSet(chart::ChartKind kind = chart::ChartKind::AnteMortem) : m_kind(kind) {}

    chart::ChartKind kind() const { return m_kind; }
    int size() const { return int(m_states.size()); }
    void reserve(int count);
    void add(const CandidateInfo &info, const ToothStates &states, const AgeFacts &age);
    // A chart of the set's kind, its states and age facts taken from the record.
    void add(const CandidateInfo &info, const chart::ChartRecord &record);

    const CandidateInfo &info(int i) const { return m_info[std::size_t(i)]; }
    const ToothStates &states(int i) const { return m_states[std::size_t(i)]; }
    const AgeFacts &age(int i) const { return m_ages[std::size_t(i)]; }

private:
    chart::ChartKind m_kind;
    std::vector<ToothStates> m_states;
    std::vector<AgeFacts> m_ages;
    std::vector<CandidateInfo> m_info;
};

// The weight of each feature at each tooth.
class FeatureWeights
{
public:
    // From the typical frequencies alone: a register without charts of the kind.
    FeatureWeights();
    // From how often each feature is found at each tooth among the candidates (a tooth
    // "нет сведений" is not counted), blended as PriorCharts says.
    static FeatureWeights fromCandidates(const CandidateSet &candidates);

    // The share of candidates with the feature at the tooth, and log10(1 / share) in units.
    double share(int tooth, Feature feature) const { return m_share[tooth][int(feature)]; }
    int units(int tooth, Feature feature) const { return m_units[tooth][int(feature)]; }
    double weight(int tooth, Feature feature) const { return double(units(tooth, feature)) / WeightUnitsPerOne; }

private:
    void setShares(const std::array<std::array<int, FeatureCount>, chart::ToothCount> &counts,
                   const std::array<int, chart::ToothCount> &known);

    std::array<std::array<double, FeatureCount>, chart::ToothCount> m_share{};
    std::array<std::array<int, FeatureCount>, chart::ToothCount> m_units{};
};

// The chart that is searched for: its kind decides the direction (a post-mortem chart is
// compared with ante-mortem candidates and the other way round).
struct Query {
    chart::ChartKind kind = chart::ChartKind::PostMortem;
    ToothStates states{};
    AgeFacts age;
};
Query queryOf(const chart::ChartRecord &record);

struct OutcomeCounts {
    std::array<int, OutcomeCount> counts{};
    int operator[](Outcome outcome) const { return counts[int(outcome)]; }
    friend bool operator==(const OutcomeCounts &, const OutcomeCounts &) = default;
};

struct RankedCandidate {
    int candidate = 0; // its index in the CandidateSet
    OutcomeCounts counts;
    int scoreUnits = 0;
    AgeCheck age = AgeCheck::Unknown;
    bool excluded = false; // more mismatches than allowed; listed only on request

    double score() const { return double(scoreUnits) / WeightUnitsPerOne; }
};

// The candidates, best first: the highest score; of equal scores, fewer mismatches, then
// fewer explainable differences, then the register's order. The excluded (when listed)
// come after all the others, fewest mismatches first, then by the same order. Candidates
// of the query's own kind give an empty list.
std::vector<RankedCandidate> rankCandidates(const Query &query, const CandidateSet &candidates,
                                            const FeatureWeights &weights, const CompareSettings &settings);

// One tooth of a comparison, for the window and the report.
struct ToothComparison {
    ToothState anteMortem = ToothState::Unknown;
    ToothState postMortem = ToothState::Unknown;
    Outcome outcome = Outcome::NoData;
    int weightUnits = 0; // a match's weight; 0 for any other outcome
};

// The comparison of the query with one candidate, tooth by tooth, with what the ranking
// made of it: the same counts and score as rankCandidates() gives the candidate.
struct Comparison {
    std::array<ToothComparison, chart::ToothCount> teeth{};
    OutcomeCounts counts;
    int scoreUnits = 0;
    AgeCheck age = AgeCheck::Unknown;
    std::optional<AgeRange> possibleAges; // of the missing person when the remains were examined
    std::optional<double> estimate;       // of the remains, from their marks
};
Comparison compareWith(const Query &query, const CandidateSet &candidates, int candidate,
                       const FeatureWeights &weights, double ageMarginYears);

} // namespace compare
