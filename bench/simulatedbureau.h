#pragma once

// A simulated bureau, as identification studies build one: the missing persons' dental
// records drawn from a model of a mouth's life, and the charts of remains made from the
// same mouths years later. Every number of the model is one of the constants below, so
// that the benchmark can state them beside its figures.
//
// A mouth starts at 12 with every permanent tooth sound, the wisdom teeth still in the
// bone, and lives year by year: caries comes (far more often on molars and premolars
// than on incisors), is filled or destroys the tooth, fillings get caries again and
// give way to crowns, teeth are extracted, a gap may get a bridge's pontic, and all of
// it a little faster with age. The dental record is the mouth on the day of the record,
// as a clinic writes it (some records cover part of the mouth, a few entries are
// wrong); the person then lives on until they go missing, and is found some years after:
// the chart of the remains is the mouth on that day, with teeth lost after death, a jaw
// or teeth not examinable, wear graded by age and a few entries charted wrong.

#include <QDate>
#include <QRandomGenerator>
#include <QString>

#include <array>

#include "chartfile.h"

namespace bureau {

// The model's parameters.
struct Parameters {
    // Ages (years) when going missing, uniform; the dental record is 0..RecordGap years older.
    int minAgeMissing = 16;
    int maxAgeMissing = 85;
    int maxRecordGapYears = 8;
    // The remains are examined 0..maxYearsToExamination years after the person went missing.
    int maxYearsToExamination = 15;
    int firstYearMissing = 1995;
    int lastYearMissing = 2020;

    // Yearly chances of a sound tooth getting caries, by kind of tooth: incisor, canine,
    // premolar, molar, wisdom tooth; multiplied by 1 + (age − 30) / 40 from 30 on.
    std::array<double, 5> cariesPerYear{0.003, 0.002, 0.008, 0.02, 0.02};
    double cariesFilledPerYear = 0.5;     // caries → Пб
    double cariesToRootPerYear = 0.04;    // caries → Кр
    double cariesExtractedPerYear = 0.05; // caries → extracted
    double fillingCariesPerYear = 0.012;  // Пб → Пб and К
    double fillingCrownedPerYear = 0.01;  // Пб → crown (molars 1.5 times)
    double fillingExtractedPerYear = 0.004;
    double refilledPerYear = 0.45;        // Пб and К → Пб
    double refilledCrownedPerYear = 0.06; // Пб and К → crown
    double refilledExtractedPerYear = 0.04;
    double crownExtractedPerYear = 0.006;
    double crownToRootPerYear = 0.002;
    double rootExtractedPerYear = 0.15;
    double rootCrownedPerYear = 0.05;     // a post and a crown
    double gapBridgedPerYear = 0.01;      // an extracted tooth (not a wisdom tooth) gets a pontic
    double soundExtractedPerYear = 0.001; // gum disease, orthodontics
    double wisdomExtractedPerYear = 0.01; // an erupted wisdom tooth
    double wisdomAgenesis = 0.2;          // no wisdom tooth at all
    double wisdomImpacted = 0.25;         // it never erupts
    int wisdomEruptionFrom = 17;          // eruption age, uniform
    int wisdomEruptionTo = 24;
    double otherAgenesis = 0.01;          // lateral incisors and second premolars

    // The record.
    double recordPartial = 0.3;         // the record covers part of the mouth only:
    int recordPartialMaxUnknown = 16;   //   1..this many teeth "нет сведений"
    double recordError = 0.01;          // an entry is wrong
    double recordRemovedAsAbsent = 0.4; // an extraction written О, not Оу
    double uneruptedAsAbsent = 0.6;      // a wisdom tooth not yet seen: О, else Оу 0.2, else not written
    double uneruptedAsRemoved = 0.2;
    double birthDateKnown = 0.7;        // else the year only 0.25, else nothing
    double birthYearOnly = 0.25;
    double recordDateKnown = 0.8;

    // The remains.
    std::array<double, 5> lostAfterDeath{0.15, 0.08, 0.06, 0.02, 0.02}; // a natural tooth, by kind
    double crownLostAfterDeath = 0.02;
    double mandibleMissing = 0.15;     // a skull without its lower jaw: 16 teeth not examinable
    double toothNotExaminable = 0.03;
    double chartingError = 0.01;       // an entry of the remains' chart is wrong
    double healedSocketSeen = 0.8;     // an extraction in life charted Оу, else О
    double wearGraded = 0.5;           // a natural tooth gets a wear grade: A under 35, B to 55, C after
    double chipped = 0.02;             // Ск
};

// One person of the bureau: their record, and what the remains' chart is made from.
struct Person {
    chart::ChartRecord record;          // the ante-mortem chart
    chart::ChartRecord remains;         // the post-mortem chart
    double ageWhenMissing = 0.0;
};

class Simulation
{
public:
    Simulation(const Parameters &parameters, quint32 seed);

    // The next person, with both charts; `index` numbers their case numbers.
    Person person(int index);

private:
    struct Tooth;
    void liveYear(Tooth &tooth, int position, int age);
    QString crownCode();
    QString recordCode(const Tooth &tooth);
    QString remainsCode(const Tooth &tooth, int position, double age);
    QString anyCode();
    bool chance(double p) { return m_random.generateDouble() < p; }
    int between(int low, int high) { return low + int(m_random.bounded(high - low + 1)); }

    Parameters m_p;
    QRandomGenerator m_random;
    int m_birthYear = 0;
};

} // namespace bureau
