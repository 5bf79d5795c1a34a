#include <QtTest>

#include "testsupport.h"

#include "casedetails.h"
#include "casetext.h"

using testsupport::u16;
using namespace chart;

Q_DECLARE_METATYPE(chart::CaseDetails)

namespace {

// Details as an expert fills them in for a missing person; nothing wrong with them.
CaseDetails anteMortem()
{
    CaseDetails details;
    details.kind = ChartKind::AnteMortem;
    details.caseNumber = u16(u"12-345/2026");
    details.appendixNumber = QStringLiteral("2");
    details.conclusionNumber = u16(u"345 «А»");
    details.surname = u16(u"Иванов");
    details.givenName = u16(u"Иван");
    details.patronymic = u16(u"Иванович");
    details.birthDate = QDate(1971, 3, 8);
    details.birthYear = 1971;
    details.missingOn = QDate(2026, 11, 30);
    details.source = u16(u"Стоматологическая поликлиника №3");
    details.sourceDate = QDate(2019, 5, 14);
    details.notes = u16(u"Со слов жены:\n\tкоронка на 36.");
    return details;
}

} // namespace

// The case details as people read and type them, and the rules they keep.
class TestCaseText : public QObject
{
    Q_OBJECT

private slots:
    void parseDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        QTest::newRow("two digits each") << "17.12.2026" << true << QDate(2026, 12, 17);
        QTest::newRow("one-digit day and month") << "7.2.2026" << true << QDate(2026, 2, 7);
        QTest::newRow("blanks around") << "  01.01.1990 " << true << QDate(1990, 1, 1);
        QTest::newRow("29 February of a leap year") << "29.02.2024" << true << QDate(2024, 2, 29);
        QTest::newRow("first year allowed") << "01.01.1800" << true << QDate(1800, 1, 1);
        QTest::newRow("last year allowed") << "31.12.2200" << true << QDate(2200, 12, 31);
        QTest::newRow("empty is no date") << "" << true << QDate();
        QTest::newRow("blanks only are no date") << "   " << true << QDate();
        QTest::newRow("29 February of another year") << "29.02.2026" << false << QDate();
        QTest::newRow("day 32") << "32.01.2026" << false << QDate();
        QTest::newRow("month 13") << "01.13.2026" << false << QDate();
        QTest::newRow("day 0") << "00.01.2026" << false << QDate();
        QTest::newRow("two-digit year") << "17.12.26" << false << QDate();
        QTest::newRow("five-digit year") << "17.12.20260" << false << QDate();
        QTest::newRow("year before 1800") << "31.12.1799" << false << QDate();
        QTest::newRow("year after 2200") << "01.01.2201" << false << QDate();
        QTest::newRow("ISO order") << "2026-12-17" << false << QDate();
        QTest::newRow("slashes") << "17/12/2026" << false << QDate();
        QTest::newRow("blank inside") << "17. 12.2026" << false << QDate();
        QTest::newRow("sign") << "+7.12.2026" << false << QDate();
        QTest::newRow("a fourth part") << "17.12.2026.1" << false << QDate();
        QTest::newRow("Arabic-Indic digits") << u16(u"\u0661\u0667.12.2026") << false << QDate();
        QTest::newRow("words") << u16(u"вчера") << false << QDate();
    }

    void parseDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        const std::optional<QDate> parsed = chart::parseDateText(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, date);
    }

    void dateText()
    {
        QCOMPARE(chart::dateText(QDate(2026, 2, 7)), QStringLiteral("07.02.2026"));
        QCOMPARE(chart::dateText(QDate(1800, 12, 31)), QStringLiteral("31.12.1800"));
        QCOMPARE(chart::dateText(QDate()), QString());
        // What is shown reads back as the same date.
        const QDate date(1999, 10, 1);
        QCOMPARE(chart::parseDateText(chart::dateText(date)), std::optional<QDate>(date));
    }

    void personName_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("patronymic");
        QTest::addColumn<QString>("name");
        QTest::newRow("all three") << u16(u"Иванов") << u16(u"Иван") << u16(u"Иванович") << u16(u"Иванов Иван Иванович");
        QTest::newRow("no patronymic") << u16(u"Смит") << u16(u"Джон") << QString() << u16(u"Смит Джон");
        QTest::newRow("surname only") << u16(u"Петрова") << QString() << QString() << u16(u"Петрова");
        QTest::newRow("given name only") << QString() << u16(u"Мария") << QString() << u16(u"Мария");
        QTest::newRow("blanks dropped") << u16(u" Иванов ") << u16(u"  ") << u16(u"Иванович\t") << u16(u"Иванов Иванович");
        QTest::newRow("none") << QString() << QString() << QString() << QString();
        QTest::newRow("double surname kept") << u16(u"Римский-Корсаков") << u16(u"Николай") << u16(u"Андреевич")
                                             << u16(u"Римский-Корсаков Николай Андреевич");
    }

    void personName()
    {
        QFETCH(QString, surname);
        QFETCH(QString, givenName);
        QFETCH(QString, patronymic);
        QFETCH(QString, name);
        CaseDetails details;
        details.surname = surname;
        details.givenName = givenName;
        details.patronymic = patronymic;
        QCOMPARE(chart::personName(details), name);
    }

    void kindName()
    {
        QCOMPARE(chart::kindName(ChartKind::PostMortem), u16(u"Посмертная карта"));
        QCOMPARE(chart::kindName(ChartKind::AnteMortem), u16(u"Прижизненная карта"));
    }

    void isEmpty()
    {
        QVERIFY(CaseDetails().isEmpty());
        CaseDetails details;
        details.kind = ChartKind::AnteMortem;
        QVERIFY(!details.isEmpty());
        details = CaseDetails();
        details.birthYear = 1970;
        QVERIFY(!details.isEmpty());
        details = CaseDetails();
        details.sourceDate = QDate(2020, 1, 1);
        QVERIFY(!details.isEmpty());
        details = CaseDetails();
        details.notes = QStringLiteral(" ");
        QVERIFY(!details.isEmpty());
    }

    void checkCaseDetails_data()
    {
        QTest::addColumn<CaseDetails>("details");
        QTest::addColumn<QString>("mentions"); // empty: nothing is wrong

        QTest::newRow("none") << CaseDetails() << QString();
        QTest::newRow("a missing person") << anteMortem() << QString();
        CaseDetails d = anteMortem();
        d.caseNumber = QString(MaxCaseTextLength, u'9');
        QTest::newRow("case number at its limit") << d << QString();
        d.caseNumber += u'9';
        QTest::newRow("case number too long") << d << u16(u"номер дела");
        d = anteMortem();
        d.surname = QString(MaxCaseTextLength + 1, u'ж');
        QTest::newRow("surname too long") << d << u16(u"фамилия");
        d = anteMortem();
        d.notes = QString(MaxCaseNotesLength, u'ж');
        QTest::newRow("notes at their limit") << d << QString();
        d.notes += u'ж';
        QTest::newRow("notes too long") << d << u16(u"примечания");
        d = anteMortem();
        d.conclusionNumber = QStringLiteral("345\n346");
        QTest::newRow("line break in a number") << d << u16(u"номер заключения");
        d = anteMortem();
        d.source = QStringLiteral("\tклиника");
        QTest::newRow("tab in the source") << d << u16(u"источник сведений");
        d = anteMortem();
        d.givenName = QString(QChar(0x7f));
        QTest::newRow("DEL in the given name") << d << u16(u"имя");
        d = anteMortem();
        d.missingOn = QDate(1799, 12, 31);
        QTest::newRow("date before 1800") << d << u16(u"дата пропажи");
        d = anteMortem();
        d.sourceDate = QDate(2201, 1, 1);
        QTest::newRow("date after 2200") << d << u16(u"дата записи");
        d = CaseDetails();
        d.examinedOn = QDate(1800, 1, 1);
        QTest::newRow("examined in 1800") << d << QString();
        d = anteMortem();
        d.birthDate = QDate();
        d.birthYear = 1799;
        QTest::newRow("year of birth before 1800") << d << u16(u"год рождения");
        d.birthYear = 2201;
        QTest::newRow("year of birth after 2200") << d << u16(u"год рождения");
        d.birthYear = -1971;
        QTest::newRow("year of birth negative") << d << u16(u"год рождения");
        d.birthYear = 1971;
        QTest::newRow("only the year of birth") << d << QString();
        d = anteMortem();
        d.birthYear = 1972;
        QTest::newRow("year and date of birth disagree") << d << u16(u"08.03.1971");
        d = anteMortem();
        d.birthYear = 0;
        QTest::newRow("only the date of birth") << d << QString();
        d = anteMortem();
        d.birthDate = QDate(2026, 12, 1);
        d.birthYear = 2026;
        QTest::newRow("born after going missing") << d << u16(u"позже даты пропажи");
        d.birthDate = d.missingOn;
        QTest::newRow("born the day of going missing") << d << QString();
    }

    // A problem is told in the person's words, naming the field; only the first is told.
    void checkCaseDetails()
    {
        QFETCH(CaseDetails, details);
        QFETCH(QString, mentions);
        const QString problem = chart::checkCaseDetails(details);
        if (mentions.isEmpty()) {
            QCOMPARE(problem, QString());
            return;
        }
        QVERIFY2(problem.contains(mentions), qPrintable(problem));
        // No field names from the file or the code.
        QVERIFY2(!problem.contains(QLatin1Char('_')) && !problem.contains(QLatin1String("Number")), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestCaseText)
#include "tst_casetext.moc"
