#include <QtTest>

#include <cmath>

#include "agecheck.h"
#include "casetext.h"
#include "comparetesting.h"

using namespace compare;
using namespace comparetesting;

Q_DECLARE_METATYPE(compare::AgeCheck)

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QDate dateOf(const QString &text)
{
    return text.isEmpty() ? QDate() : *chart::parseDateText(text);
}

// The missing person: a date of birth ("01.06.1970"), a year only ("1970") or nothing.
chart::ChartRecord person(const QString &born, const QString &missing, const QString &recorded = {})
{
    chart::ChartRecord record = chartOf(chart::ChartKind::AnteMortem, {});
    if (born.size() == 4)
        record.details.birthYear = born.toInt();
    else
        record.details.birthDate = dateOf(born);
    record.details.missingOn = dateOf(missing);
    record.details.sourceDate = dateOf(recorded);
    return record;
}

// The remains. Their marks give the estimate: none at all 38.78 years, A on every
// tooth 20, every tooth but the wisdom teeth "нет сведений" none. The age field holds a
// typed age that must not count.
chart::ChartRecord remains(const QString &marks, const QString &examined)
{
    chart::ChartRecord record = chartOf(chart::ChartKind::PostMortem, {});
    if (marks == u"A") {
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
            record.cells[chart::cellIndex(tooth, chart::StatusRow)] = QStringLiteral("A");
    } else if (marks == u"?") {
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
            if (chart::positionOf(tooth) != 8)
                record.unknownTeeth.set(tooth);
    }
    record.age = QStringLiteral("90");
    record.details.examinedOn = dateOf(examined);
    return record;
}

} // namespace

// The age the remains' marks give against the ages the missing person can have had:
// at least on the day they went missing, at most on the day the remains were examined,
// widened by the margin.
class TestAgeCheck : public QObject
{
    Q_OBJECT

private slots:
    void estimate()
    {
        QCOMPARE(estimateFromMarks(remains(QString(), QString())).value_or(0.0), 38.78);
        QCOMPARE(ageFacts(remains(QStringLiteral("A"), QString())).estimate, 20.0);
        QVERIFY(!estimateFromMarks(remains(QStringLiteral("?"), QString())));
        // A wisdom tooth alone, which the estimate does not read, gives none either.
        QVERIFY(!ageFacts(remains(QStringLiteral("?"), QString())).hasEstimate);
    }

    void check_data()
    {
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("examined");
        QTest::addColumn<double>("margin");
        QTest::addColumn<AgeCheck>("check");
        const QString none;
        const double margin = DefaultAgeMarginYears;
        // With the estimate 38.78 and the margin 15, the person agrees when they were at
        // most 53.78 years old when missing and at least 23.78 when the remains were found.
        QTest::newRow("dates well inside") << "01.01.1970" << "01.01.2000" << none << none << "01.01.2010" << margin
                                           << AgeCheck::Agrees;
        QTest::newRow("53.67 when missing") << "01.01.1940" << "01.09.1993" << none << none << "01.01.2000" << margin
                                            << AgeCheck::Agrees;
        QTest::newRow("53.92 when missing") << "01.01.1940" << "01.12.1993" << none << none << "01.01.2000" << margin
                                            << AgeCheck::Disagrees;
        QTest::newRow("23.67 when examined") << "01.01.2000" << "01.01.2020" << none << none << "01.09.2023" << margin
                                             << AgeCheck::Disagrees;
        QTest::newRow("23.92 when examined") << "01.01.2000" << "01.01.2020" << none << none << "01.12.2023" << margin
                                             << AgeCheck::Agrees;
        // A year of birth alone: the youngest they can have been when missing (born on
        // 31 December), the oldest when examined (born on 1 January).
        QTest::newRow("born 1940, at least 53.75 when missing")
            << "1940" << "01.10.1994" << none << none << "01.01.2000" << margin << AgeCheck::Agrees;
        QTest::newRow("born 01.01.1940, 54.75 when missing")
            << "01.01.1940" << "01.10.1994" << none << none << "01.01.2000" << margin << AgeCheck::Disagrees;
        QTest::newRow("born 1940, at least 53.84 when missing")
            << "1940" << "01.11.1994" << none << none << "01.01.2000" << margin << AgeCheck::Disagrees;
        QTest::newRow("born 2000, at most 23.92 when examined")
            << "2000" << "01.01.2020" << none << none << "01.12.2023" << margin << AgeCheck::Agrees;
        QTest::newRow("born 31.12.2000, 22.92 when examined")
            << "31.12.2000" << "01.01.2020" << none << none << "01.12.2023" << margin << AgeCheck::Disagrees;
        // What is not known.
        QTest::newRow("no birth data") << none << "01.01.2000" << none << none << "01.01.2010" << margin
                                       << AgeCheck::Unknown;
        QTest::newRow("no estimate") << "01.01.1970" << "01.01.2000" << none << "?" << "01.01.2010" << margin
                                     << AgeCheck::Unknown;
        QTest::newRow("not examined on a known day: no upper bound")
            << "01.01.2000" << "01.01.2005" << none << none << none << margin << AgeCheck::Agrees;
        QTest::newRow("examined when 10") << "01.01.2000" << "01.01.2005" << none << none << "01.01.2010" << margin
                                          << AgeCheck::Disagrees;
        QTest::newRow("no day missing: the record's day, at 56")
            << "01.01.1940" << none << "01.01.1996" << none << "01.01.2000" << margin << AgeCheck::Disagrees;
        QTest::newRow("no day missing nor recorded: no lower bound")
            << "01.01.1940" << none << none << none << "01.01.2000" << margin << AgeCheck::Agrees;
        QTest::newRow("examined before going missing")
            << "01.01.1970" << "01.01.2015" << none << none << "01.01.2010" << margin << AgeCheck::Disagrees;
        // The margin: 49 when missing, the estimate 20.
        QTest::newRow("margin 15") << "01.01.1970" << "01.01.2019" << none << "A" << "01.01.2020" << margin
                                   << AgeCheck::Disagrees;
        QTest::newRow("margin 30") << "01.01.1970" << "01.01.2019" << none << "A" << "01.01.2020" << 30.0
                                   << AgeCheck::Agrees;
    }

    void check()
    {
        QFETCH(QString, born);
        QFETCH(QString, missing);
        QFETCH(QString, recorded);
        QFETCH(QString, marks);
        QFETCH(QString, examined);
        QFETCH(double, margin);
        QFETCH(AgeCheck, check);
        const AgeCheck checked =
            checkAge(ageFacts(person(born, missing, recorded)), ageFacts(remains(marks, examined)), margin);
        QVERIFY2(checked == check, qPrintable(ageCheckName(checked)));
    }

    // The ages the explanation shows, in years of 365.2425 days.
    void possibleAgesInYears()
    {
        const auto range = possibleAges(ageFacts(person(QStringLiteral("1940"), u16(u"01.10.1994"))),
                                        ageFacts(remains(QString(), u16(u"01.10.2000"))));
        QVERIFY(range);
        QVERIFY2(std::abs(range->least - 53.7506) < 1e-4, qPrintable(QString::number(range->least)));
        QVERIFY2(std::abs(range->most - 60.7514) < 1e-4, qPrintable(QString::number(range->most)));
        const auto open = possibleAges(ageFacts(person(u16(u"01.01.1970"), QString())), ageFacts(remains(QString(), QString())));
        QVERIFY(open);
        QCOMPARE(open->least, 0.0);
        QVERIFY(std::isinf(open->most));
        QVERIFY(!possibleAges(ageFacts(person(QString(), u16(u"01.10.1994"))), ageFacts(remains(QString(), QString()))));
    }
};

QTEST_APPLESS_MAIN(TestAgeCheck)
#include "tst_agecheck.moc"
