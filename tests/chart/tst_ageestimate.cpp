/*
 * Checks the age estimate in three parts: the number worked out from a chart's marks, the category
 * a mark's text falls into, and the text a number is shown as. Tests of the whole estimate go
 * through estimateOf(), which answers estimateAge()'s cell lookups from a short list of marks, so
 * no chart object is needed. A mark's category and its tooth select a coefficient, and the
 * coefficients are summed with 38.78 added last. Qt Test runs each _data() function before the
 * test of the same name, and the tests share no state.
 */
#include <QtTest>

#include "testsupport.h"

#include <array>
#include <cmath>
#include <cstring>

#include "ageestimate.h"
#include "chartmodel.h"


using testsupport::u16;
using namespace chart;

namespace {

// A chart given as a few marks; every other cell is empty.
struct Mark {
    // Zero-based position in the chart, not an FDI number: 0 is tooth 11, 8 is 41, 16 is 21 and 24
    // is 31.
    int tooth;
    int row;
    QString code;
};

// The list is searched from the front for each cell asked about, so if two marks name the same
// cell the first one wins.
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

// The test table stores its values by meta-type, so the list type must be declared before
// addColumn() and QFETCH use it. The macro specialises a Qt template and therefore stands at
// global scope.
Q_DECLARE_METATYPE(QList<Mark>)

class TestAgeEstimate : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<QList<Mark>>("marks");
        QTest::addColumn<QString>("text");

        // The A coefficients of the 28 counted teeth add up to -18.78, and the four wisdom teeth
        // add nothing, hence 38.78 - 18.78 = 20.
        QList<Mark> allA;
        for (int tooth = 0; tooth < ToothCount; ++tooth)
            allA.append({tooth, 0, QStringLiteral("A")});

        QTest::newRow("empty chart") << QList<Mark>{} << "38.78";
        QTest::newRow("A on tooth 0") << QList<Mark>{{0, 0, "A"}} << "37.12";
        // Two marks on one tooth both count, even in the same category: 1.20 + 1.20 + 38.78 =
        // 41.18.
        QTest::newRow("filling and caries on tooth 0")
            << QList<Mark>{{0, 1, "Пб"}, {0, 2, "К"}} << "41.18";
        QTest::newRow("B on tooth 8") << QList<Mark>{{8, 0, "B"}} << "39";
        // Mixes categories and teeth: -1.66 + 1.20 + 0.44 - 0.93 - 0.93 = -1.88, and 38.78 - 1.88
        // = 36.9.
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
        // QCOMPARE lets doubles differ by a tiny relative amount, so this exact comparison is what
        // pins the rounding: the sum is a neighbour of 37.12 that still prints as 37.12.
        QVERIFY(value != 37.12);
    }

    // The texts are spelled as code points because Latin and Cyrillic letters look alike here and
    // the category depends on which one is used.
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
        // Only the first letter differs from the next row: Latin K gives category 3, Cyrillic К
        // gives 4.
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
        // The trailing space alone moves this from category 0 to 4, so texts are matched whole,
        // without trimming.
        QTest::newRow("typed text") << QStringLiteral("A ") << 4;
    }

    void categories()
    {
        QFETCH(QString, text);
        QFETCH(int, category);
        QCOMPARE(markCategory(text), category);
    }

    // Every cell the marking commands can reach counts, rows 1 and 2 included, with the
    // coefficient of its tooth and of the mark's column; only positions 8 are left out.
    void everyCellCountsButWisdomTeeth()
    {
        // The design's table by the tooth's FDI number; columns A, B, C, caries or
        // filling or crown, any other mark.
        const QMap<int, std::array<double, 5>> coefficients = {
            {11, {-1.66, -0.53, -0.43, 1.20, 2.71}}, {12, {0.53, -0.69, 2.40, -1.18, 0.44}},
            {13, {-0.54, -0.46, -0.34, 1.51, 1.30}}, {14, {-0.44, -0.91, 1.89, 0.55, 0.40}},
            {15, {-0.52, -0.49, 1.88, 0.59, 0.25}},  {16, {-1.12, 0.23, 2.10, -0.33, 0.74}},
            {17, {-1.24, -0.76, 1.17, 1.24, 1.38}},
            {41, {0.61, 0.22, 0.27, 1.48, -3.45}},   {42, {0.03, -0.36, 1.27, 0.50, -1.95}},
            {43, {0.35, -0.45, 0.39, -1.62, 1.10}},  {44, {0.34, -1.14, 1.33, 0.57, -0.77}},
            {45, {-1.48, -0.65, -0.94, 1.38, 1.54}}, {46, {-0.97, 2.50, 1.72, -1.21, 0.04}},
            {47, {-0.11, 0.24, 1.49, -1.50, 0.94}},
            {21, {1.01, -0.06, 2.69, -0.93, -1.34}}, {22, {-0.55, 0.56, -0.34, 0.36, -0.05}},
            {23, {-0.95, -0.71, -0.64, 1.41, 3.11}}, {24, {-0.58, 0.04, 1.19, -0.66, 0.76}},
            {25, {-1.05, 0.13, -0.07, 0.33, 0.67}},  {26, {-0.42, 0.14, 1.02, -1.23, 1.08}},
            {27, {-2.47, -0.54, 2.70, -0.30, 3.31}},
            {31, {-2.33, -0.34, 0.11, 2.34, 5.51}},  {32, {-1.03, 0.18, 0.28, -1.76, 2.54}},
            {33, {-1.43, -0.34, 0.16, 2.27, 2.30}},  {34, {-1.54, -0.42, 1.08, 0.42, 0.53}},
            {35, {-0.45, 0.86, 2.88, -0.89, 0.64}},  {36, {-0.03, 0.66, -1.36, 0.02, -0.01}},
            {37, {-0.74, -1.05, 1.95, 0.73, 0.38}},
        };
        // One sample code for each category, in the same order as the table's columns; reordering
        // either one breaks the pairing.
        const QString columnCodes[5] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("К"), QStringLiteral("Ф")};
        for (int tooth = 0; tooth < ToothCount; ++tooth)
            for (int row = 0; row < RowCount; ++row)
                for (int column = 0; column < 5; ++column) {
                    const int fdi = fdiNumber(tooth);
                    // The sum is written in the order the estimate uses, since the check below is
                    // an exact == and another order could change the last bit.
                    const double expected = fdi % 10 == 8 ? 38.78 : 0.0 + coefficients.value(fdi).at(column) + 38.78;
                    // QMap::value() gives zeros for a missing key, which would pass for a tooth
                    // that adds nothing, so a gap in the table is reported here.
                    QVERIFY2(fdi % 10 == 8 || coefficients.contains(fdi), qPrintable(QString::number(fdi)));
                    const double actual = estimateOf({{tooth, row, columnCodes[column]}});
                    QVERIFY2(actual == expected,
                             qPrintable(QStringLiteral("tooth %1 row %2 %3: %4, not %5")
                                            .arg(fdi).arg(row).arg(columnCodes[column]).arg(actual).arg(expected)));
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
        // Fixed notation ends between 0.0001 and this value; the exponent is written without
        // padding, as E-5.
        QTest::newRow("below fixed") << 0.00001 << "." << "1E-5";
        QTest::newRow("scientific with digits") << 0.0000123 << "." << "1.23E-5";
        QTest::newRow("negative scientific") << -0.0000123 << "," << "-1,23E-5";
        QTest::newRow("fifteen integer digits") << 123456789012345.0 << "." << "123456789012345";
        // Fifteen significant digits are kept, so a sixteenth integer digit forces the exponent
        // form and 1234567890123456 is rounded to end in 346.
        QTest::newRow("sixteen integer digits") << 1234567890123456.0 << "." << "1.23456789012346E15";
        QTest::newRow("large power of ten") << 1e20 << "." << "1E20";
        QTest::newRow("rounds 15 digits") << 37.120000000000005 << "." << "37.12";
        // Rounding to fifteen digits carries through all the nines, and the zeros left after the
        // point are dropped along with it.
        QTest::newRow("carry to a new digit") << 9.9999999999999964 << "." << "10";
        QTest::newRow("sixteenth digit 5 rounds up") << 0.1000000000000005 << "." << "0.100000000000001";
        QTest::newRow("sixteenth digit 4 rounds down") << 0.1000000000000004 << "." << "0.1";
        // Subtracting two nearly equal doubles exposes their rounding: the result is close to
        // -1E-11 but not equal to it, and the text must show that.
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

// The functions tested work on strings and numbers only, so a core application without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestAgeEstimate)
#include "tst_ageestimate.moc"
