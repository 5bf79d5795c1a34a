#include <QtTest>

#include "casetext.h"
#include "comparetesting.h"
#include "comparison.h"
#include "toothstate.h"

using namespace compare;
using namespace comparetesting;

Q_DECLARE_METATYPE(compare::Outcome)

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const QStringList &crowns()
{
    static const QStringList codes{greyCrown(), u16(u"Кж"), u16(u"Ф"), u16(u"Пл")};
    return codes;
}

constexpr Outcome M = Outcome::Match;
constexpr Outcome E = Outcome::Explainable;
constexpr Outcome X = Outcome::Mismatch;
constexpr Outcome N = Outcome::NoData;

// A row of the rule table on the lower left first molar (36), the person's birth not known.
void addRule(const QString &anteMortem, const QString &postMortem, Outcome outcome)
{
    const QString shown = [](const QString &t) { return t.isEmpty() ? u16(u"без отметок") : t; }(anteMortem) + u16(u" → ")
        + [](const QString &t) { return t.isEmpty() ? u16(u"без отметок") : t; }(postMortem);
    QTest::newRow(qPrintable(shown)) << 36 << anteMortem << postMortem << QString() << QString() << QString() << outcome;
}

// A row on a wisdom tooth or another tooth, with the ante-mortem record's dates.
void addDated(const char *name, int fdi, const QString &anteMortem, const QString &postMortem, const QString &born,
              const QString &recorded, const QString &missing, Outcome outcome)
{
    QTest::newRow(name) << fdi << anteMortem << postMortem << born << recorded << missing << outcome;
}

chart::CaseDetails datedDetails(const QString &born, const QString &recorded, const QString &missing)
{
    chart::CaseDetails details;
    details.kind = chart::ChartKind::AnteMortem;
    if (born.size() == 4)
        details.birthYear = born.toInt();
    else if (!born.isEmpty())
        details.birthDate = *chart::parseDateText(born);
    if (!recorded.isEmpty())
        details.sourceDate = *chart::parseDateText(recorded);
    if (!missing.isEmpty())
        details.missingOn = *chart::parseDateText(missing);
    return details;
}

} // namespace

// Each tooth's state from its three cells, and the outcome of an ante-mortem state
// against a post-mortem one: the rules of forensic odontology, row by row, in both
// directions of search.
class TestToothState : public QObject
{
    Q_OBJECT

private slots:
    void states_data()
    {
        QTest::addColumn<QString>("tooth");
        QTest::addColumn<ToothState>("state");
        QTest::newRow("unmarked") << QString() << ToothState::Sound;
        for (const char16_t *code : {u"A", u"B", u"C", u"Ск"})
            QTest::addRow("%s", qPrintable(u16(code))) << u16(code) << ToothState::Sound;
        QTest::newRow("Пб") << u16(u"Пб") << ToothState::Filled;
        QTest::newRow("worn, filled") << u16(u"C+Пб") << ToothState::Filled;
        QTest::newRow("К") << u16(u"К") << ToothState::Carious;
        QTest::newRow("chipped, carious") << u16(u"Ск+К") << ToothState::Carious;
        QTest::newRow("Пб and К") << u16(u"Пб+К") << ToothState::FilledCarious;
        QTest::newRow("grey crown, Latin K") << greyCrown() << ToothState::GreyCrown;
        QTest::newRow("Кж") << u16(u"Кж") << ToothState::YellowCrown;
        QTest::newRow("crown over an old filling") << u16(u"Кж+Пб") << ToothState::YellowCrown;
        QTest::newRow("Ф") << u16(u"Ф") << ToothState::FacetCrown;
        QTest::newRow("Пл") << u16(u"Пл") << ToothState::PlasticCrown;
        QTest::newRow("Кр") << u16(u"Кр") << ToothState::Root;
        QTest::newRow("root with caries") << u16(u"Кр+К") << ToothState::Root;
        QTest::newRow("О") << u16(u"О") << ToothState::Absent;
        QTest::newRow("Оу") << u16(u"Оу") << ToothState::Removed;
        QTest::newRow("нет сведений") << u16(u"?") << ToothState::Unknown;
        QTest::newRow("grey crown with a Cyrillic К is no code") << u16(u"Кс") << ToothState::Unknown;
    }

    // A post-mortem chart's teeth, so that no wisdom-tooth rule takes part.
    void states()
    {
        QFETCH(QString, tooth);
        QFETCH(ToothState, state);
        const chart::ChartRecord record = chartOf(chart::ChartKind::PostMortem, {{36, tooth}});
        QCOMPARE(chartStates(record)[toothNumbered(36)], state);
        QCOMPARE(chartStates(record)[toothNumbered(11)], ToothState::Sound);
    }

    void rules_data()
    {
        QTest::addColumn<int>("fdi");
        QTest::addColumn<QString>("anteMortem");
        QTest::addColumn<QString>("postMortem");
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<Outcome>("outcome");

        const QStringList laterLoss{u16(u"Кр"), u16(u"О"), u16(u"Оу")};

        // Present, untreated: anything may follow.
        addRule(QString(), QString(), M);
        addRule(u16(u"A"), u16(u"C"), M);
        addRule(u16(u"Ск"), QString(), M);
        addRule(QString(), u16(u"Ск"), M);
        for (const QString &later : QStringList{u16(u"Пб"), u16(u"К"), u16(u"Пб+К"), u16(u"B+Пб")} + crowns() + laterLoss)
            addRule(QString(), later, E);
        addRule(u16(u"B"), u16(u"Кж"), E);

        // A filling stays, or gives way to more.
        addRule(u16(u"Пб"), u16(u"Пб"), M);
        addRule(u16(u"Пб"), u16(u"A+Пб"), M);
        addRule(u16(u"Пб"), u16(u"Пб+К"), E);
        for (const QString &later : crowns() + laterLoss)
            addRule(u16(u"Пб"), later, E);
        addRule(u16(u"Пб"), QString(), X);
        addRule(u16(u"Пб"), u16(u"C"), X);
        addRule(u16(u"Пб"), u16(u"К"), X);

        // Caries does not heal; it is treated.
        addRule(u16(u"К"), u16(u"К"), M);
        addRule(u16(u"К"), u16(u"Пб"), E);
        addRule(u16(u"К"), u16(u"Пб+К"), E);
        for (const QString &later : crowns() + laterLoss)
            addRule(u16(u"К"), later, E);
        addRule(u16(u"К"), QString(), X);
        addRule(u16(u"К"), u16(u"A"), X);

        // A filled tooth with caries.
        addRule(u16(u"Пб+К"), u16(u"Пб+К"), M);
        addRule(u16(u"Пб+К"), u16(u"Пб"), E);
        for (const QString &later : crowns() + laterLoss)
            addRule(u16(u"Пб+К"), later, E);
        addRule(u16(u"Пб+К"), u16(u"К"), X);
        addRule(u16(u"Пб+К"), QString(), X);

        // A crown: the same, another, or a root or a gap; never a tooth without a crown.
        for (const QString &crown : crowns()) {
            addRule(crown, crown, M);
            for (const QString &other : crowns())
                if (other != crown)
                    addRule(crown, other, E);
            for (const QString &later : laterLoss)
                addRule(crown, later, E);
            for (const QString &bare : QStringList{QString(), u16(u"Пб"), u16(u"К"), u16(u"B")})
                addRule(crown, bare, X);
        }
        addRule(u16(u"Кж+Пб"), u16(u"Кж"), M);

        // A root: a crown on it, or a gap; never a whole tooth without a crown.
        addRule(u16(u"Кр"), u16(u"Кр"), M);
        for (const QString &later : crowns() + QStringList{u16(u"О"), u16(u"Оу")})
            addRule(u16(u"Кр"), later, E);
        for (const QString &whole : QStringList{QString(), u16(u"A"), u16(u"Пб"), u16(u"К")})
            addRule(u16(u"Кр"), whole, X);

        // A gap: the same gap, or a pontic or a prosthetic tooth in it; never a natural tooth.
        for (const QString &gap : {u16(u"О"), u16(u"Оу")}) {
            addRule(gap, u16(u"О"), M);
            addRule(gap, u16(u"Оу"), M);
            for (const QString &crown : crowns())
                addRule(gap, crown, E);
            for (const QString &natural :
                 QStringList{QString(), u16(u"A"), u16(u"Ск"), u16(u"Кр"), u16(u"Пб"), u16(u"К"), u16(u"C+Пб")})
                addRule(gap, natural, X);
        }

        // Nothing known on either side: neither for nor against.
        for (const QString &later : {QString(), u16(u"Пб"), u16(u"О"), u16(u"?")})
            addRule(u16(u"?"), later, N);
        for (const QString &earlier : {QString(), u16(u"Кж"), u16(u"О")})
            addRule(earlier, u16(u"?"), N);

        // A wisdom tooth the record calls absent may not have erupted, or stayed in the bone.
        const QString none;
        addDated("18: О, birth not known → unmarked", 18, u16(u"О"), QString(), none, none, none, E);
        addDated("18: О at 40 → Пб", 18, u16(u"О"), u16(u"Пб"), u16(u"01.06.1970"), u16(u"01.06.2010"), none, E);
        addDated("38: О at 40 → Кр", 38, u16(u"О"), u16(u"Кр"), u16(u"01.06.1970"), u16(u"01.06.2010"), none, E);
        addDated("48: О → О", 48, u16(u"О"), u16(u"О"), none, none, none, M);
        addDated("28: О → Кж", 28, u16(u"О"), u16(u"Кж"), none, none, none, E);
        addDated("18: Оу at 19 → unmarked", 18, u16(u"Оу"), QString(), u16(u"01.06.1991"), u16(u"01.06.2010"), none, E);
        addDated("18: Оу a day before 25 → unmarked", 18, u16(u"Оу"), QString(), u16(u"02.06.1985"), u16(u"01.06.2010"),
                 none, E);
        addDated("18: Оу on the 25th birthday → unmarked", 18, u16(u"Оу"), QString(), u16(u"01.06.1985"),
                 u16(u"01.06.2010"), none, X);
        addDated("18: Оу, born 1985, may have been 24 → unmarked", 18, u16(u"Оу"), QString(), u16(u"1985"),
                 u16(u"01.06.2010"), none, E);
        addDated("18: Оу, born 1984, was 25 at least → unmarked", 18, u16(u"Оу"), QString(), u16(u"1984"),
                 u16(u"01.06.2010"), none, X);
        addDated("18: Оу, no record date, 20 when missing → unmarked", 18, u16(u"Оу"), QString(), u16(u"01.06.1990"),
                 none, u16(u"01.06.2010"), E);
        addDated("18: Оу at 40 → unmarked", 18, u16(u"Оу"), QString(), u16(u"01.06.1970"), u16(u"01.06.2010"), none, X);
        addDated("18: Оу, birth not known → unmarked", 18, u16(u"Оу"), QString(), none, u16(u"01.06.2010"), none, X);
        addDated("18: Оу at 19 → Оу", 18, u16(u"Оу"), u16(u"Оу"), u16(u"01.06.1991"), u16(u"01.06.2010"), none, M);
        // No other tooth has the leave.
        addDated("17: О at 19 → unmarked", 17, u16(u"О"), QString(), u16(u"01.06.1991"), u16(u"01.06.2010"), none, X);
        addDated("17: Оу at 19 → unmarked", 17, u16(u"Оу"), QString(), u16(u"01.06.1991"), u16(u"01.06.2010"), none, X);
    }

    // The ante-mortem chart is the earlier in both directions: searched from the remains
    // among the missing, and from a missing person among the remains, the tooth has the
    // same outcome, and all the others (unmarked on both sides) match.
    void rules()
    {
        QFETCH(int, fdi);
        QFETCH(QString, anteMortem);
        QFETCH(QString, postMortem);
        QFETCH(QString, born);
        QFETCH(QString, recorded);
        QFETCH(QString, missing);
        QFETCH(Outcome, outcome);

        chart::ChartRecord earlier = chartOf(chart::ChartKind::AnteMortem, {{fdi, anteMortem}});
        earlier.details = datedDetails(born, recorded, missing);
        const chart::ChartRecord later = chartOf(chart::ChartKind::PostMortem, {{fdi, postMortem}});
        const int tooth = toothNumbered(fdi);

        for (const bool fromRemains : {true, false}) {
            const chart::ChartRecord &queried = fromRemains ? later : earlier;
            const chart::ChartRecord &candidate = fromRemains ? earlier : later;
            CandidateSet candidates(candidate.details.kind);
            candidates.add({}, candidate);
            const Query query = queryOf(queried);
            const FeatureWeights weights = FeatureWeights::fromCandidates(candidates);
            const Comparison compared = compareWith(query, candidates, 0, weights, DefaultAgeMarginYears);
            const char *direction = fromRemains ? "searched from the remains" : "searched from the missing person";
            QVERIFY2(compared.teeth[tooth].outcome == outcome,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1StringView(direction), outcomeName(compared.teeth[tooth].outcome))));
            QCOMPARE(compared.teeth[tooth].anteMortem, chartStates(earlier)[tooth]);
            QCOMPARE(compared.teeth[tooth].postMortem, chartStates(later)[tooth]);
            QCOMPARE(compared.counts[Outcome::Match], outcome == M ? 32 : 31);
            QCOMPARE(compared.counts[outcome], outcome == M ? 32 : 1);

            CompareSettings settings;
            settings.listExcluded = true;
            const std::vector<RankedCandidate> ranked = rankCandidates(query, candidates, weights, settings);
            QCOMPARE(ranked.size(), std::size_t(1));
            QCOMPARE(ranked[0].counts, compared.counts);
            QCOMPARE(ranked[0].excluded, outcome == X);
        }
    }

    // Every pair of states has its words in the explanation.
    void everyOutcomeHasAReason()
    {
        for (int am = 0; am < StateCount; ++am)
            for (int pm = 0; pm < StateCount; ++pm)
                QVERIFY2(!outcomeReason(static_cast<ToothState>(am), static_cast<ToothState>(pm)).isEmpty(),
                         qPrintable(QStringLiteral("%1 → %2").arg(stateName(static_cast<ToothState>(am)),
                                                                 stateName(static_cast<ToothState>(pm)))));
    }
};

QTEST_APPLESS_MAIN(TestToothState)
#include "tst_toothstate.moc"
