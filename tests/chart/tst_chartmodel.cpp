#include <QtTest>

#include <QSet>

#include "testsupport.h"

#include "autosizelabel.h"
#include "chartmodel.h"
#include "markcommands.h"


using testsupport::u16;
using namespace chart;

// A label class derived from the cell class: never a cell, whatever its Tag and caption.
class DerivedLabel : public AutoSizeLabel
{
    Q_OBJECT
public:
    using AutoSizeLabel::AutoSizeLabel;
};

class TestChartModel : public QObject
{
    Q_OBJECT

private slots:
    void captionNumber_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        QTest::newRow("digit") << "2" << 2;
        QTest::newRow("leading blank") << " 1" << 1;
        QTest::newRow("leading tab") << "\t1" << 1;
        QTest::newRow("plus sign") << "+2" << 2;
        QTest::newRow("minus sign") << "-1" << -1;
        QTest::newRow("trailing letter") << "1a" << 1;
        QTest::newRow("letter") << "x" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("blank between sign and digit") << "+ 2" << 0;
        QTest::newRow("many digits saturate") << "99999999999999999999" << 2147483647;
    }

    void captionNumber()
    {
        QFETCH(QString, caption);
        QFETCH(int, number);
        QCOMPARE(chart::captionNumber(caption), number);
    }

    void numbering()
    {
        QCOMPARE(toothIndex(2, 3), 18);
        QCOMPARE(quadrantOf(18), 2);
        QCOMPARE(positionOf(18), 3);
        QCOMPARE(cellIndex(31, 2), 95);
    }

    void fdiNumbers_data()
    {
        QTest::addColumn<int>("tooth");
        QTest::addColumn<int>("number");
        QTest::newRow("upper right, first") << 0 << 11;
        QTest::newRow("upper right, wisdom tooth") << 7 << 18;
        QTest::newRow("lower right, first") << 8 << 41;
        QTest::newRow("lower right, wisdom tooth") << 15 << 48;
        QTest::newRow("upper left, first") << 16 << 21;
        QTest::newRow("upper left, third") << 18 << 23;
        QTest::newRow("lower left, first") << 24 << 31;
        QTest::newRow("lower left, wisdom tooth") << 31 << 38;
    }

    void fdiNumbers()
    {
        QFETCH(int, tooth);
        QFETCH(int, number);
        QCOMPARE(fdiNumber(tooth), number);
        QCOMPARE(fdiNumber(tooth) % 10, positionOf(tooth));
    }

    // Every tooth has a number of its own, from 11 to 48 without 9s and 0s.
    void fdiNumbersAreDistinct()
    {
        QSet<int> numbers;
        for (int tooth = 0; tooth < ToothCount; ++tooth) {
            const int number = fdiNumber(tooth);
            QVERIFY(number / 10 >= 1 && number / 10 <= 4);
            QVERIFY(number % 10 >= 1 && number % 10 <= 8);
            numbers.insert(number);
        }
        QCOMPARE(numbers.size(), ToothCount);
    }

    void binding()
    {
        QWidget form;
        auto make = [&](QWidget *parent, int tag, const QString &caption, bool setTag = true) {
            auto *label = new AutoSizeLabel(parent);
            if (setTag)
                label->setProperty("tag", tag);
            label->setText(caption);
            return label;
        };
        QWidget *panel = new QWidget(&form);
        AutoSizeLabel *untagged = make(&form, 0, QStringLiteral("1"), false);
        AutoSizeLabel *nested = make(panel, 18, QStringLiteral("0"));
        AutoSizeLabel *first = make(&form, 5, QStringLiteral("2"));
        AutoSizeLabel *replacing = make(&form, 5, QStringLiteral(" 2"));
        make(&form, -1, QStringLiteral("0"));     // a caption label, not a cell
        make(&form, 32, QStringLiteral("0"));     // beyond the last tooth
        make(&form, -2, QStringLiteral("0"));
        make(&form, 3, QStringLiteral("3"));      // beyond the last row
        auto *derived = new DerivedLabel(&form);
        derived->setProperty("tag", 9);
        derived->setText(QStringLiteral("1"));
        auto *plain = new QLabel(QStringLiteral("1"), &form);
        plain->setProperty("tag", 10);

        CellTable<AutoSizeLabel> table{};
        bindCells(&form, table);

        QCOMPARE(table[cellIndex(0, 1)], untagged);
        QCOMPARE(table[cellIndex(18, 0)], nested);
        QCOMPARE(table[cellIndex(5, 2)], replacing);
        QVERIFY(first != replacing);
        QCOMPARE(table[cellIndex(9, 1)], nullptr);
        QCOMPARE(table[cellIndex(10, 1)], nullptr);
        const int bound = int(std::count_if(table.begin(), table.end(), [](AutoSizeLabel *l) { return l != nullptr; }));
        QCOMPARE(bound, 3);
    }

    // The codes are compared character by character: the grey crown starts with a Latin K.
    void commandTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("row");
        const QList<std::pair<QString, int>> expected = {
            {u16(u"\u0041"), 0},       {u16(u"\u0042"), 0},       {u16(u"\u0043"), 0},
            {u16(u"\u0421\u043A"), 0}, {u16(u"\u004B\u0441"), 0}, {u16(u"\u041A\u0436"), 0},
            {u16(u"\u0424"), 0},       {u16(u"\u041F\u043B"), 0}, {u16(u"\u041A\u0440"), 0},
            {u16(u"\u041E"), 0},       {u16(u"\u041F\u0431"), 1}, {u16(u"\u041A"), 2},
            {u16(u"\u041E\u0443"), 0},
        };
        for (int i = 0; i < int(expected.size()); ++i)
            QTest::newRow(markCommands()[i].id) << i << expected[i].first << expected[i].second;
    }

    void commandTable()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(int, row);
        const MarkCommand &command = markCommands()[index];
        QCOMPARE(command.code.toString(), code);
        QCOMPARE(command.row, row);
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty takes the code") << "" << "A" << "A";
        QTest::newRow("same code empties") << "A" << "A" << "";
        QTest::newRow("other code is replaced") << "Кр" << "A" << "A";
        QTest::newRow("case matters") << "a" << "A" << "A";
        QTest::newRow("cyrillic look-alike is replaced") << u16(u"\u041A\u0441") << u16(u"\u004B\u0441") << u16(u"\u004B\u0441");
        QTest::newRow("typed text is replaced") << "A " << "A" << "A";
    }

    void toggle()
    {
        QFETCH(QString, current);
        QFETCH(QString, code);
        QFETCH(QString, after);
        QCOMPARE(toggledMark(current, code), after);
    }
};

QTEST_MAIN(TestChartModel)
#include "tst_chartmodel.moc"
