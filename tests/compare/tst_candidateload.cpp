#include <QtTest>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "candidateload.h"
#include "comparetesting.h"

using namespace compare;
using namespace comparetesting;

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// The candidates read from a register on a real SQLite file: the charts of the kind
// asked for, each in its latest version, with what the list shows of them.
class TestCandidateLoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void latestOfTheKind()
    {
        chartregister::ChartRegister reg;
        chartregister::Connection connection;
        connection.filePath = m_dir.filePath(QStringLiteral("candidates.sqlite"));
        const chartregister::Result opened = reg.open(connection);
        QVERIFY2(opened.ok(), qPrintable(opened.message));

        chart::ChartRecord person = chartOf(chart::ChartKind::AnteMortem, {{36, u16(u"Пб")}});
        person.details.caseNumber = QStringLiteral("A-1");
        person.details.surname = u16(u"Иванов");
        person.details.givenName = u16(u"Иван");
        person.details.birthYear = 1970;
        person.details.missingOn = QDate(2020, 5, 1);
        chart::ChartRecord remains = chartOf(chart::ChartKind::PostMortem, {{36, u16(u"Кж")}});
        remains.details.caseNumber = QStringLiteral("P-1");
        chart::ChartRecord other = chartOf(chart::ChartKind::AnteMortem, {{18, u16(u"?")}});
        other.details.caseNumber = QStringLiteral("A-2");
        const chartregister::SaveResult first = reg.saveNewChart(person);
        QVERIFY2(first.ok(), qPrintable(first.message));
        QVERIFY(reg.saveNewChart(remains).ok());
        const chartregister::SaveResult second = reg.saveNewChart(other);
        QVERIFY2(second.ok(), qPrintable(second.message));
        chart::ChartRecord crowned = person;
        setTooth(crowned, 36, u16(u"Кж"));
        QVERIFY(reg.saveVersion(first.chartId, 1, crowned).ok());

        const CandidateLoad load = loadCandidates(reg, chart::ChartKind::AnteMortem);
        QVERIFY2(load.ok(), qPrintable(load.message));
        const CandidateSet &set = load.candidates;
        QCOMPARE(set.kind(), chart::ChartKind::AnteMortem);
        QCOMPARE(set.size(), 2);
        QCOMPARE(set.info(0).chartId, first.chartId);
        QCOMPARE(set.info(0).version, 2);
        QCOMPARE(set.info(0).caseNumber, QStringLiteral("A-1"));
        QCOMPARE(set.info(0).personName, u16(u"Иванов Иван"));
        QCOMPARE(set.states(0)[toothNumbered(36)], ToothState::YellowCrown);
        QCOMPARE(set.age(0).bornFrom, qint32(QDate(1970, 1, 1).toJulianDay()));
        QCOMPARE(set.age(0).bornTo, qint32(QDate(1970, 12, 31).toJulianDay()));
        QCOMPARE(set.age(0).aliveOn, qint32(QDate(2020, 5, 1).toJulianDay()));
        QCOMPARE(set.info(1).chartId, second.chartId);
        QCOMPARE(set.info(1).version, 1);
        QCOMPARE(set.states(1)[toothNumbered(18)], ToothState::Unknown);
        QCOMPARE(set.states(1)[toothNumbered(36)], ToothState::Sound);

        const CandidateLoad found = loadCandidates(reg, chart::ChartKind::PostMortem);
        QVERIFY2(found.ok(), qPrintable(found.message));
        QCOMPARE(found.candidates.size(), 1);
        QCOMPARE(found.candidates.info(0).caseNumber, QStringLiteral("P-1"));
        QCOMPARE(found.candidates.kind(), chart::ChartKind::PostMortem);
    }

    // A damaged record fails the whole search, which never leaves a chart out unnoticed.
    void damagedRecord()
    {
        const QString file = m_dir.filePath(QStringLiteral("damaged.sqlite"));
        {
            chartregister::ChartRegister reg;
            chartregister::Connection connection;
            connection.filePath = file;
            QVERIFY(reg.open(connection).ok());
            chart::ChartRecord person = chartOf(chart::ChartKind::AnteMortem, {});
            person.details.caseNumber = QStringLiteral("A-1");
            QVERIFY(reg.saveNewChart(person).ok());
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("DROP TRIGGER chart_versions_kept_on_update")));
            QVERIFY(query.exec(QStringLiteral("UPDATE chart_versions SET teeth = 'broken'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));

        chartregister::ChartRegister reg;
        chartregister::Connection connection;
        connection.filePath = file;
        QVERIFY(reg.open(connection).ok());
        const CandidateLoad load = loadCandidates(reg, chart::ChartKind::AnteMortem);
        QCOMPARE(load.error, chartregister::Error::BadRecord);
        QVERIFY2(load.message.contains(u16(u"повреждена")), qPrintable(load.message));
        QCOMPARE(load.candidates.size(), 0);
    }

    void registerNotOpen()
    {
        chartregister::ChartRegister reg;
        const CandidateLoad load = loadCandidates(reg, chart::ChartKind::PostMortem);
        QCOMPARE(load.error, chartregister::Error::NotOpen);
        QVERIFY(!load.message.isEmpty());
    }
};

QTEST_MAIN(TestCandidateLoad)
#include "tst_candidateload.moc"
