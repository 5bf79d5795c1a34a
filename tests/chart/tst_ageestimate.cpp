#include <QtTest>

#include "testsupport.h"

#include <cmath>
#include <cstring>

#include "ageestimate.h"
#include "chartmodel.h"


using testsupport::u16;
using namespace chart;

namespace {

// A chart given as a few marks; every other cell is empty.
struct Mark {
    int tooth;
    int row;
    QString code;
};

double estimateOf(const QList<Mark> &marks)
{
    return estimateAge([&](int tooth, int row) {
        for (const Mark &mark : marks)
            if (mark.tooth == tooth && mark.row == row)
                return mark.code;
        return QString();
    });
}

} // namespace

Q_DECLARE_METATYPE(QList<Mark>)

class TestAgeEstimate : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<QList<Mark>>("marks");
        QTest::addColumn<QString>("text");

        QList<Mark> allA;
        for (int tooth = 0; tooth < ToothCount; ++tooth)
            allA.append({tooth, 0, QStringLiteral("A")});

        QTest::newRow("empty chart") << QList<Mark>{} << "38.78";
        QTest::newRow("A on tooth 0") << QList<Mark>{{0, 0, "A"}} << "37.12";
        QTest::newRow("filling and caries on tooth 0")
            << QList<Mark>{{0, 1, "Пб"}, {0, 2, "К"}} << "41.18";
        QTest::newRow("B on tooth 8") << QList<Mark>{{8, 0, "B"}} << "39";
        QTest::newRow("five marks") << QList<Mark>{{0, 0, "A"}, {0, 1, "Пб"}, {1, 0, "Кр"}, {16, 0, "Кж"}, {16, 2, "К"}}
                                    << "36.9";
        QTest::newRow("absent on tooth 24") << QList<Mark>{{24, 0, "О"}} << "44.29";
        QTest::newRow("A on all 32 teeth") << allA << "20";
        QTest::newRow("A on a wisdom tooth") << QList<Mark>{{7, 0, "A"}} << "38.78";
        QTest::newRow("filling on tooth 18") << QList<Mark>{{18, 1, "Пб"}} << "40.19";
        QTest::newRow("A and filling on tooth 18") << QList<Mark>{{18, 0, "A"}, {18, 1, "Пб"}} << "39.24";
    }

    void workedExamples()
    {
        QFETCH(QList<Mark>, marks);
        QFETCH(QString, text);
        QCOMPARE(formatGeneral(estimateOf(marks), QStringLiteral(".")), text);
    }

    // The sum is kept in doubles in a fixed order: the stored value keeps its last bits.
    void sumKeepsDoubleRounding()
    {
        const double value = estimateOf({{0, 0, QStringLiteral("A")}});
        QCOMPARE(value, 0.0 + -1.66 + 38.78);
        QCOMPARE(formatGeneral(value, QStringLiteral(".")), QStringLiteral("37.12"));
        QVERIFY(value != 37.12);
    }

    void categories_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("category");
        QTest::newRow("A latin") << u16(u"\u0041") << 0;
        QTest::newRow("B latin") << u16(u"\u0042") << 1;
        QTest::newRow("C latin") << u16(u"\u0043") << 2;
        QTest::newRow("caries") << u16(u"\u041A") << 3;
        QTest::newRow("filling") << u16(u"\u041F\u0431") << 3;
        QTest::newRow("yellow crown") << u16(u"\u041A\u0436") << 3;
        QTest::newRow("grey crown, latin K") << u16(u"\u004B\u0441") << 3;
        QTest::newRow("grey crown as the legend spells it") << u16(u"\u041A\u0441") << 4;
        QTest::newRow("chip") << u16(u"\u0421\u043A") << 4;
        QTest::newRow("facet") << u16(u"\u0424") << 4;
        QTest::newRow("plastic") << u16(u"\u041F\u043B") << 4;
        QTest::newRow("root") << u16(u"\u041A\u0440") << 4;
        QTest::newRow("absent") << u16(u"\u041E") << 4;
        QTest::newRow("absent, removed") << u16(u"\u041E\u0443") << 4;
        QTest::newRow("cyrillic A looks like A") << u16(u"\u0410") << 4;
        QTest::newRow("lower-case a") << QStringLiteral("a") << 4;
        QTest::newRow("typed text") << QStringLiteral("A ") << 4;
    }

    void categories()
    {
        QFETCH(QString, text);
        QFETCH(int, category);
        QCOMPARE(markCategory(text), category);
    }

    // Every cell the marking commands can reach counts, rows 1 and 2 included,
    // and only positions 8 are left out.
    void everyCellCountsButWisdomTeeth()
    {
        for (int tooth = 0; tooth < ToothCount; ++tooth)
            for (int row = 0; row < RowCount; ++row) {
                const double expected = positionOf(tooth) == 8
                    ? AgeIntercept
                    : 0.0 + ageCoefficient(quadrantOf(tooth), positionOf(tooth), 4) + AgeIntercept;
                QCOMPARE(estimateOf({{tooth, row, QStringLiteral("Ф")}}), expected);
            }
    }

    void formatting_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "." << "0";
        QTest::newRow("negative zero") << -0.0 << "." << "0";
        QTest::newRow("whole") << 39.0 << "." << "39";
        QTest::newRow("one fraction digit") << 36.9 << "." << "36.9";
        QTest::newRow("comma") << 38.78 << "," << "38,78";
        QTest::newRow("comma whole") << 20.0 << "," << "20";
        QTest::newRow("negative") << -22.57 << "." << "-22.57";
        QTest::newRow("below one") << 0.05 << "." << "0.05";
        QTest::newRow("smallest fixed") << 0.0001 << "." << "0.0001";
        QTest::newRow("below fixed") << 0.00001 << "." << "1E-5";
        QTest::newRow("scientific with digits") << 0.0000123 << "." << "1.23E-5";
        QTest::newRow("negative scientific") << -0.0000123 << "," << "-1,23E-5";
        QTest::newRow("fifteen integer digits") << 123456789012345.0 << "." << "123456789012345";
        QTest::newRow("sixteen integer digits") << 1234567890123456.0 << "." << "1.23456789012346E15";
        QTest::newRow("large power of ten") << 1e20 << "." << "1E20";
        QTest::newRow("rounds 15 digits") << 37.120000000000005 << "." << "37.12";
        QTest::newRow("carry to a new digit") << 9.9999999999999964 << "." << "10";
        QTest::newRow("sixteenth digit 5 rounds up") << 0.1000000000000005 << "." << "0.100000000000001";
        QTest::newRow("sixteenth digit 4 rounds down") << 0.1000000000000004 << "." << "0.1";
        QTest::newRow("cancelling sum") << (38.78 - 38.78000000001) << "." << "-9.99733629214461E-12";
    }

    void formatting()
    {
        QFETCH(double, value);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QCOMPARE(formatGeneral(value, separator), text);
    }
};

QTEST_GUILESS_MAIN(TestAgeEstimate)
#include "tst_ageestimate.moc"
