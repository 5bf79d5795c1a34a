#pragma once

// Each tooth of a chart as the comparison sees it, and what a tooth's state in a missing
// person's dental record (the ante-mortem chart, always the earlier) and in the chart of
// the remains (post-mortem, the later) say together.
//
// The rules are forensic odontology's: a filling is never unfilled, an extracted tooth
// never grows back, a treatment gives way only to a more extensive one (filling, crown,
// root, absent), caries never heals but can be treated, a tooth can be lost after death,
// and a record may say nothing of a tooth. One table holds them (outcomeOf()); a search
// from a post-mortem chart and one from an ante-mortem chart read the same table.

#include <array>
#include <cstdint>

#include <QString>
#include <QStringView>

#include "chartfile.h"
#include "chartmodel.h"

namespace compare {

// What the three cells of a tooth (status, filling, caries) say, for comparing.
enum class ToothState : std::uint8_t {
    Unknown,       // "нет сведений"; also a cell that holds none of the codes
    Sound,         // present, untreated: no mark, a wear grade (A, B, C) or a chip (Ск)
    Filled,        // Пб
    Carious,       // К
    FilledCarious, // Пб and К: a filled tooth with caries, at the filling or beside it
    GreyCrown,     // Kс
    YellowCrown,   // Кж
    FacetCrown,    // Ф
    PlasticCrown,  // Пл
    Root,          // Кр
    Absent,        // О
    Removed,       // Оу
    // Ante-mortem only: a wisdom tooth the record calls absent that may merely not have
    // erupted yet, or stayed in the bone (see anteMortemWisdomTooth()).
    WisdomNotSeen,
};
constexpr int StateCount = 13;

enum class Outcome : std::uint8_t {
    Match,       // "совпадает"
    Explainable, // "объяснимо": later treatment, extraction or loss after death
    Mismatch,    // "несовместимо": this record cannot be of these remains, unless one was charted wrong
    NoData,      // "нет данных": nothing is known of the tooth on one side
};
constexpr int OutcomeCount = 4;

// What two agreeing teeth have in common, the feature that the register's frequencies
// weigh: the states that match each other fall into one feature.
enum class Feature : std::uint8_t {
    Sound,
    Filled,
    Carious,
    FilledCarious,
    GreyCrown,
    YellowCrown,
    FacetCrown,
    PlasticCrown,
    Root,
    Absent, // О, Оу, and a wisdom tooth not seen
    None,   // nothing known
};
constexpr int FeatureCount = 10; // without None

constexpr Feature featureOf(ToothState state)
{
    switch (state) {
    case ToothState::Unknown:
        return Feature::None;
    case ToothState::Sound:
        return Feature::Sound;
    case ToothState::Filled:
        return Feature::Filled;
    case ToothState::Carious:
        return Feature::Carious;
    case ToothState::FilledCarious:
        return Feature::FilledCarious;
    case ToothState::GreyCrown:
        return Feature::GreyCrown;
    case ToothState::YellowCrown:
        return Feature::YellowCrown;
    case ToothState::FacetCrown:
        return Feature::FacetCrown;
    case ToothState::PlasticCrown:
        return Feature::PlasticCrown;
    case ToothState::Root:
        return Feature::Root;
    case ToothState::Absent:
    case ToothState::Removed:
    case ToothState::WisdomNotSeen:
        return Feature::Absent;
    }
    return Feature::None;
}

namespace detail {

constexpr Outcome M = Outcome::Match;
constexpr Outcome E = Outcome::Explainable;
constexpr Outcome X = Outcome::Mismatch;
constexpr Outcome N = Outcome::NoData;

// [ante-mortem state][post-mortem state], the rows and columns in the order of ToothState:
//   Un  "нет сведений"      Fi  Пб                 Gc  Kс   Yc  Кж   Fa  Ф   Pl  Пл
//   So  present, untreated  Ca  К                  Ro  Кр   Ab  О    Re  Оу
//   FC  Пб and К            Ws  a wisdom tooth not seen (ante-mortem only)
//
// Where this goes beyond the plain rules, and why:
// - Пб and К (FC) is a state of its own, as the chart marks both on one tooth. Caries
//   found later beside a filling (Пб → FC) is new disease, explainable, not the same
//   tooth state; caries treated later (FC → Пб) is explainable; FC → К alone would be a
//   filling gone, which cannot be.
// - Ws: a wisdom tooth recorded absent (О at any age, Оу under 25) and found present
//   later is explainable, not a mismatch. A third molar erupts between about 17 and 25
//   years of age, one that stays in the bone (impacted) is common in adults, and a
//   clinic charts a tooth it does not see in the mouth as missing, some with Оу in a
//   young patient's card. Оу of an older person's wisdom tooth stays what it says, an
//   extraction. Found absent later, Ws matches like any absent tooth.
// - A post-mortem "Ws" cannot occur (the state is given to ante-mortem charts only); its
//   column reads as О's, so that the table is whole.
inline constexpr std::array<std::array<Outcome, StateCount>, StateCount> OutcomeTable{{
    //  Un So Fi Ca FC Gc Yc Fa Pl Ro Ab Re Ws      ante-mortem
    {{N, N, N, N, N, N, N, N, N, N, N, N, N}}, // Un: neither for nor against
    {{N, M, E, E, E, E, E, E, E, E, E, E, E}}, // So: any treatment or loss may follow
    {{N, X, M, X, E, E, E, E, E, E, E, E, E}}, // Fi: present without filling or crown excludes
    {{N, X, E, M, E, E, E, E, E, E, E, E, E}}, // Ca: caries does not heal, but is treated
    {{N, X, E, X, M, E, E, E, E, E, E, E, E}}, // FC: the filling stays
    {{N, X, X, X, X, M, E, E, E, E, E, E, E}}, // Gc: a crown gives way to another crown,
    {{N, X, X, X, X, E, M, E, E, E, E, E, E}}, // Yc    a root or a gap,
    {{N, X, X, X, X, E, E, M, E, E, E, E, E}}, // Fa    never to a tooth without
    {{N, X, X, X, X, E, E, E, M, E, E, E, E}}, // Pl    a crown
    {{N, X, X, X, X, E, E, E, E, M, E, E, E}}, // Ro: a crown on the root, or a gap
    {{N, X, X, X, X, E, E, E, E, X, M, M, M}}, // Ab: a bridge's pontic or a prosthetic
    {{N, X, X, X, X, E, E, E, E, X, M, M, M}}, // Re    tooth in the gap; never a natural tooth
    {{N, E, E, E, E, E, E, E, E, E, M, M, M}}, // Ws: it may have erupted since
}};

} // namespace detail

constexpr Outcome outcomeOf(ToothState anteMortem, ToothState postMortem)
{
    return detail::OutcomeTable[static_cast<int>(anteMortem)][static_cast<int>(postMortem)];
}

// The table is built so that two states match exactly when they show one feature: the
// weight of a match is that feature's.
constexpr bool matchesAreFeatures()
{
    for (int am = 0; am < StateCount; ++am)
        for (int pm = 0; pm < StateCount; ++pm) {
            const auto a = static_cast<ToothState>(am);
            const auto p = static_cast<ToothState>(pm);
            const bool sameFeature = featureOf(a) != Feature::None && featureOf(a) == featureOf(p);
            if ((outcomeOf(a, p) == Outcome::Match) != sameFeature)
                return false;
        }
    return true;
}
static_assert(matchesAreFeatures());

using ToothStates = std::array<ToothState, chart::ToothCount>;

// The state the three cells give, as any chart shows them. A status code outside the
// thirteen, or a mark in the wrong row, says nothing: Unknown.
ToothState toothState(QStringView status, QStringView filling, QStringView caries);

// The age under which a wisdom tooth charted Оу may not have erupted yet.
constexpr double WisdomEruptionAge = 25.0;

// True when a wisdom tooth with `status` in an ante-mortem record with `details` may
// have been there unseen: О at any age; Оу when the person may have been under
// WisdomEruptionAge on the day of the record (the record's own date, else the day they
// went missing, which came after it).
bool anteMortemWisdomTooth(QStringView status, const chart::CaseDetails &details);

// Every tooth of the chart: a tooth "нет сведений" is Unknown; a wisdom tooth of an
// ante-mortem chart that anteMortemWisdomTooth() allows is WisdomNotSeen.
ToothStates chartStates(const chart::ChartRecord &record);

// "пломба (Пб)", "нет сведений" ... for lists and the explanation of a comparison.
QString stateName(ToothState state);
// "совпадает", "объяснимо", "несовместимо", "нет данных".
QString outcomeName(Outcome outcome);
// Why the ante-mortem state `am` and the post-mortem state `pm` give their outcome, in a
// few words for the explanation: "пломба заменена коронкой", "пломба не может исчезнуть".
QString outcomeReason(ToothState am, ToothState pm);

} // namespace compare
