#include <QtTest>

#include <QRandomGenerator>

#include <tuple>

#include "casetext.h"
#include "comparetesting.h"
#include "comparison.h"

using namespace compare;
using namespace comparetesting;

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

using Teeth = QMap<int, QString>;

constexpr auto AnteMortem = chart::ChartKind::AnteMortem;
constexpr auto PostMortem = chart::ChartKind::PostMortem;

// A named chart for a set of candidates: its case number is its name.
struct Named {
    QString name;
    chart::ChartRecord record;
};

Named named(const QString &name, chart::ChartRecord record)
{
    record.details.caseNumber = name;
    return {name, record};
}

CandidateSet setOf(chart::ChartKind kind, const QList<Named> &charts)
{
    CandidateSet set(kind);
    qint64 id = 0;
    for (const Named &chart : charts)
        set.add({++id, 1, chart.name, chart::personName(chart.record.details)}, chart.record);
    return set;
}

// The names of the candidates as the ranking lists them.
QStringList namesOf(const std::vector<RankedCandidate> &ranked, const CandidateSet &set)
{
    QStringList names;
    for (const RankedCandidate &candidate : ranked)
        names.append(set.info(candidate.candidate).caseNumber);
    return names;
}

std::vector<RankedCandidate> rank(const chart::ChartRecord &query, const CandidateSet &set,
                                  const CompareSettings &settings = {})
{
    return rankCandidates(queryOf(query), set, FeatureWeights::fromCandidates(set), settings);
}

const RankedCandidate *find(const std::vector<RankedCandidate> &ranked, const CandidateSet &set, const QString &name)
{
    for (const RankedCandidate &candidate : ranked)
        if (set.info(candidate.candidate).caseNumber == name)
            return &candidate;
    return nullptr;
}

} // namespace

// The ranking on small registers that show each rule's effect: a rare feature that
// agrees outranks a common one, a mismatch excludes unless allowed, ties go to fewer
// mismatches and then fewer explainable differences, the age filter hides only the
// candidates whose age does not agree.
class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void weightsFromTheRegister()
    {
        const int molar = toothNumbered(26);
        // No charts: the typical share, 3 % for a yellow crown on a first molar.
        const FeatureWeights typical;
        QCOMPARE(typical.units(molar, Feature::YellowCrown), 15229);

        QList<Named> crowned;
        for (int i = 0; i < 100; ++i)
            crowned.append(named(QString::number(i), chartOf(AnteMortem, {{26, u16(u"Кж")}})));
        // A hundred charts weigh as much as the typical table: (100 + 3) / 200.
        QCOMPARE(FeatureWeights::fromCandidates(setOf(AnteMortem, crowned)).units(molar, Feature::YellowCrown), 2882);

        // Teeth without data are not counted.
        QList<Named> unknown;
        for (int i = 0; i < 100; ++i)
            unknown.append(named(QString::number(i), chartOf(AnteMortem, {{26, u16(u"?")}})));
        QCOMPARE(FeatureWeights::fromCandidates(setOf(AnteMortem, unknown)).units(molar, Feature::YellowCrown), 15229);

        // A large register sets its own: 100 crowns in 10,000 charts, (100 + 3) / 10,100.
        CandidateSet large(AnteMortem);
        const ToothStates untreated = chartStates(chartOf(AnteMortem, {}));
        ToothStates crown = untreated;
        crown[molar] = ToothState::YellowCrown;
        for (int i = 0; i < 10000; ++i)
            large.add({}, i < 100 ? crown : untreated, AgeFacts());
        const FeatureWeights weights = FeatureWeights::fromCandidates(large);
        QCOMPARE(weights.units(molar, Feature::YellowCrown), 19915);
        QVERIFY(weights.units(molar, Feature::Sound) < 100);
    }

    // The remains have a yellow-metal crown on 26 and an untreated 11. One candidate
    // shares the crown, and says nothing of 11; another, like most of the register, has
    // an untreated 11 and an untreated 26 (crowned later: explainable).
    void rareFeatureOutranksCommon()
    {
        const chart::ChartRecord remains = chartOf(PostMortem, {{26, u16(u"Кж")}, {11, QString()}}, true);
        QList<Named> charts{named(QStringLiteral("common"), chartOf(AnteMortem, {{11, QString()}, {26, QString()}}, true))};
        for (int i = 0; i < 30; ++i)
            charts.append(named(QStringLiteral("untreated %1").arg(i), chartOf(AnteMortem, {})));
        charts.append(named(QStringLiteral("rare"), chartOf(AnteMortem, {{26, u16(u"Кж")}, {11, u16(u"?")}}, true)));
        const CandidateSet set = setOf(AnteMortem, charts);
        const std::vector<RankedCandidate> ranked = rank(remains, set);
        QCOMPARE(ranked.size(), std::size_t(32));
        QCOMPARE(namesOf(ranked, set).first(), QStringLiteral("rare"));
        QCOMPARE(namesOf(ranked, set).at(1), QStringLiteral("common"));
        QVERIFY(ranked[0].score() > ranked[1].score());
        QCOMPARE(ranked[0].counts[Outcome::Match], 1);
        QCOMPARE(ranked[1].counts[Outcome::Match], 1);
        QCOMPARE(ranked[1].counts[Outcome::Explainable], 1);

        // The explanation gives the weight to the matching tooth alone.
        const FeatureWeights weights = FeatureWeights::fromCandidates(set);
        const Comparison rare = compareWith(queryOf(remains), set, ranked[0].candidate, weights, DefaultAgeMarginYears);
        QCOMPARE(rare.teeth[toothNumbered(26)].weightUnits, weights.units(toothNumbered(26), Feature::YellowCrown));
        QCOMPARE(rare.teeth[toothNumbered(11)].outcome, Outcome::NoData);
        QCOMPARE(rare.teeth[toothNumbered(11)].weightUnits, 0);
        QCOMPARE(rare.scoreUnits, ranked[0].scoreUnits);
    }

    // A filled 36 in the record and an untreated one in the remains cannot be one person.
    void excludedCandidate()
    {
        const chart::ChartRecord remains = chartOf(PostMortem, {{26, u16(u"Кж")}});
        const CandidateSet set = setOf(AnteMortem, {named(QStringLiteral("filled 36"), chartOf(AnteMortem, {{36, u16(u"Пб")}, {26, u16(u"Кж")}})),
                                                    named(QStringLiteral("sound"), chartOf(AnteMortem, {}))});
        QCOMPARE(namesOf(rank(remains, set), set), QStringList{QStringLiteral("sound")});

        CompareSettings listed;
        listed.listExcluded = true;
        const std::vector<RankedCandidate> all = rank(remains, set, listed);
        // Listed after the others, marked, although the crown gives it the higher score.
        QCOMPARE(namesOf(all, set), (QStringList{QStringLiteral("sound"), QStringLiteral("filled 36")}));
        QVERIFY(!all[0].excluded);
        QVERIFY(all[1].excluded);
        QCOMPARE(all[1].counts[Outcome::Mismatch], 1);
        QVERIFY(all[1].score() > all[0].score());

        CompareSettings allowed;
        allowed.allowedMismatches = 1;
        const std::vector<RankedCandidate> withOne = rank(remains, set, allowed);
        QCOMPARE(namesOf(withOne, set), (QStringList{QStringLiteral("filled 36"), QStringLiteral("sound")}));
        QVERIFY(!withOne[0].excluded);
    }

    void allowedMismatches_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<bool>("listed");
        QTest::newRow("none allowed") << 0 << false;
        QTest::newRow("one allowed") << 1 << false;
        QTest::newRow("two allowed") << 2 << true;
        QTest::newRow("three allowed") << 3 << true;
    }

    // A record with two teeth that contradict the remains (a filling gone, a removed
    // tooth back) is listed once the setting allows two mismatches.
    void allowedMismatches()
    {
        QFETCH(int, allowed);
        QFETCH(bool, listed);
        const chart::ChartRecord remains = chartOf(PostMortem, {});
        const CandidateSet set =
            setOf(AnteMortem, {named(QStringLiteral("two"), chartOf(AnteMortem, {{16, u16(u"Пб")}, {46, u16(u"Оу")}}))});
        CompareSettings settings;
        settings.allowedMismatches = allowed;
        const std::vector<RankedCandidate> ranked = rank(remains, set, settings);
        QCOMPARE(ranked.size(), std::size_t(listed ? 1 : 0));
        if (listed) {
            QCOMPARE(ranked[0].counts[Outcome::Mismatch], 2);
            QCOMPARE(ranked[0].counts[Outcome::Match], 30);
        }
    }

    // Four candidates of one score: fewer mismatches first, then fewer explainable
    // differences, then the register's order.
    void tieBreaks()
    {
        const chart::ChartRecord remains = chartOf(PostMortem, {{11, QString()}, {21, u16(u"О")}, {31, QString()}}, true);
        const CandidateSet set = setOf(
            AnteMortem, {named(QStringLiteral("explainable 21"), chartOf(AnteMortem, {{11, QString()}, {21, QString()}}, true)),
                         named(QStringLiteral("mismatch 31"), chartOf(AnteMortem, {{11, QString()}, {31, u16(u"Пб")}}, true)),
                         named(QStringLiteral("first plain"), chartOf(AnteMortem, {{11, QString()}}, true)),
                         named(QStringLiteral("second plain"), chartOf(AnteMortem, {{11, QString()}}, true))});
        CompareSettings settings;
        settings.allowedMismatches = 1;
        const std::vector<RankedCandidate> ranked = rank(remains, set, settings);
        QCOMPARE(namesOf(ranked, set), (QStringList{QStringLiteral("first plain"), QStringLiteral("second plain"),
                                                    QStringLiteral("explainable 21"), QStringLiteral("mismatch 31")}));
        for (const RankedCandidate &candidate : ranked)
            QCOMPARE(candidate.scoreUnits, ranked[0].scoreUnits);
    }

    // Searched from the remains (estimate 38.78, examined in 2010): a person 5 when
    // missing in 2005 and 10 at most when found does not agree; one of unknown birth is
    // kept, as nothing speaks against them.
    void ageFilterFromTheRemains()
    {
        chart::ChartRecord remains = chartOf(PostMortem, {});
        remains.details.examinedOn = QDate(2010, 1, 1);
        const auto person = [](const QString &name, const QDate &born) {
            Named chart = named(name, chartOf(AnteMortem, {}));
            chart.record.details.birthDate = born;
            chart.record.details.missingOn = QDate(2005, 1, 1);
            return chart;
        };
        const CandidateSet set = setOf(AnteMortem, {person(QStringLiteral("child"), QDate(2000, 1, 1)),
                                                    person(QStringLiteral("adult"), QDate(1970, 1, 1)),
                                                    person(QStringLiteral("birth not known"), QDate())});
        const std::vector<RankedCandidate> all = rank(remains, set);
        QCOMPARE(all.size(), std::size_t(3));
        QCOMPARE(find(all, set, QStringLiteral("child"))->age, AgeCheck::Disagrees);
        QCOMPARE(find(all, set, QStringLiteral("adult"))->age, AgeCheck::Agrees);
        QCOMPARE(find(all, set, QStringLiteral("birth not known"))->age, AgeCheck::Unknown);

        CompareSettings filtered;
        filtered.hideAgeMismatches = true;
        QCOMPARE(namesOf(rank(remains, set, filtered), set),
                 (QStringList{QStringLiteral("adult"), QStringLiteral("birth not known")}));
        // A wider margin takes the child in again.
        filtered.ageMarginYears = 30.0;
        QCOMPARE(rank(remains, set, filtered).size(), std::size_t(3));
    }

    // Searched from a missing person born in 1950 and missing since 2005 (55 then): of
    // the remains examined in 2010, those estimated at 38.78 do not agree, those at 44.29
    // (31 absent) do.
    void ageFilterFromTheMissingPerson()
    {
        chart::ChartRecord missing = chartOf(AnteMortem, {});
        missing.details.birthDate = QDate(1950, 1, 1);
        missing.details.missingOn = QDate(2005, 1, 1);
        const auto found = [](const QString &name, const Teeth &teeth) {
            Named chart = named(name, chartOf(PostMortem, teeth));
            chart.record.details.examinedOn = QDate(2010, 1, 1);
            return chart;
        };
        const CandidateSet set = setOf(PostMortem, {found(QStringLiteral("38.78"), {}),
                                                    found(QStringLiteral("44.29"), {{31, u16(u"О")}})});
        CompareSettings filtered;
        filtered.hideAgeMismatches = true;
        const std::vector<RankedCandidate> ranked = rank(missing, set, filtered);
        QCOMPARE(namesOf(ranked, set), QStringList{QStringLiteral("44.29")});
        QCOMPARE(ranked[0].age, AgeCheck::Agrees);
        QCOMPARE(ranked[0].counts[Outcome::Explainable], 1);
        QCOMPARE(rank(missing, set).size(), std::size_t(2));
    }

    void candidatesOfTheQuerysKind()
    {
        const CandidateSet set = setOf(PostMortem, {named(QStringLiteral("1"), chartOf(PostMortem, {}))});
        QVERIFY(rank(chartOf(PostMortem, {}), set).empty());
    }

    // The ranking's packed sums against the tooth-by-tooth explanation, on charts of
    // every state at every tooth, in both directions: the same counts, score and age
    // check, and the order the ranking promises, over a list long enough to be sorted
    // by its radix sort.
    void rankingAgreesWithExplanation()
    {
        for (const bool fromRemains : {true, false}) {
            QRandomGenerator random(fromRemains ? 7 : 8);
            const QStringList codes{QString(), u16(u"B"), u16(u"Пб"), u16(u"К"), u16(u"Пб+К"), greyCrown(), u16(u"Кж"),
                                    u16(u"Ф"), u16(u"Пл"), u16(u"Кр"), u16(u"О"), u16(u"Оу"), u16(u"?")};
            const auto randomChart = [&](chart::ChartKind kind) {
                Teeth teeth;
                for (int quadrant = 1; quadrant <= 4; ++quadrant)
                    for (int position = 1; position <= 8; ++position)
                        // Mostly untreated, so that some candidates are not excluded.
                        teeth.insert(quadrant * 10 + position,
                                     random.bounded(10) ? QString() : codes[random.bounded(int(codes.size()))]);
                chart::ChartRecord record = chartOf(kind, teeth);
                record.details.birthYear = 1950 + random.bounded(50);
                record.details.missingOn = QDate(2000 + random.bounded(20), 1, 1);
                record.details.examinedOn = QDate(2000 + random.bounded(25), 1, 1);
                return record;
            };
            const chart::ChartKind candidateKind = fromRemains ? AnteMortem : PostMortem;
            QList<Named> charts;
            // More than the ranking sorts with std::sort: the whole list goes through its radix sort.
            for (int i = 0; i < 5000; ++i)
                charts.append(named(QString::number(i), randomChart(candidateKind)));
            const CandidateSet set = setOf(candidateKind, charts);
            const Query query = queryOf(randomChart(fromRemains ? PostMortem : AnteMortem));
            const FeatureWeights weights = FeatureWeights::fromCandidates(set);
            CompareSettings settings;
            settings.listExcluded = true;
            settings.allowedMismatches = 2;
            const std::vector<RankedCandidate> ranked = rankCandidates(query, set, weights, settings);
            QCOMPARE(ranked.size(), std::size_t(set.size()));
            int excluded = 0;
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                const RankedCandidate &r = ranked[i];
                const Comparison c = compareWith(query, set, r.candidate, weights, settings.ageMarginYears);
                QCOMPARE(r.counts, c.counts);
                QCOMPARE(r.scoreUnits, c.scoreUnits);
                QCOMPARE(r.age, c.age);
                int sum = 0;
                for (const ToothComparison &tooth : c.teeth)
                    sum += tooth.weightUnits;
                QCOMPARE(sum, c.scoreUnits);
                QCOMPARE(r.excluded, r.counts[Outcome::Mismatch] > 2);
                excluded += r.excluded;
                if (i == 0)
                    continue;
                const RankedCandidate &p = ranked[i - 1];
                QVERIFY2(!p.excluded || r.excluded, "an excluded candidate before one that is not");
                if (p.excluded != r.excluded)
                    continue;
                const auto order = [](const RankedCandidate &x) {
                    return x.excluded ? std::make_tuple(-x.counts[Outcome::Mismatch], x.scoreUnits, 0,
                                                        -x.counts[Outcome::Explainable], -x.candidate)
                                      : std::make_tuple(x.scoreUnits, -x.counts[Outcome::Mismatch], 0,
                                                        -x.counts[Outcome::Explainable], -x.candidate);
                };
                QVERIFY2(order(p) > order(r), qPrintable(QStringLiteral("places %1 and %2").arg(i - 1).arg(i)));
            }
            QVERIFY2(excluded > 0 && excluded < set.size(), qPrintable(QString::number(excluded)));
        }
    }
};

QTEST_APPLESS_MAIN(TestComparison)
#include "tst_comparison.moc"
