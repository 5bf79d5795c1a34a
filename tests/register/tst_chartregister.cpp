#include <QtTest>

#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include "casetext.h"
#include "chartregister.h"
#include "fulldisk.h"
#include "permissions.h"
#include "registerrecord.h"
#include "registertesting.h"

using namespace chartregister;
using namespace registertesting;
using Engine = Connection::Engine;
using testsupport::FullDisk;

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const char *engineName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Adds a row for each engine; the caller adds the rest of its values.
template <typename AddValues>
void forBothEngines(const char *what, AddValues addValues)
{
    for (const Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTestData &row = QTest::addRow("%s: %s", engineName(engine), what) << engine;
        addValues(row);
    }
}

// The chart's tooth index of an FDI number.
int toothNumbered(int fdi)
{
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (chart::fdiNumber(tooth) == fdi)
            return tooth;
    return -1;
}

// A message for the person, not for a programmer: none of the database's own words.
bool isPlain(const QString &message)
{
    for (const char *word : {"FATAL", "ERROR", "failed", "QPSQL", "QSQLITE", "Unable", "SQLSTATE", "connection to server"})
        if (message.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

// The register on a SQLite file and on a PostgreSQL server (the cluster the test
// command starts): what is saved comes back field for field, a case number stands
// once, a version saved over another's is refused with who and when, a file or a
// database that is no register (or a newer one) is left alone, a damaged record is
// refused, and a full disk loses nothing.
class TestChartRegister : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // Where one test keeps its register: a new SQLite file, or the cluster's register
    // emptied; two logins to it (one OS user twice for SQLite) and the test's own
    // connection.
    struct Place {
        Connection first;
        Connection second;
        QString firstUser;
        QString secondUser;
        std::optional<RawDatabase> raw;
        QString whyNot;
    };

    Place place(Engine engine)
    {
        Place place;
        if (engine == Engine::SQLite) {
            place.first.engine = Engine::SQLite;
            place.first.filePath = m_dir.filePath(QStringLiteral("register-%1.sqlite").arg(++m_files));
            place.second = place.first;
            place.firstUser = place.secondUser = osUser();
            place.raw.emplace(RawDatabase::sqlite(place.first.filePath));
            return place;
        }
        const Cluster cluster = Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &place.whyNot);
        if (!cluster.isValid())
            return place;
        place.first = cluster.login(QStringLiteral("expert1"));
        place.second = cluster.login(QStringLiteral("expert2"));
        place.firstUser = QStringLiteral("expert1");
        place.secondUser = QStringLiteral("expert2");
        place.raw.emplace(RawDatabase::superuser(cluster));
        if (!place.raw->isOpen())
            place.whyNot = QStringLiteral("the cluster's superuser cannot connect: ") + place.raw->openError();
        else if (!place.raw->exec(QStringLiteral("TRUNCATE chart_versions, charts RESTART IDENTITY"))
                 || !place.raw->exec(QStringLiteral("UPDATE register_info SET value = '1' WHERE name = 'schema'")))
            place.whyNot = QStringLiteral("the register could not be emptied: ") + place.raw->lastError();
        return place;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every register's connection goes when it is closed or destroyed.
    void cleanup()
    {
        for (const QString &name : QSqlDatabase::connectionNames())
            QVERIFY2(!name.startsWith(QStringLiteral("quarnelis-register")), qPrintable(name + QStringLiteral(" left behind")));
    }

    void roundTrip_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<chart::ChartRecord>("record");
        forBothEngines("every field at its limit", [](QTestData &row) { row << recordAtLimits(); });
        forBothEngines("a post-mortem chart with nothing but its case number", [](QTestData &row) {
            chart::ChartRecord record;
            record.details.caseNumber = QStringLiteral("1");
            row << record;
        });
        forBothEngines("nothing known of any tooth", [](QTestData &row) {
            chart::ChartRecord record = smallRecord(QStringLiteral("7/2026"));
            record.cells = {};
            record.unknownTeeth.set();
            row << record;
        });
    }

    // Saved, listed, loaded and saved again: every field comes back as it was, in the
    // same register and in a register opened anew, each version as it was saved.
    void roundTrip()
    {
        QFETCH(Engine, engine);
        QFETCH(chart::ChartRecord, record);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));

        ChartRegister reg;
        const Result opened = reg.open(place.first);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        QVERIFY(reg.isOpen());
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
        const SaveResult first = reg.saveNewChart(record);
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);
        QVERIFY2(first.ok(), qPrintable(first.message));
        QVERIFY(first.chartId > 0);
        QCOMPARE(first.saved.version, 1);
        QCOMPARE(first.saved.savedBy, place.firstUser);
        QCOMPARE(first.saved.osUser, osUser());
        QVERIFY2(first.saved.savedAt >= before && first.saved.savedAt <= after, qPrintable(first.saved.savedAt.toString(Qt::ISODateWithMs)));
        QCOMPARE(first.saved.savedAt, place.raw->savedAt(first.chartId, 1));

        chart::ChartRecord changed = record;
        changed.unknownTeeth.reset(0);
        changed.cells[chart::cellIndex(0, chart::StatusRow)] = u16(u"Оу");
        changed.age = QStringLiteral("41");
        changed.details.notes = u16(u"осмотрен повторно");
        const SaveResult second = reg.saveVersion(first.chartId, 1, changed);
        QVERIFY2(second.ok(), qPrintable(second.message));
        QCOMPARE(second.chartId, first.chartId);
        QCOMPARE(second.saved.version, 2);

        ChartRegister reopened;
        const Result openedAgain = reopened.open(place.second);
        QVERIFY2(openedAgain.ok(), qPrintable(openedAgain.message));
        for (ChartRegister *where : {&reg, &reopened}) {
            const LoadResult latest = where->loadChart(first.chartId);
            QVERIFY2(latest.ok(), qPrintable(latest.message));
            QCOMPARE(latest.chartId, first.chartId);
            QVERIFY(latest.record == changed);
            QCOMPARE(latest.version, second.saved);
            const LoadResult earlier = where->loadChart(first.chartId, 1);
            QVERIFY2(earlier.ok(), qPrintable(earlier.message));
            QVERIFY(earlier.record == record);
            QCOMPARE(earlier.version, first.saved);

            const HistoryResult history = where->history(first.chartId);
            QVERIFY2(history.ok(), qPrintable(history.message));
            QCOMPARE(history.versions, (QList<VersionInfo>{first.saved, second.saved}));
        }

        const ListResult list = reopened.listCharts();
        QVERIFY2(list.ok(), qPrintable(list.message));
        QCOMPARE(list.charts.size(), 1);
        const ChartSummary &summary = list.charts.first();
        QCOMPARE(summary.id, first.chartId);
        QCOMPARE(summary.kind, record.details.kind);
        QCOMPARE(summary.caseNumber, record.details.caseNumber);
        QStringList names;
        for (const QString &part : {changed.details.surname, changed.details.givenName, changed.details.patronymic})
            if (!part.trimmed().isEmpty())
                names.append(part.trimmed());
        QCOMPARE(summary.personName, names.join(u' '));
        QCOMPARE(summary.date, record.details.kind == chart::ChartKind::AnteMortem ? record.details.missingOn
                                                                                     : record.details.examinedOn);
        QCOMPARE(summary.expert, changed.expert);
        QCOMPARE(summary.latestVersion, 2);
        QCOMPARE(summary.savedBy, place.firstUser);
        QCOMPARE(summary.savedAt, second.saved.savedAt);
    }

    void latestChartsOfAKind_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("two kinds, one chart of two versions", [](QTestData &) {});
    }

    // What a search reads: every chart of one kind, in its latest version only, by id,
    // each as loadChart() gives it.
    void latestChartsOfAKind()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        chart::ChartRecord firstPerson = recordAtLimits();
        chart::ChartRecord remains = smallRecord(QStringLiteral("2"));
        chart::ChartRecord secondPerson = smallRecord(QStringLiteral("3"));
        secondPerson.details.kind = chart::ChartKind::AnteMortem;
        secondPerson.details.surname = u16(u"Петров");
        const SaveResult first = reg.saveNewChart(firstPerson);
        QVERIFY2(first.ok(), qPrintable(first.message));
        const SaveResult remainsSaved = reg.saveNewChart(remains);
        QVERIFY2(remainsSaved.ok(), qPrintable(remainsSaved.message));
        const SaveResult second = reg.saveNewChart(secondPerson);
        QVERIFY2(second.ok(), qPrintable(second.message));
        chart::ChartRecord firstChanged = firstPerson;
        firstChanged.cells[chart::cellIndex(3, chart::StatusRow)] = u16(u"Кж");
        const SaveResult newer = reg.saveVersion(first.chartId, 1, firstChanged);
        QVERIFY2(newer.ok(), qPrintable(newer.message));

        QList<LoadResult> read;
        const Result done = reg.readLatestCharts(chart::ChartKind::AnteMortem, [&read](const LoadResult &chart) { read.append(chart); });
        QVERIFY2(done.ok(), qPrintable(done.message));
        QCOMPARE(read.size(), 2);
        // What a search reads of a chart; the rest comes empty.
        const auto searched = [](const chart::ChartRecord &record) {
            chart::ChartRecord part;
            part.cells = record.cells;
            part.unknownTeeth = record.unknownTeeth;
            const chart::CaseDetails &from = record.details;
            chart::CaseDetails &to = part.details;
            to.kind = from.kind;
            to.caseNumber = from.caseNumber;
            to.examinedOn = from.examinedOn;
            to.surname = from.surname;
            to.givenName = from.givenName;
            to.patronymic = from.patronymic;
            to.birthDate = from.birthDate;
            to.birthYear = from.birthYear;
            to.missingOn = from.missingOn;
            to.sourceDate = from.sourceDate;
            return part;
        };
        for (int i = 0; i < 2; ++i) {
            const LoadResult loaded = reg.loadChart(i == 0 ? first.chartId : second.chartId);
            QVERIFY2(loaded.ok(), qPrintable(loaded.message));
            QCOMPARE(read[i].chartId, loaded.chartId);
            QCOMPARE(read[i].version.version, loaded.version.version);
            QVERIFY(read[i].record == searched(loaded.record));
        }
        QVERIFY(read[0].record == searched(firstChanged));
        QCOMPARE(read[0].version.version, 2);
        QVERIFY(read[1].record == searched(secondPerson));

        QList<qint64> postMortem;
        QVERIFY(reg.readLatestCharts(chart::ChartKind::PostMortem, [&postMortem](const LoadResult &chart) {
                       postMortem.append(chart.chartId);
                   }).ok());
        QCOMPARE(postMortem, (QList<qint64>{remainsSaved.chartId}));
    }

    void storedForm_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("teeth and dates as an administrator reads them", [](QTestData &) {});
    }

    // The columns as the administrator's tools show them: the teeth in FDI order, a tooth
    // of which nothing is known as "?", dates as dates, a year not known as nothing.
    void storedForm()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        chart::ChartRecord record;
        record.details.caseNumber = QStringLiteral("12-345");
        record.details.examinedOn = QDate(2026, 12, 17);
        record.cells[chart::cellIndex(toothNumbered(11), chart::StatusRow)] = QStringLiteral("A");
        record.cells[chart::cellIndex(toothNumbered(11), chart::FillingRow)] = u16(u"Пб");
        record.cells[chart::cellIndex(toothNumbered(11), chart::CariesRow)] = u16(u"К");
        record.cells[chart::cellIndex(toothNumbered(48), chart::CariesRow)] = u16(u"К");
        record.cells[chart::cellIndex(toothNumbered(38), chart::StatusRow)] = u16(u"K\u0441");
        record.unknownTeeth.set(toothNumbered(21));

        ChartRegister reg;
        const Result opened = reg.open(place.first);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        const SaveResult saved = reg.saveNewChart(record);
        QVERIFY2(saved.ok(), qPrintable(saved.message));

        QStringList teeth(32, QStringLiteral(",,"));
        teeth[0] = u16(u"A,Пб,К");  // 11
        teeth[8] = QStringLiteral("?"); // 21
        teeth[23] = u16(u"K\u0441,,"); // 38
        teeth[31] = u16(u",,К");    // 48
        const QString examined = place.raw->isServer() ? QStringLiteral("to_char(examined_on, 'YYYY-MM-DD')")
                                                       : QStringLiteral("examined_on");
        const QList<QVariantList> rows = place.raw->rows(
            QStringLiteral("SELECT c.kind, c.case_number, v.teeth, %1, v.birth_year IS NULL, v.surname "
                           "FROM charts c JOIN chart_versions v ON v.chart_id = c.id").arg(examined));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("postmortem"));
        QCOMPARE(rows[0][1].toString(), QStringLiteral("12-345"));
        QCOMPARE(rows[0][2].toString(), teeth.join(u';'));
        QCOMPARE(rows[0][3].toString(), QStringLiteral("2026-12-17"));
        QVERIFY(rows[0][4].toBool());
        QVERIFY(!rows[0][5].isNull());
        QCOMPARE(rows[0][5].toString(), QString());
    }

    void duplicateCase_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("the same case number for a chart of the same kind", [](QTestData &) {});
    }

    // A case number stands once for each kind of chart; the refusal names the chart that
    // has it, and who saved it.
    void duplicateCase()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister first;
        ChartRegister second;
        QVERIFY(first.open(place.first).ok());
        const Result opened = second.open(place.second);
        QVERIFY2(opened.ok(), qPrintable(opened.message));

        const SaveResult kept = first.saveNewChart(smallRecord(QStringLiteral("12-345"), QStringLiteral("40")));
        QVERIFY2(kept.ok(), qPrintable(kept.message));
        const SaveResult refused = second.saveNewChart(smallRecord(QStringLiteral("12-345"), QStringLiteral("55")));
        QCOMPARE(refused.error, Error::DuplicateCase);
        QCOMPARE(refused.existingChartId, kept.chartId);
        QVERIFY2(refused.message.startsWith(u16(u"Карта не сохранена в картотеку: ")), qPrintable(refused.message));
        for (const QString &part : {u16(u"посмертная карта по делу «12-345»"), u16(u"карта № %1").arg(kept.chartId),
                                    u16(u"«%1»").arg(place.firstUser), momentText(place.raw->savedAt(kept.chartId, 1))})
            QVERIFY2(refused.message.contains(part), qPrintable(refused.message + QStringLiteral(" lacks ") + part));
        QVERIFY(isPlain(refused.message));

        // The same number for the other kind of chart is another case.
        chart::ChartRecord anteMortem = smallRecord(QStringLiteral("12-345"));
        anteMortem.details.kind = chart::ChartKind::AnteMortem;
        const SaveResult other = second.saveNewChart(anteMortem);
        QVERIFY2(other.ok(), qPrintable(other.message));
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM charts")).toInt(), 2);
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 2);
        const LoadResult loaded = first.loadChart(kept.chartId);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.record.age, QStringLiteral("40"));
    }

    void lostUpdate_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("two registers open on one chart", [](QTestData &) {});
    }

    // Two experts open version 1; the first saves version 2; the second's save, based on
    // version 1, is refused with who saved version 2 and when, and saves nothing. Opened
    // again, the second saves on top of version 2.
    void lostUpdate()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister first;
        ChartRegister second;
        QVERIFY(first.open(place.first).ok());
        QVERIFY(second.open(place.second).ok());
        const SaveResult created = first.saveNewChart(smallRecord(QStringLiteral("77"), QStringLiteral("30")));
        QVERIFY2(created.ok(), qPrintable(created.message));
        const LoadResult seen = second.loadChart(created.chartId);
        QVERIFY2(seen.ok(), qPrintable(seen.message));
        QCOMPARE(seen.version.version, 1);

        const SaveResult firstSave = first.saveVersion(created.chartId, 1, smallRecord(QStringLiteral("77"), QStringLiteral("31")));
        QVERIFY2(firstSave.ok(), qPrintable(firstSave.message));
        const SaveResult lost = second.saveVersion(created.chartId, seen.version.version,
                                                   smallRecord(QStringLiteral("77"), QStringLiteral("32")));
        QCOMPARE(lost.error, Error::LostUpdate);
        QCOMPARE(lost.newer.version, 2);
        QCOMPARE(lost.newer.savedBy, place.firstUser);
        const QDateTime savedAt = place.raw->savedAt(created.chartId, 2);
        QCOMPARE(lost.newer.savedAt, savedAt);
        for (const QString &part : {u16(u"«%1»").arg(place.firstUser), momentText(savedAt), u16(u"версию 2")})
            QVERIFY2(lost.message.contains(part), qPrintable(lost.message + QStringLiteral(" lacks ") + part));
        QVERIFY(isPlain(lost.message));

        const HistoryResult history = first.history(created.chartId);
        QVERIFY2(history.ok(), qPrintable(history.message));
        QCOMPARE(history.versions.size(), 2);
        const LoadResult latest = second.loadChart(created.chartId);
        QVERIFY2(latest.ok(), qPrintable(latest.message));
        QCOMPARE(latest.record.age, QStringLiteral("31"));

        const SaveResult onTop = second.saveVersion(created.chartId, latest.version.version,
                                                    smallRecord(QStringLiteral("77"), QStringLiteral("32")));
        QVERIFY2(onTop.ok(), qPrintable(onTop.message));
        QCOMPARE(onTop.saved.version, 3);
        QCOMPARE(onTop.saved.savedBy, place.secondUser);
    }

    // Two saves of the same version at the same moment on a server: both find version 1
    // the latest, and the primary key lets only one in. The other waits for it, is
    // refused, and is told who saved.
    void simultaneousSavesOnServer()
    {
        Place place = this->place(Engine::PostgreSQL);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister first;
        QVERIFY(first.open(place.first).ok());
        const SaveResult created = first.saveNewChart(smallRecord(QStringLiteral("88")));
        QVERIFY2(created.ok(), qPrintable(created.message));

        // Version 2 added and not yet committed, as by another expert's save halfway through.
        QString whyNot;
        const Cluster cluster = Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &whyNot);
        RawDatabase other = RawDatabase::superuser(cluster);
        QVERIFY(other.isOpen());
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        QVERIFY2(other.exec(QStringLiteral("INSERT INTO chart_versions (chart_id, version, saved_by, os_user, teeth) "
                                           "VALUES (?, 2, 'expert1', 'other', ?)"),
                            {created.chartId, QStringList(32, QStringLiteral(",,")).join(u';')}),
                 qPrintable(other.lastError()));

        SaveResult racing;
        QThread *saver = QThread::create([&] {
            ChartRegister second;
            if (const Result opened = second.open(place.second); !opened.ok()) {
                racing.message = opened.message;
                return;
            }
            racing = second.saveVersion(created.chartId, 1, smallRecord(QStringLiteral("88"), QStringLiteral("50")));
        });
        saver->start();
        // The second save stands waiting on the key that the open transaction holds.
        RawDatabase watcher = RawDatabase::superuser(cluster);
        QTRY_VERIFY_WITH_TIMEOUT(watcher.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                                              "WHERE application_name = 'quarnelis' AND wait_event_type = 'Lock'"))
                                         .toInt()
                                     == 1,
                                 120000);
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        QVERIFY(saver->wait(QDeadlineTimer(120000)));
        delete saver;

        QCOMPARE(racing.error, Error::LostUpdate);
        QCOMPARE(racing.newer.version, 2);
        QCOMPARE(racing.newer.savedBy, QStringLiteral("expert1"));
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 2);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("a text") << QByteArray("Заключение эксперта\n") << QStringList();
        QTest::newRow("another program's database")
            << QByteArray() << QStringList{QStringLiteral("CREATE TABLE notes (text TEXT)"), QStringLiteral("PRAGMA application_id = 7")};
        QTest::newRow("a database of tables of its own")
            << QByteArray() << QStringList{QStringLiteral("CREATE TABLE charts (id INTEGER)")};
        QTest::newRow("our number without a version")
            << QByteArray() << QStringList{QStringLiteral("PRAGMA application_id = 1364348492")};
    }

    // A file that is not a register is refused and left byte for byte as it was.
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, statements);
        const QString fileName = m_dir.filePath(QStringLiteral("other-%1.db").arg(++m_files));
        if (statements.isEmpty()) {
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else {
            RawDatabase raw = RawDatabase::sqlite(fileName);
            for (const QString &sql : statements)
                QVERIFY2(raw.exec(sql), qPrintable(raw.lastError()));
        }
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        ChartRegister reg;
        Connection connection;
        connection.filePath = fileName;
        const Result refused = reg.open(connection);
        QCOMPARE(refused.error, Error::NotARegister);
        QVERIFY(!reg.isOpen());
        QVERIFY2(refused.message.startsWith(u16(u"Картотека не открыта: файл «%1» не является картотекой")
                                                .arg(QDir::toNativeSeparators(fileName))),
                 qPrintable(refused.message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        const ListResult list = reg.listCharts();
        QCOMPARE(list.error, Error::NotOpen);
    }

    // Made on first use, with its folders: our number, the rollback journal, the schema version.
    void fileMadeOnFirstUse()
    {
        const QString fileName = m_dir.filePath(QStringLiteral("new/folders/register.sqlite"));
        {
            ChartRegister reg;
            Connection connection;
            connection.filePath = fileName;
            const Result opened = reg.open(connection);
            QVERIFY2(opened.ok(), qPrintable(opened.message));
            QCOMPARE(reg.description(), u16(u"«%1»").arg(QDir::toNativeSeparators(fileName)));
        }
        QVERIFY(QFileInfo(fileName).isFile());
        RawDatabase raw = RawDatabase::sqlite(fileName);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA application_id")).toLongLong(), 0x51524E4C);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // Which rollback journal is each connection's own choice; the file says only that it
        // has no write-ahead log, which a connection of its default reports as "delete".
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        QCOMPARE(raw.value(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema'")).toString(), QStringLiteral("1"));
    }

    void fileClosedAfterEachCall_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *call : {"listCharts", "loadChart", "history", "readLatestCharts", "saveVersion"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }

    // A SQLite register is open only during a call, whichever call it is: a connection
    // kept open after it would go on without the file's locks once anything in the
    // process closed the file (see tst_registerlocks). Linux lists a process's open
    // files in /proc.
    void fileClosedAfterEachCall()
    {
#ifndef Q_OS_LINUX
        QSKIP("the open files are read from /proc/self/fd");
#else
        QFETCH(QString, call);
        Place place = this->place(Engine::SQLite);
        place.raw.reset(); // the test's own connection, which has the file open too
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult saved = reg.saveNewChart(smallRecord(QStringLiteral("1")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        const QString file = QFileInfo(place.first.filePath).canonicalFilePath();
        const auto heldOpen = [&file] {
            const QDir descriptors(QStringLiteral("/proc/self/fd"));
            for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (descriptor.symLinkTarget() == file)
                    return true;
            return false;
        };
        QVERIFY2(!heldOpen(), "the file is open after the new chart was saved");

        Result result;
        if (call == u"listCharts")
            result = reg.listCharts();
        else if (call == u"loadChart")
            result = reg.loadChart(saved.chartId);
        else if (call == u"history")
            result = reg.history(saved.chartId);
        else if (call == u"readLatestCharts")
            result = reg.readLatestCharts(chart::ChartKind::PostMortem, [](const LoadResult &) {});
        else
            result = reg.saveVersion(saved.chartId, 1, smallRecord(QStringLiteral("1"), QStringLiteral("41")));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY2(!heldOpen(), qPrintable(QStringLiteral("the file is open after %1()").arg(call)));
#endif
    }

    void fileOfTheLog_data()
    {
        QTest::addColumn<bool>("heldByAnother");
        QTest::newRow("no other program has it open") << false;
        QTest::newRow("another program has it open") << true;
    }

    // A register that an earlier version of the program kept with the write-ahead log:
    // turned to the rollback journal as soon as no other program has it open, and used
    // with the log meanwhile.
    void fileOfTheLog()
    {
        QFETCH(bool, heldByAnother);
        const QString fileName = m_dir.filePath(QStringLiteral("log-%1/register.sqlite").arg(heldByAnother));
        ChartRegister reg;
        Connection connection;
        connection.filePath = fileName;
        QVERIFY(reg.open(connection).ok());
        const SaveResult first = reg.saveNewChart(smallRecord(QStringLiteral("1")));
        QVERIFY2(first.ok(), qPrintable(first.message));
        std::optional<RawDatabase> other = RawDatabase::sqlite(fileName);
        QCOMPARE(other->value(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
        QCOMPARE(other->value(QStringLiteral("SELECT count(*) FROM charts")).toInt(), 1);
        if (!heldByAnother)
            other.reset();

        const SaveResult second = reg.saveVersion(first.chartId, 1, smallRecord(QStringLiteral("1"), QStringLiteral("41")));
        QVERIFY2(second.ok(), qPrintable(second.message));
        QCOMPARE(reg.loadChart(first.chartId).record.age, QStringLiteral("41"));
        other.reset();
        RawDatabase raw = RawDatabase::sqlite(fileName);
        QCOMPARE(raw.value(QStringLiteral("SELECT age FROM chart_versions WHERE version = 2")).toString(), QStringLiteral("41"));
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 heldByAnother ? QStringLiteral("wal") : QStringLiteral("delete"));
    }

    // What a server's rights forbid an expert, the file forbids any program: a version
    // is never changed nor removed, and none is skipped.
    void versionsKeptInFile()
    {
        Place place = this->place(Engine::SQLite);
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult saved = reg.saveNewChart(smallRecord(QStringLiteral("5")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        RawDatabase &raw = *place.raw;
        QVERIFY(!raw.exec(QStringLiteral("UPDATE chart_versions SET age = 'x'")));
        QVERIFY(!raw.exec(QStringLiteral("DELETE FROM chart_versions")));
        QVERIFY(!raw.exec(QStringLiteral("UPDATE charts SET case_number = '6'")));
        QVERIFY(!raw.exec(QStringLiteral("INSERT INTO chart_versions (chart_id, version, saved_by, os_user, teeth) "
                                         "VALUES (?, 3, 'x', 'x', 'x')"),
                          {saved.chartId}));
        QVERIFY2(raw.exec(QStringLiteral("INSERT INTO chart_versions (chart_id, version, saved_by, os_user, teeth) "
                                         "VALUES (?, 2, 'x', 'x', 'x')"),
                          {saved.chartId}),
                 qPrintable(raw.lastError()));
        QCOMPARE(raw.value(QStringLiteral("SELECT age FROM chart_versions WHERE version = 1")).toString(), QStringLiteral("40"));
    }

    void newerSchema_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("a register of schema 2", [](QTestData &) {});
    }

    // A register of a newer program is refused, and left as it is.
    void newerSchema()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        {
            ChartRegister reg;
            QVERIFY(reg.open(place.first).ok());
            QVERIFY(reg.saveNewChart(smallRecord(QStringLiteral("1"))).ok());
        }
        RawDatabase &raw = *place.raw;
        if (engine == Engine::SQLite)
            QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 2")));
        else
            QVERIFY(raw.exec(QStringLiteral("UPDATE register_info SET value = '2' WHERE name = 'schema'")));
        ChartRegister reg;
        const Result refused = reg.open(place.first);
        QCOMPARE(refused.error, Error::NewerSchema);
        QVERIFY(!reg.isOpen());
        QVERIFY2(refused.message.contains(u16(u"более новой версией программы")), qPrintable(refused.message));
        QVERIFY2(refused.message.contains(u16(u"обновите программу")), qPrintable(refused.message));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 1);
    }

    void damagedRecords_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");
        const QString blank = QStringList(32, QStringLiteral(",,")).join(u';');
        const auto add = [](const char *what, const QString &column, const QVariant &value, const QString &reason) {
            forBothEngines(what, [&](QTestData &row) { row << column << value << reason; });
        };
        add("31 teeth", QStringLiteral("teeth"), QStringList(31, QStringLiteral(",,")).join(u';'), u16(u"31 зубов вместо 32"));
        add("caries in the status row", QStringLiteral("teeth"), u16(u"К,,;") + blank.mid(3),
            u16(u"у зуба 11 в строке «статус» стоит «К», а её место — строка «кариес»"));
        add("a code there is not", QStringLiteral("teeth"), u16(u",Ж,;") + blank.mid(3),
            u16(u"у зуба 11 в строке «пломба» стоит «Ж», а такой отметки нет"));
        add("a Cyrillic К for the grey crown's Latin K", QStringLiteral("teeth"), blank.left(93) + u16(u"Кс,,"),
            u16(u"у зуба 48 в строке «статус» стоит «Кс», а такой отметки нет"));
        add("a tooth of two cells", QStringLiteral("teeth"), blank.left(3) + QStringLiteral(",;") + blank.mid(6),
            u16(u"у зуба 12 в записи «,» не три строки"));
        add("notes too long", QStringLiteral("notes"), QString(chart::MaxCaseNotesLength + 1, u'н'), u16(u"«примечания» длиннее 4000"));
        add("age too long", QStringLiteral("age"), QString(chart::MaxFieldLength + 1, u'1'), u16(u"«возраст» длиннее 32767"));
        add("a line break in the surname", QStringLiteral("surname"), u16(u"Иванов\nПетров"), u16(u"в поле «фамилия» есть перевод строки"));
        add("a year of birth not that of the date", QStringLiteral("birth_year"), 1990, u16(u"год рождения 1990 не тот, что в дате рождения 01.02.1991"));
        add("nobody saved it", QStringLiteral("saved_by"), QStringLiteral(""), u16(u"не указано, кто сохранил версию 1"));
        // What a server's column types and checks would never let in.
        const auto addFile = [](const char *what, const QString &column, const QVariant &value, const QString &reason) {
            QTest::addRow("SQLite: %s", what) << Engine::SQLite << column << value << reason;
        };
        addFile("the 30th of February", QStringLiteral("examined_on"), QStringLiteral("2026-02-30"), u16(u"в поле «examined_on» не дата"));
        addFile("a date as people write it", QStringLiteral("missing_on"), QStringLiteral("17.12.2026"), u16(u"в поле «missing_on» не дата"));
        addFile("a year out of range", QStringLiteral("birth_year"), 1700, u16(u"год рождения 1700 не в 1800–2200 годах"));
        addFile("a year that is no number", QStringLiteral("birth_year"), QStringLiteral("1990a"), u16(u"в поле «birth_year» не год"));
        addFile("a picture for a text", QStringLiteral("expert"), QByteArray("\x89PNG"), u16(u"в поле «expert» не текст"));
        addFile("a kind there is not", QStringLiteral("kind"), QStringLiteral("alien"), u16(u"неизвестный вид карты «alien»"));
        addFile("an empty case number", QStringLiteral("case_number"), QStringLiteral(""), u16(u"у карты нет номера дела"));
        // Dates and moments are read by hand: only their one form, and only real days and times.
        addFile("a month without its zero", QStringLiteral("examined_on"), QStringLiteral("2026-2-03"), u16(u"в поле «examined_on» не дата"));
        addFile("a date with a time", QStringLiteral("source_date"), QStringLiteral("2026-02-03 10:00"), u16(u"в поле «source_date» не дата"));
        addFile("the 25th hour", QStringLiteral("saved_at"), QStringLiteral("2026-12-19 25:00:00"), u16(u"не указано, когда сохранена версия 1"));
        addFile("a moment with two digits of milliseconds", QStringLiteral("saved_at"), QStringLiteral("2026-12-19 10:00:00.12"),
                u16(u"не указано, когда сохранена версия 1"));
    }

    // A record that someone damaged with the database's own tools is refused, with what
    // is wrong, as a damaged chart file is.
    void damagedRecords()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        {
            ChartRegister made;
            QVERIFY(made.open(place.first).ok());
        }
        RawDatabase &raw = *place.raw;
        if (engine == Engine::SQLite)
            QVERIFY(raw.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        QMap<QString, QVariant> chartRow{{QStringLiteral("kind"), QStringLiteral("postmortem")},
                                         {QStringLiteral("case_number"), QStringLiteral("13")}};
        QMap<QString, QVariant> versionRow{
            {QStringLiteral("version"), 1},
            {QStringLiteral("saved_by"), QStringLiteral("someone")},
            {QStringLiteral("os_user"), QStringLiteral("someone")},
            {QStringLiteral("birth_date"), QStringLiteral("1991-02-01")},
            {QStringLiteral("teeth"), QStringList(32, QStringLiteral(",,")).join(u';')},
        };
        (chartRow.contains(column) ? chartRow : versionRow)[column] = value;
        QVariant id = raw.value(QStringLiteral("INSERT INTO charts (%1) VALUES (?, ?) RETURNING id").arg(chartRow.keys().join(u", ")),
                                chartRow.values());
        QVERIFY2(id.isValid(), qPrintable(raw.lastError()));
        QStringList marks(versionRow.size() + 1, QStringLiteral("?"));
        QVERIFY2(raw.exec(QStringLiteral("INSERT INTO chart_versions (chart_id, %1) VALUES (%2)")
                              .arg(versionRow.keys().join(u", "), marks.join(u", ")),
                          QVariantList{id} + versionRow.values()),
                 qPrintable(raw.lastError()));

        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const LoadResult loaded = reg.loadChart(id.toLongLong());
        QCOMPARE(loaded.error, Error::BadRecord);
        QVERIFY2(loaded.message.startsWith(u16(u"Карта № %1 из картотеки не открыта: запись в картотеке повреждена: ").arg(id.toLongLong())),
                 qPrintable(loaded.message));
        QVERIFY2(loaded.message.contains(reason), qPrintable(loaded.message));
        QVERIFY(loaded.record == chart::ChartRecord());

        // A search that reads every chart of the kind stops at it and names it, when the
        // damage is in what a search reads.
        bool searched = column == u"case_number";
        for (const RecordColumn &recordColumn : RecordColumns)
            searched |= recordColumn.search && column == QLatin1StringView(recordColumn.name);
        if (!searched && column != u"kind") {
            int taken = 0;
            const Result read = reg.readLatestCharts(chart::ChartKind::PostMortem, [&taken](const LoadResult &) { ++taken; });
            QVERIFY2(read.ok(), qPrintable(read.message));
            QCOMPARE(taken, 1);
        } else if (searched) {
            int taken = 0;
            const Result read = reg.readLatestCharts(chart::ChartKind::PostMortem, [&taken](const LoadResult &) { ++taken; });
            QCOMPARE(read.error, Error::BadRecord);
            QVERIFY2(read.message.startsWith(u16(u"Карты из картотеки не прочитаны: запись карты № %1 в картотеке повреждена: ")
                                                 .arg(id.toLongLong())),
                     qPrintable(read.message));
            QVERIFY2(read.message.contains(reason), qPrintable(read.message));
            QCOMPARE(taken, 0);
        }
    }

    void refusedRecords_data()
    {
        QTest::addColumn<chart::ChartRecord>("record");
        QTest::addColumn<QString>("reason");
        chart::ChartRecord record = smallRecord(QString());
        QTest::newRow("no case number") << record << u16(u"у карты нет номера дела");
        record = smallRecord(QStringLiteral("1"));
        record.unknownTeeth.set(0);
        QTest::newRow("a mark on a tooth of which nothing is known")
            << record << u16(u"у зуба 11 отмечено «нет сведений», но в строке «статус» стоит «A»");
        record = smallRecord(QStringLiteral("1"));
        record.cells[chart::cellIndex(0, chart::FillingRow)] = QStringLiteral("A");
        QTest::newRow("a status in the filling row") << record << u16(u"у зуба 11 в строке «пломба» стоит «A»");
        record = smallRecord(QStringLiteral("1"));
        record.details.notes = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("a NUL in the notes") << record << u16(u"нулевой знак");
        record = smallRecord(QString(chart::MaxCaseTextLength + 1, u'1'));
        QTest::newRow("a case number too long") << record << u16(u"«номер дела» длиннее 200");
        record = smallRecord(QStringLiteral("1"));
        record.expert = QString(chart::MaxFieldLength + 1, u'э');
        QTest::newRow("an expert too long") << record << u16(u"«эксперт» длиннее 32767");
        // U+001F separates the fields of the list's line of a chart.
        record = smallRecord(QStringLiteral("1"));
        record.expert = u16(u"Иванов\x1fИ.И.");
        QTest::newRow("the list's separator in the expert") << record << u16(u"в поле «эксперт» есть перевод строки или другой управляющий знак");
        record = smallRecord(u16(u"12\x1f" u"345"));
        QTest::newRow("the list's separator in the case number") << record << u16(u"управляющий знак");
        record = smallRecord(QStringLiteral("1"));
        record.details.kind = chart::ChartKind::AnteMortem;
        record.details.patronymic = u16(u"Петровна\x1f");
        QTest::newRow("the list's separator in a name") << record << u16(u"управляющий знак");
    }

    // A chart that could not be read back is never saved.
    void refusedRecords()
    {
        QFETCH(chart::ChartRecord, record);
        QFETCH(QString, reason);
        Place place = this->place(Engine::SQLite);
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult refused = reg.saveNewChart(record);
        QCOMPARE(refused.error, Error::BadRecord);
        QVERIFY2(refused.message.startsWith(u16(u"Карта не сохранена в картотеку: ")), qPrintable(refused.message));
        QVERIFY2(refused.message.contains(reason), qPrintable(refused.message));
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM charts")).toInt(), 0);
    }

    void listLines_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<chart::ChartRecord>("record");
        QTest::addColumn<QString>("personName");
        QTest::addColumn<QDate>("date");
        const auto anteMortem = [](const QString &caseNumber) {
            chart::ChartRecord record = smallRecord(caseNumber);
            record.details.kind = chart::ChartKind::AnteMortem;
            record.details.examinedOn = {};
            return record;
        };
        forBothEngines("a surname with ё, no given name", [&](QTestData &row) {
            chart::ChartRecord record = anteMortem(u16(u"АМ-1"));
            record.details.surname = u16(u"Семёнова");
            record.details.patronymic = u16(u"  Петровна ");
            record.details.missingOn = QDate(2020, 5, 4);
            row << record << u16(u"Семёнова Петровна") << QDate(2020, 5, 4);
        });
        forBothEngines("nobody named, no date", [&](QTestData &row) {
            chart::ChartRecord record = anteMortem(QStringLiteral("2"));
            record.details.surname = QStringLiteral(" ");
            record.expert = QString();
            row << record << QString() << QDate();
        });
        forBothEngines("a case number of the signs people separate with", [](QTestData &row) {
            chart::ChartRecord record = smallRecord(u16(u"12|3;4,5 «ё»"));
            record.expert = u16(u"Ёлкин Ё. Ё.");
            row << record << QString() << QDate(2026, 12, 17);
        });
    }

    // The list's line of a chart, which the register writes of every version added,
    // brings back each field the list shows, empty ones too.
    void listLines()
    {
        QFETCH(Engine, engine);
        QFETCH(chart::ChartRecord, record);
        QFETCH(QString, personName);
        QFETCH(QDate, date);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult other = reg.saveNewChart(smallRecord(QStringLiteral("another")));
        QVERIFY2(other.ok(), qPrintable(other.message));
        const SaveResult saved = reg.saveNewChart(record);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        const ListResult list = reg.listCharts();
        QVERIFY2(list.ok(), qPrintable(list.message));
        QCOMPARE(list.charts.size(), 2);
        const ChartSummary summary = list.charts.at(1);
        QCOMPARE(summary.id, saved.chartId);
        QCOMPARE(summary.kind, record.details.kind);
        QCOMPARE(summary.caseNumber, record.details.caseNumber);
        QCOMPARE(summary.personName, personName);
        QCOMPARE(summary.date, date);
        QCOMPARE(summary.expert, record.expert);
        QCOMPARE(summary.latestVersion, 1);
        QCOMPARE(summary.savedBy, place.firstUser);
        QCOMPARE(summary.savedAt, saved.saved.savedAt);
        QCOMPARE(list.charts.first().caseNumber, QStringLiteral("another"));
    }

    void damagedListLines_data()
    {
        QTest::addColumn<int>("field"); // of the line; -1: the line is `value` whole
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason"); // "": the line is read
        const QString whole = u16(u"Список карт картотеки не получен: строка списка карт в картотеке повреждена");
        const QString damaged = u16(u"Список карт картотеки не получен: запись карты № 1 в картотеке повреждена: ");
        QTest::newRow("ten fields") << -1 << QVariant(QStringList(10, QStringLiteral("1")).join(QChar(0x1f))) << whole;
        QTest::newRow("twelve fields") << 10 << QVariant(u16(u"эксперт\x1fлишнее")) << whole;
        QTest::newRow("bytes for the line") << -1 << QVariant(QByteArray("1\x1f" "0")) << whole;
        QTest::newRow("an id that is no number") << 0 << QVariant(QStringLiteral("1a")) << whole;
        QTest::newRow("id 0") << 0 << QVariant(QStringLiteral("0")) << whole;
        QTest::newRow("a kind there is not") << 1 << QVariant(QStringLiteral("2")) << damaged + u16(u"неизвестный вид карты");
        QTest::newRow("an empty case number") << 2 << QVariant(QString()) << damaged + u16(u"неверный номер дела");
        QTest::newRow("a case number too long") << 2 << QVariant(QString(chart::MaxCaseTextLength + 1, u'1'))
                                                << damaged + u16(u"неверный номер дела");
        QTest::newRow("version 0") << 3 << QVariant(QStringLiteral("0")) << damaged + u16(u"номер версии не число");
        QTest::newRow("nobody saved it") << 4 << QVariant(QString()) << damaged + u16(u"не указано, кто сохранил версию 1");
        QTest::newRow("a moment with a T") << 5 << QVariant(QStringLiteral("2026-12-17T12:30:05"))
                                           << damaged + u16(u"не указано, когда сохранена версия 1");
        QTest::newRow("the 30th of February") << 9 << QVariant(QStringLiteral("2026-02-30"))
                                              << damaged + u16(u"неверная запись последней версии");
        QTest::newRow("a surname too long") << 6 << QVariant(QString(chart::MaxCaseTextLength + 1, u'ф'))
                                            << damaged + u16(u"неверная запись последней версии");
        QTest::newRow("an expert too long") << 10 << QVariant(QString(chart::MaxFieldLength + 1, u'э'))
                                            << damaged + u16(u"неверная запись последней версии");
        // At the limits, and with what only the separator may not be.
        QTest::newRow("an expert at the limit") << 10 << QVariant(QString(chart::MaxFieldLength, u'э')) << QString();
        QTest::newRow("a case number at the limit") << 2 << QVariant(QString(chart::MaxCaseTextLength, u'1')) << QString();
        QTest::newRow("a tab in who saved it") << 4 << QVariant(u16(u"кто\tто")) << QString();
    }

    // A line of the list damaged with the database's own tools stops the list and says
    // what is wrong, naming the chart when the line still tells whose it is.
    void damagedListLines()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        Place place = this->place(Engine::SQLite);
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult saved = reg.saveNewChart(smallRecord(QStringLiteral("1")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QCOMPARE(saved.chartId, 1);
        RawDatabase &raw = *place.raw;
        QVariant line = value;
        if (field >= 0) {
            QStringList fields = raw.value(QStringLiteral("SELECT summary FROM charts WHERE id = 1")).toString().split(QChar(0x1f));
            QCOMPARE(fields.size(), 11);
            fields[field] = value.toString();
            line = fields.join(QChar(0x1f));
        }
        QVERIFY2(raw.exec(QStringLiteral("UPDATE charts SET summary = ? WHERE id = 1"), {line}), qPrintable(raw.lastError()));
        const ListResult list = reg.listCharts();
        if (reason.isEmpty()) {
            QVERIFY2(list.ok(), qPrintable(list.message));
            QCOMPARE(list.charts.size(), 1);
            const QStringList fields = line.toString().split(QChar(0x1f));
            QCOMPARE(list.charts.caseNumber(0), fields[2]);
            QCOMPARE(list.charts.savedBy(0), fields[4]);
            QCOMPARE(list.charts.expert(0), fields[10]);
            return;
        }
        QCOMPARE(list.error, Error::BadRecord);
        QVERIFY2(list.message.startsWith(reason), qPrintable(list.message));
        QCOMPARE(list.charts.size(), 0);
    }

    void separatorRefused_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("column");
        for (const char *column : {"case_number", "surname", "given_name", "patronymic", "expert", "saved_by"})
            forBothEngines(column, [&](QTestData &row) { row << QString::fromLatin1(column); });
    }

    // A version written with the database's own tools is refused by the database when a
    // text of it would shift the fields of the list's line.
    void separatorRefused()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, column);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        {
            ChartRegister made;
            QVERIFY(made.open(place.first).ok());
        }
        RawDatabase &raw = *place.raw;
        const QString text = u16(u"а\x1fб");
        const QVariant id = raw.value(QStringLiteral("INSERT INTO charts (kind, case_number) VALUES ('antemortem', ?) RETURNING id"),
                                      {column == u"case_number" ? text : QStringLiteral("1")});
        QVERIFY2(id.isValid(), qPrintable(raw.lastError()));
        QStringList columns{QStringLiteral("chart_id"), QStringLiteral("version"), QStringLiteral("os_user"),
                            QStringLiteral("saved_by"), QStringLiteral("teeth")};
        QVariantList values{id, 1, QStringLiteral("someone"), QStringLiteral("someone"),
                            QStringList(32, QStringLiteral(",,")).join(u';')};
        if (const qsizetype at = columns.indexOf(column); at >= 0)
            values[at] = text;
        else if (column != u"case_number") {
            columns.append(column);
            values.append(text);
        }
        QVERIFY(!raw.exec(QStringLiteral("INSERT INTO chart_versions (%1) VALUES (%2)")
                              .arg(columns.join(u", "), QStringList(columns.size(), QStringLiteral("?")).join(u", ")),
                          values));
        QVERIFY2(raw.lastError().contains(QStringLiteral("U+001F")), qPrintable(raw.lastError()));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 0);
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const ListResult list = reg.listCharts();
        QVERIFY2(list.ok(), qPrintable(list.message));
        QCOMPARE(list.charts.size(), 0);
    }

    void caseStaysTheChartsOwn_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("another case number in a new version", [](QTestData &) {});
    }

    // A version keeps the chart's kind and case number, which the register files it under.
    void caseStaysTheChartsOwn()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult saved = reg.saveNewChart(smallRecord(QStringLiteral("100")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        const SaveResult renamed = reg.saveVersion(saved.chartId, 1, smallRecord(QStringLiteral("101")));
        QCOMPARE(renamed.error, Error::BadRecord);
        QVERIFY2(renamed.message.contains(u16(u"посмертная карта по делу «100»")), qPrintable(renamed.message));
        chart::ChartRecord otherKind = smallRecord(QStringLiteral("100"));
        otherKind.details.kind = chart::ChartKind::AnteMortem;
        QCOMPARE(reg.saveVersion(saved.chartId, 1, otherKind).error, Error::BadRecord);
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 1);
    }

    void noSuchChart_data()
    {
        QTest::addColumn<Engine>("engine");
        forBothEngines("a chart id never given", [](QTestData &) {});
    }

    void noSuchChart()
    {
        QFETCH(Engine, engine);
        Place place = this->place(engine);
        QVERIFY2(place.whyNot.isEmpty(), qPrintable(place.whyNot));
        ChartRegister reg;
        QVERIFY(reg.open(place.first).ok());
        const SaveResult saved = reg.saveNewChart(smallRecord(QStringLiteral("1")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QCOMPARE(reg.loadChart(saved.chartId + 1).error, Error::NoSuchChart);
        QCOMPARE(reg.loadChart(saved.chartId, 2).error, Error::NoSuchChart);
        QCOMPARE(reg.history(saved.chartId + 1).error, Error::NoSuchChart);
        QCOMPARE(reg.saveVersion(saved.chartId + 1, 1, smallRecord(QStringLiteral("1"))).error, Error::NoSuchChart);
        const SaveResult ahead = reg.saveVersion(saved.chartId, 2, smallRecord(QStringLiteral("1")));
        QCOMPARE(ahead.error, Error::NoSuchChart);
        QVERIFY2(ahead.message.contains(u16(u"нет версии 2")), qPrintable(ahead.message));
        QCOMPARE(place.raw->value(QStringLiteral("SELECT count(*) FROM chart_versions")).toInt(), 1);
    }

    // A register file the user may read but not write: the charts can be looked at, and
    // a save says why it cannot be made.
    void readOnlyFile()
    {
        Place place = this->place(Engine::SQLite);
        SaveResult saved;
        {
            ChartRegister made;
            QVERIFY(made.open(place.first).ok());
            saved = made.saveNewChart(smallRecord(QStringLiteral("3")));
            QVERIFY2(saved.ok(), qPrintable(saved.message));
        }
        QVERIFY(QFile::setPermissions(place.first.filePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const testsupport::WithoutPermissionOverride heldToPermissions;
        QVERIFY(heldToPermissions.inEffect());
        ChartRegister reg;
        const Result opened = reg.open(place.first);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        const ListResult list = reg.listCharts();
        QVERIFY2(list.ok(), qPrintable(list.message));
        QCOMPARE(list.charts.size(), 1);
        const SaveResult refused = reg.saveVersion(saved.chartId, 1, smallRecord(QStringLiteral("3"), QStringLiteral("44")));
        QCOMPARE(refused.error, Error::NoRights);
        QVERIFY2(refused.message.startsWith(u16(u"Карта не сохранена в картотеку: нет прав на запись в файл картотеки «%1»")
                                                .arg(QDir::toNativeSeparators(place.first.filePath))),
                 qPrintable(refused.message));
    }

    // Each register has a database connection of its own, gone when it is closed.
    void connectionsOfTheirOwn()
    {
        Place place = this->place(Engine::SQLite);
        ChartRegister first;
        ChartRegister second;
        QVERIFY(first.open(place.first).ok());
        QVERIFY(second.open(place.second).ok());
        const auto ours = [] {
            QStringList names = QSqlDatabase::connectionNames().filter(QStringLiteral("quarnelis-register"));
            names.sort();
            return names;
        };
        QCOMPARE(ours().size(), 2);
        first.close();
        QVERIFY(!first.isOpen());
        QCOMPARE(ours().size(), 1);
        QCOMPARE(first.listCharts().error, Error::NotOpen);
        QVERIFY(second.listCharts().ok());
    }

    // On a full disk a save fails and says so; the register keeps every version saved
    // before, and takes the save once there is room again.
    void fullDisk()
    {
        QString whyNot;
        const QString folder = FullDisk::folder(&whyNot);
        QVERIFY2(!folder.isEmpty(), qPrintable(whyNot));
        Connection connection;
        connection.filePath = folder + QStringLiteral("/register.sqlite");
        ChartRegister reg;
        const Result opened = reg.open(connection);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        const SaveResult first = reg.saveNewChart(smallRecord(QStringLiteral("9"), QStringLiteral("20")));
        QVERIFY2(first.ok(), qPrintable(first.message));
        const SaveResult second = reg.saveVersion(first.chartId, 1, smallRecord(QStringLiteral("9"), QStringLiteral("21")));
        QVERIFY2(second.ok(), qPrintable(second.message));
        QVERIFY2(FullDisk::fill(folder), "the disk never filled");

        const SaveResult full = reg.saveVersion(first.chartId, 2, smallRecord(QStringLiteral("9"), textOfLength(20000)));
        QCOMPARE(full.error, Error::DiskFull);
        QVERIFY2(full.message.startsWith(u16(u"Карта не сохранена в картотеку: на диске нет свободного места")),
                 qPrintable(full.message));
        QVERIFY2(full.message.contains(u16(u"прежние версии карт целы")), qPrintable(full.message));
        chart::ChartRecord another = recordAtLimits();
        const SaveResult fullNew = reg.saveNewChart(another);
        QCOMPARE(fullNew.error, Error::DiskFull);

        const HistoryResult history = reg.history(first.chartId);
        QVERIFY2(history.ok(), qPrintable(history.message));
        QCOMPARE(history.versions.size(), 2);
        QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
        {
            RawDatabase raw = RawDatabase::sqlite(connection.filePath);
            QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM charts")).toInt(), 1);
            QCOMPARE(raw.value(QStringLiteral("SELECT group_concat(age, ' ') FROM (SELECT age FROM chart_versions ORDER BY version)")).toString(),
                     QStringLiteral("20 21"));
        }
        reg.close();
        QVERIFY(reg.open(connection).ok());
        const LoadResult loaded = reg.loadChart(first.chartId);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.record.age, QStringLiteral("21"));
        QCOMPARE(loaded.version.version, 2);
        const SaveResult later = reg.saveVersion(first.chartId, 2, smallRecord(QStringLiteral("9"), QStringLiteral("22")));
        QVERIFY2(later.ok(), qPrintable(later.message));
        QCOMPARE(later.saved.version, 3);
    }

    void serverRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password"); // empty: the login's own
        QTest::addColumn<QString>("host");     // empty: the cluster's
        QTest::addColumn<QString>("database"); // empty: the cluster's
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a wrong password") << "expert1" << "not-the-password" << "" << "" << Error::WrongPassword
                                          << u16(u"не принял имя пользователя «expert1» или пароль");
        QTest::newRow("a login there is not") << "expert9" << "whatever" << "" << "" << Error::WrongPassword
                                              << u16(u"не принял имя пользователя «expert9» или пароль");
        QTest::newRow("a login without the expert role") << "nobody" << "" << "" << "" << Error::NoRights
                                                         << u16(u"у пользователя «nobody» нет прав на картотеку");
        QTest::newRow("a database without a register") << "expert1" << "" << "" << "postgres" << Error::NotARegister
                                                       << u16(u"нет картотеки: её создаёт администратор");
        QTest::newRow("a database there is not") << "expert1" << "" << "" << "nothing_here" << Error::NotARegister
                                                 << u16(u"нет такой базы данных");
        QTest::newRow("the certificate's name is not the host's") << "expert1" << "" << "127.0.0.1" << "" << Error::CannotOpen
                                                                  << u16(u"не подтвердил, что он тот, за кого себя выдаёт");
    }

    // A server that does not let the login in says why, in the person's words.
    void serverRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(Error, error);
        QFETCH(QString, reason);
        QString whyNot;
        const Cluster cluster = Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &whyNot);
        QVERIFY2(cluster.isValid(), qPrintable(whyNot));
        Connection connection = cluster.login(user);
        if (!password.isEmpty())
            connection.password = password;
        if (!host.isEmpty())
            connection.host = host;
        if (!database.isEmpty())
            connection.database = database;
        ChartRegister reg;
        const Result refused = reg.open(connection);
        QCOMPARE(refused.error, error);
        QVERIFY(!reg.isOpen());
        QVERIFY2(refused.message.startsWith(u16(u"Картотека не открыта: ")), qPrintable(refused.message));
        QVERIFY2(refused.message.contains(reason), qPrintable(refused.message));
        QVERIFY2(isPlain(refused.message), qPrintable(refused.message));
        QVERIFY2(!connection.password.isEmpty() && !refused.message.contains(connection.password), qPrintable(refused.message));
    }

    // Nothing listens on the port: the server is away, said plainly.
    void serverNotThere()
    {
        QString whyNot;
        const Cluster cluster = Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &whyNot);
        QVERIFY2(cluster.isValid(), qPrintable(whyNot));
        Connection connection = cluster.login(QStringLiteral("expert1"));
        connection.port = 1;
        ChartRegister reg;
        const Result refused = reg.open(connection);
        QCOMPARE(refused.error, Error::ServerGone);
        QVERIFY2(refused.message.contains(u16(u"сервер картотеки «localhost:1/quarnelis» недоступен")), qPrintable(refused.message));
        QVERIFY2(isPlain(refused.message), qPrintable(refused.message));
    }
};

QTEST_GUILESS_MAIN(TestChartRegister)
#include "tst_chartregister.moc"
