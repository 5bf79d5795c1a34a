// The comparison's benchmark: its speed and memory, and its accuracy on a simulated
// bureau (bench/simulatedbureau.h).
//
//   quarnelis_compare_bench [--postgres CLUSTER-DIR | --postgres-skipped WHY] [--seed N]
//
// Speed:
// - ranking 100,000 ante-mortem charts held in memory against one post-mortem chart, on
//   one core (the process bound to the CPU it runs on), and the memory those take;
// - the whole search, from the command to the filled list: the register opened, its
//   100,000 ante-mortem charts read, the weights made and the candidates ranked, from a
//   SQLite file and, given a cluster of tests/register/pg-cluster.sh (the one
//   bench/run-benchmarks starts for the register's rows), from a local PostgreSQL
//   server over TLS, in a database of this benchmark's own made from the register's.
// Accuracy: 10,000 records and the remains of 1,000 of those people, found years later;
// the share of remains whose true record is ranked first and within the first ten,
// beside a plain ranking by the number of equal cells, each with and without the age
// filter.
//
// Exits non-zero when a goal is missed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sched.h>
#include <unistd.h>
#endif

#include "candidateload.h"
#include "casetext.h"
#include "chartregister.h"
#include "cluster.h"
#include "comparison.h"
#include "markcommands.h"
#include "machine.h"
#include "memory.h"
#include "registerrecord.h"
#include "simulatedbureau.h"

namespace {

using namespace compare;

// The goals.
constexpr double RankingGoalMs = 20.0;      // median, 100,000 candidates in memory, one core
constexpr double MemoryGoalMB = 50.0;       // the 100,000 candidates in memory
constexpr double WholeSearchGoalMs = 1000.0; // median, from the register, each engine

constexpr int SpeedCharts = 100000;
constexpr int BureauRecords = 10000;
constexpr int BureauRemains = 1000;
constexpr int RankingRuns = 31;
constexpr int SearchRuns = 5;

double msSince(const QElapsedTimer &clock) { return double(clock.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Bytes the program holds on its heap now.
double heapBytes()
{
#ifdef Q_OS_LINUX
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0.0;
#endif
}

// One core for the ranking in memory: the process stays on the CPU it runs on, until
// the scope ends. The whole search then has the machine again, as a search in the
// program has (it fetches and takes apart the rows on two threads), and so has the
// PostgreSQL server the benchmark starts, which would otherwise inherit the one CPU.
class OneCore
{
public:
    OneCore()
    {
#ifdef Q_OS_LINUX
        if (sched_getaffinity(0, sizeof m_all, &m_all) != 0)
            return;
        m_cpu = sched_getcpu();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(m_cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            m_cpu = -1;
#endif
    }
    ~OneCore()
    {
#ifdef Q_OS_LINUX
        if (m_cpu >= 0)
            sched_setaffinity(0, sizeof m_all, &m_all);
#endif
    }
    OneCore(const OneCore &) = delete;
    OneCore &operator=(const OneCore &) = delete;
    int cpu() const { return m_cpu; }

private:
    int m_cpu = -1;
#ifdef Q_OS_LINUX
    cpu_set_t m_all{};
#endif
};

void print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

struct Goal {
    QString what;
    double measured;
    double limit;
    QString unit;
    bool skipped = false;
    QString whySkipped;
};

Goal goalOf(const QString &what, double measured, double limit, const QString &unit)
{
    Goal goal;
    goal.what = what;
    goal.measured = measured;
    goal.limit = limit;
    goal.unit = unit;
    return goal;
}

// ---------------------------------------------------------------------------------
// The register filled in one transaction, as no expert would fill it but as fast as
// the database takes it: the charts' rows, then their first versions, a few hundred
// rows a statement.

QString fillRegister(QSqlDatabase db, bool server, const bureau::Parameters &parameters, quint32 seed, int count)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto failed = [&query](const char *what) {
        return QStringLiteral("%1: %2").arg(QLatin1StringView(what), query.lastError().text());
    };
    if (!query.exec(QStringLiteral("BEGIN")))
        return failed("BEGIN");
    bureau::Simulation simulation(parameters, seed);
    // SQLite looks every bound value of a statement up among its names, which makes a
    // statement of many rows slow there; a server is spared the round trips.
    const int Batch = server ? 400 : 1;
    QStringList versionColumns{QStringLiteral("chart_id"), QStringLiteral("version"), QStringLiteral("saved_by"),
                               QStringLiteral("os_user")};
    for (const chartregister::RecordColumn &column : chartregister::RecordColumns)
        versionColumns.append(QLatin1StringView(column.name));
    const QString versionRow = u'(' + QStringList(versionColumns.size(), QStringLiteral("?")).join(u", ") + u')';
    for (int start = 0; start < count; start += Batch) {
        const int n = std::min(Batch, count - start);
        std::vector<chart::ChartRecord> records;
        records.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            records.push_back(simulation.person(start + i).record);
        if (!query.prepare(QStringLiteral("INSERT INTO charts (kind, case_number) VALUES %1 RETURNING id, case_number")
                               .arg(QStringList(n, QStringLiteral("(?, ?)")).join(u", "))))
            return failed("prepare charts");
        for (const chart::ChartRecord &record : records) {
            query.addBindValue(chartregister::kindText(record.details.kind));
            query.addBindValue(record.details.caseNumber);
        }
        if (!query.exec())
            return failed("insert charts");
        QHash<QString, qint64> ids;
        while (query.next())
            ids.insert(query.value(1).toString(), query.value(0).toLongLong());
        query.finish();
        if (!query.prepare(QStringLiteral("INSERT INTO chart_versions (%1) VALUES %2")
                               .arg(versionColumns.join(u", "), QStringList(n, versionRow).join(u", "))))
            return failed("prepare versions");
        for (const chart::ChartRecord &record : records) {
            query.addBindValue(ids.value(record.details.caseNumber));
            query.addBindValue(1);
            query.addBindValue(QStringLiteral("bench"));
            query.addBindValue(QStringLiteral("bench"));
            for (const QVariant &value : chartregister::recordValues(record))
                query.addBindValue(value);
        }
        if (!query.exec())
            return failed("insert versions");
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return failed("COMMIT");
    // As autovacuum would have done by the time anyone searches.
    if (server && !query.exec(QStringLiteral("VACUUM ANALYZE")))
        return failed("VACUUM ANALYZE");
    return {};
}

// ---------------------------------------------------------------------------------
// The whole search, timed in its parts.

struct SearchTiming {
    double open = 0, read = 0, weights = 0, rank = 0, total = 0;
    int candidates = 0;
    int listed = 0;
    QString error;
};

SearchTiming wholeSearch(const chartregister::Connection &connection, const chart::ChartRecord &remains)
{
    SearchTiming timing;
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    chartregister::ChartRegister reg;
    if (const chartregister::Result opened = reg.open(connection); !opened.ok()) {
        timing.error = opened.message;
        return timing;
    }
    timing.open = msSince(step);
    step.restart();
    const CandidateLoad load = loadCandidates(reg, chart::ChartKind::AnteMortem);
    if (!load.ok()) {
        timing.error = load.message;
        return timing;
    }
    timing.read = msSince(step);
    step.restart();
    const FeatureWeights weights = FeatureWeights::fromCandidates(load.candidates);
    timing.weights = msSince(step);
    step.restart();
    const std::vector<RankedCandidate> ranked = rankCandidates(queryOf(remains), load.candidates, weights, {});
    timing.rank = msSince(step);
    timing.total = msSince(total);
    timing.candidates = load.candidates.size();
    timing.listed = int(ranked.size());
    return timing;
}

// Runs the search SearchRuns times; the run with the median total, or the error.
SearchTiming medianSearch(const chartregister::Connection &connection, const chart::ChartRecord &remains)
{
    std::vector<SearchTiming> runs;
    for (int run = 0; run < SearchRuns; ++run) {
        SearchTiming timing = wholeSearch(connection, remains);
        if (!timing.error.isEmpty())
            return timing;
        runs.push_back(timing);
    }
    std::sort(runs.begin(), runs.end(), [](const SearchTiming &a, const SearchTiming &b) { return a.total < b.total; });
    return runs[runs.size() / 2];
}

QString searchLine(const QString &engine, const SearchTiming &t)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |")
        .arg(engine)
        .arg(t.candidates)
        .arg(t.open, 0, 'f', 1)
        .arg(t.read, 0, 'f', 1)
        .arg(t.weights, 0, 'f', 1)
        .arg(t.rank, 0, 'f', 1)
        .arg(t.total, 0, 'f', 1);
}

// ---------------------------------------------------------------------------------
// PostgreSQL: a database of the comparison's own in the cluster run-benchmarks started,
// made from the one the administrator's script set up (tables, rights and all), filled
// through the superuser's socket.

constexpr const char *CompareDatabase = "quarnelis_compare_bench";

QSqlDatabase superuserConnection(const QHash<QString, QString> &cluster, const QString &name, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(cluster.value(QStringLiteral("QUARNELIS_PG_SOCKET")));
    db.setPort(cluster.value(QStringLiteral("PGPORT")).toInt());
    db.setUserName(cluster.value(QStringLiteral("QUARNELIS_PG_SUPERUSER")));
    db.setDatabaseName(database);
    db.open();
    return db;
}

QString makeServerRegister(const QHash<QString, QString> &cluster)
{
    QString failed;
    {
        QSqlDatabase db = superuserConnection(cluster, QStringLiteral("admin"), QStringLiteral("postgres"));
        QSqlQuery query(db);
        const QString made = cluster.value(QStringLiteral("PGDATABASE"));
        // No notice that the database to drop is not there yet.
        for (const QString &sql : {QStringLiteral("SET client_min_messages = warning"),
                                   QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QLatin1StringView(CompareDatabase)),
                                   QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(QLatin1StringView(CompareDatabase), made)})
            if (failed.isEmpty() && !db.isOpen())
                failed = QStringLiteral("connect: ") + db.lastError().text();
            else if (failed.isEmpty() && !query.exec(sql))
                failed = sql.left(40) + QStringLiteral(": ") + query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return failed;
}

// ---------------------------------------------------------------------------------
// Accuracy.

// A chart's cells as small numbers for the plain ranking: 0 empty, 1..13 the codes,
// 255 a tooth "нет сведений".
using Cells = std::array<std::uint8_t, chart::CellCount>;

Cells cellsOf(const chart::ChartRecord &record)
{
    Cells cells{};
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        for (int row = 0; row < chart::RowCount; ++row) {
            std::uint8_t code = 0;
            const QString &text = record.cells[chart::cellIndex(tooth, row)];
            for (std::size_t i = 0; i < chart::markCommands().size(); ++i)
                if (chart::markCommands()[i].code == text)
                    code = std::uint8_t(i + 1);
            cells[chart::cellIndex(tooth, row)] = record.unknownTeeth.test(tooth) ? 255 : code;
        }
    return cells;
}

// The plain ranking: the cells equal in both charts, of the teeth known in both.
int equalCells(const Cells &a, const Cells &b)
{
    int equal = 0;
    for (int i = 0; i < chart::CellCount; ++i)
        equal += a[i] != 255 && b[i] != 255 && a[i] == b[i];
    return equal;
}

struct Accuracy {
    int first = 0;
    int firstTen = 0;
    int notListed = 0;
    int remains = 0;
};

QString percent(int part, int whole)
{
    return QStringLiteral("%1 %").arg(100.0 * part / whole, 0, 'f', 1);
}

QString accuracyLine(const QString &method, const Accuracy &a)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 |")
        .arg(method, percent(a.first, a.remains), percent(a.firstTen, a.remains), percent(a.notListed, a.remains));
}

void tally(Accuracy &accuracy, std::optional<int> rank)
{
    ++accuracy.remains;
    if (!rank) {
        ++accuracy.notListed;
        return;
    }
    accuracy.first += *rank == 1;
    accuracy.firstTen += *rank <= 10;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString postgresCluster, postgresSkipped;
    quint32 seed = 20261217;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--postgres" && i + 1 < args.size())
            postgresCluster = QFileInfo(args[++i]).absoluteFilePath();
        else if (args[i] == u"--postgres-skipped" && i + 1 < args.size())
            postgresSkipped = args[++i];
        else if (args[i] == u"--seed" && i + 1 < args.size())
            seed = args[++i].toUInt();
        else {
            std::fprintf(stderr,
                         "usage: quarnelis_compare_bench [--postgres CLUSTER-DIR | --postgres-skipped WHY] [--seed N]\n");
            return 2;
        }
    }
    print(QStringLiteral("Comparison benchmark: %1, %2, %3 CPUs, Qt %4, seed %5")
              .arg(QSysInfo::prettyProductName(), bench::cpuModel())
              .arg(QThread::idealThreadCount())
              .arg(QLatin1StringView(qVersion()))
              .arg(seed));
    const bureau::Parameters parameters;
    std::vector<Goal> goals;

    // --- Ranking in memory ------------------------------------------------------
    print(QStringLiteral("\n## Ranking %1 ante-mortem charts in memory against one post-mortem chart").arg(SpeedCharts));
    chart::ChartRecord query;
    double memoryMB = 0.0;
    {
        const OneCore oneCore;
        print(QStringLiteral("(on CPU %1 alone)").arg(oneCore.cpu()));
        bureau::Simulation simulation(parameters, seed);
        const double before = heapBytes();
        const bench::Memory residentBefore = bench::memoryNow();
        CandidateSet candidates(chart::ChartKind::AnteMortem);
        candidates.reserve(SpeedCharts);
        for (int i = 0; i < SpeedCharts; ++i) {
            bureau::Person person = simulation.person(i);
            candidates.add({i + 1, 1, person.record.details.caseNumber, chart::personName(person.record.details)},
                           person.record);
            if (i == SpeedCharts / 2)
                query = person.remains;
        }
        const double heapMB = (heapBytes() - before) / (1024.0 * 1024.0);
        // The resident growth counts too what the allocator kept of the records made and
        // dropped on the way; the goal is judged by the larger of the two.
        const double residentMB = double(bench::memoryNow().currentKb - residentBefore.currentKb) / 1024.0;
        memoryMB = std::max(heapMB, residentMB);
        QElapsedTimer clock;
        clock.start();
        const FeatureWeights weights = FeatureWeights::fromCandidates(candidates);
        const double weightsMs = msSince(clock);
        const Query remains = queryOf(query);
        std::vector<double> plain, listed;
        std::size_t plainCount = 0, listedCount = 0;
        CompareSettings all;
        all.listExcluded = true;
        for (int run = 0; run <= RankingRuns; ++run) {
            clock.restart();
            plainCount = rankCandidates(remains, candidates, weights, {}).size();
            const double plainMs = msSince(clock);
            clock.restart();
            listedCount = rankCandidates(remains, candidates, weights, all).size();
            const double listedMs = msSince(clock);
            if (run > 0) { // the first run only brings the candidates into the caches
                plain.push_back(plainMs);
                listed.push_back(listedMs);
            }
        }
        print(QStringLiteral("| what | median ms | min ms | max ms | listed |"));
        print(QStringLiteral("|---|---|---|---|---|"));
        const auto row = [](const QString &what, const std::vector<double> &ms, std::size_t count) {
            return QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                .arg(what)
                .arg(median(ms), 0, 'f', 2)
                .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 2)
                .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 2)
                .arg(count);
        };
        print(row(QStringLiteral("rank (mismatches excluded)"), plain, plainCount));
        print(row(QStringLiteral("rank, the excluded listed too (all sorted)"), listed, listedCount));
        print(QStringLiteral("Weights from the 100,000: %1 ms. Memory of the 100,000 candidates: heap in use %2 MB, "
                             "resident growth %3 MB")
                  .arg(weightsMs, 0, 'f', 2)
                  .arg(heapMB, 0, 'f', 1)
                  .arg(residentMB, 0, 'f', 1));
        goals.push_back(goalOf(QStringLiteral("ranking 100,000 in memory, median"), median(plain), RankingGoalMs, QStringLiteral("ms")));
        goals.push_back(goalOf(QStringLiteral("ranking 100,000 with the excluded listed, median"), median(listed), RankingGoalMs,
                         QStringLiteral("ms")));
        goals.push_back(goalOf(QStringLiteral("memory of 100,000 candidates"), memoryMB, MemoryGoalMB, QStringLiteral("MB")));
    }

    // --- The whole search from a register -------------------------------------
    print(QStringLiteral("\n## The whole search from a register of %1 ante-mortem charts (median of %2)")
              .arg(SpeedCharts)
              .arg(SearchRuns));
    print(QStringLiteral("| register | candidates | open ms | read ms | weights ms | rank ms | total ms |"));
    print(QStringLiteral("|---|---|---|---|---|---|---|"));
    QTemporaryDir work;
    {
        chartregister::Connection file;
        file.filePath = work.filePath(QStringLiteral("register.sqlite"));
        QString failed;
        {
            chartregister::ChartRegister made;
            if (const chartregister::Result opened = made.open(file); !opened.ok())
                failed = opened.message;
        }
        QElapsedTimer clock;
        clock.start();
        if (failed.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(file.filePath);
            failed = db.open() ? fillRegister(db, false, parameters, seed, SpeedCharts) : db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        const double fillMs = msSince(clock);
        if (failed.isEmpty()) {
            const SearchTiming timing = medianSearch(file, query);
            if (timing.error.isEmpty()) {
                print(searchLine(QStringLiteral("SQLite file"), timing));
                goals.push_back(goalOf(QStringLiteral("whole search, SQLite, median"), timing.total, WholeSearchGoalMs,
                                 QStringLiteral("ms")));
            } else {
                failed = timing.error;
            }
            print(QStringLiteral("(filled in %1 s, %2 MB)")
                      .arg(fillMs / 1000, 0, 'f', 1)
                      .arg(QFileInfo(file.filePath).size() / (1024.0 * 1024.0), 0, 'f', 1));
        }
        if (!failed.isEmpty()) {
            print(QStringLiteral("SQLite FAILED: ") + failed);
            goals.push_back(goalOf(QStringLiteral("whole search, SQLite, median"), 1e9, WholeSearchGoalMs, QStringLiteral("ms")));
        }
    }
    {
        Goal goal = goalOf(QStringLiteral("whole search, PostgreSQL, median"), 0, WholeSearchGoalMs, QStringLiteral("ms"));
        const std::optional<QHash<QString, QString>> cluster =
            postgresCluster.isEmpty() ? std::nullopt : bench::readClusterEnv(postgresCluster + QStringLiteral("/cluster.env"));
        if (postgresCluster.isEmpty()) {
            goal.skipped = true;
            goal.whySkipped = postgresSkipped.isEmpty() ? QStringLiteral("no cluster given (--postgres)") : postgresSkipped;
        } else {
            QString failed = cluster ? makeServerRegister(*cluster)
                                     : QStringLiteral("cannot read %1/cluster.env").arg(postgresCluster);
            double fillMs = 0;
            if (failed.isEmpty()) {
                QSqlDatabase db = superuserConnection(*cluster, QStringLiteral("fill"), QLatin1StringView(CompareDatabase));
                QElapsedTimer clock;
                clock.start();
                failed = db.isOpen() ? fillRegister(db, true, parameters, seed, SpeedCharts) : db.lastError().text();
                fillMs = msSince(clock);
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("fill"));
            if (failed.isEmpty()) {
                const SearchTiming timing = medianSearch(bench::expertConnection(*cluster, QLatin1StringView(CompareDatabase)), query);
                if (timing.error.isEmpty()) {
                    print(searchLine(QStringLiteral("PostgreSQL, local, TLS"), timing));
                    goal.measured = timing.total;
                    print(QStringLiteral("(filled in %1 s)").arg(fillMs / 1000, 0, 'f', 1));
                } else {
                    failed = timing.error;
                }
            }
            if (!failed.isEmpty()) {
                print(QStringLiteral("PostgreSQL FAILED: ") + failed);
                goal.measured = 1e9;
            }
        }
        if (goal.skipped)
            print(QStringLiteral("PostgreSQL SKIPPED: ") + goal.whySkipped);
        goals.push_back(goal);
    }

    // --- Accuracy on a simulated bureau -----------------------------------------
    print(QStringLiteral("\n## Accuracy: %1 ante-mortem records, the remains of %2 of those people").arg(BureauRecords).arg(BureauRemains));
    {
        bureau::Simulation simulation(parameters, seed + 1);
        std::vector<bureau::Person> people;
        people.reserve(BureauRecords);
        CandidateSet records(chart::ChartKind::AnteMortem);
        std::vector<Cells> recordCells;
        for (int i = 0; i < BureauRecords; ++i) {
            people.push_back(simulation.person(i));
            records.add({i + 1, 1, people.back().record.details.caseNumber, QString()}, people.back().record);
            recordCells.push_back(cellsOf(people.back().record));
        }
        const FeatureWeights weights = FeatureWeights::fromCandidates(records);
        // Every tenth person is found; the order of the register knows nothing of it.
        std::vector<int> found;
        for (int i = 0; i < BureauRecords && int(found.size()) < BureauRemains; i += BureauRecords / BureauRemains)
            found.push_back(i);

        struct Variant {
            QString name;
            CompareSettings settings;
            Accuracy accuracy;
        };
        std::vector<Variant> variants;
        for (const int allowed : {0, 1, 2})
            for (const bool filtered : {false, true}) {
                CompareSettings settings;
                settings.allowedMismatches = allowed;
                settings.hideAgeMismatches = filtered;
                variants.push_back({QStringLiteral("weighted rules, %1 mismatch%2 allowed%3")
                                        .arg(allowed)
                                        .arg(allowed == 1 ? QString() : QStringLiteral("es"))
                                        .arg(filtered ? QStringLiteral(", age filter") : QString()),
                                    settings, {}});
            }
        Accuracy plain, plainFiltered;
        double absoluteError = 0.0;
        int estimated = 0, trueAgeDisagrees = 0, trueExcluded = 0;
        const std::array<double, 4> margins{15.0, 20.0, 25.0, 30.0};
        std::array<int, 4> outsideMargin{};
        for (const int truth : found) {
            const bureau::Person &person = people[std::size_t(truth)];
            const Query remains = queryOf(person.remains);
            if (remains.age.hasEstimate) {
                absoluteError += std::abs(remains.age.estimate - person.ageWhenMissing);
                ++estimated;
            }
            trueAgeDisagrees += checkAge(records.age(truth), remains.age, DefaultAgeMarginYears) == AgeCheck::Disagrees;
            for (std::size_t m = 0; m < margins.size(); ++m)
                outsideMargin[m] += checkAge(records.age(truth), remains.age, margins[m]) == AgeCheck::Disagrees;
            for (Variant &variant : variants) {
                const std::vector<RankedCandidate> ranked = rankCandidates(remains, records, weights, variant.settings);
                std::optional<int> rank;
                for (std::size_t i = 0; i < ranked.size(); ++i)
                    if (ranked[i].candidate == truth)
                        rank = int(i) + 1;
                tally(variant.accuracy, rank);
            }
            trueExcluded += compareWith(remains, records, truth, weights, DefaultAgeMarginYears).counts[Outcome::Mismatch] > 0;

            // The plain ranking: more equal cells first, then the register's order.
            const Cells cells = cellsOf(person.remains);
            const int trueEqual = equalCells(cells, recordCells[std::size_t(truth)]);
            const bool trueAgeOut = checkAge(records.age(truth), remains.age, DefaultAgeMarginYears) == AgeCheck::Disagrees;
            int ahead = 0, aheadFiltered = 0;
            for (int i = 0; i < BureauRecords; ++i) {
                if (i == truth)
                    continue;
                const int equal = equalCells(cells, recordCells[std::size_t(i)]);
                if (equal > trueEqual || (equal == trueEqual && i < truth)) {
                    ++ahead;
                    if (checkAge(records.age(i), remains.age, DefaultAgeMarginYears) != AgeCheck::Disagrees)
                        ++aheadFiltered;
                }
            }
            tally(plain, ahead + 1);
            tally(plainFiltered, trueAgeOut ? std::nullopt : std::optional<int>(aheadFiltered + 1));
        }
        print(QStringLiteral("| method | true record first | within the first 10 | true record not listed |"));
        print(QStringLiteral("|---|---|---|---|"));
        for (const Variant &variant : variants)
            print(accuracyLine(variant.name, variant.accuracy));
        print(accuracyLine(QStringLiteral("plain: number of equal cells"), plain));
        print(accuracyLine(QStringLiteral("plain: number of equal cells, age filter"), plainFiltered));
        print(QStringLiteral("True record with at least one mismatching tooth: %1; its age outside the estimate ± %2 "
                             "years: %3. Estimate's mean absolute error against the age when missing: %4 years (%5 "
                             "remains with an estimate).")
                  .arg(percent(trueExcluded, BureauRemains))
                  .arg(DefaultAgeMarginYears)
                  .arg(percent(trueAgeDisagrees, BureauRemains))
                  .arg(absoluteError / std::max(1, estimated), 0, 'f', 1)
                  .arg(estimated));

        QStringList sweep;
        for (std::size_t m = 0; m < margins.size(); ++m)
            sweep.append(QStringLiteral("± %1: %2").arg(margins[m]).arg(percent(outsideMargin[m], BureauRemains)));
        print(QStringLiteral("True records whose age does not agree, by margin: ") + sweep.join(QStringLiteral(", ")) + u'.');

        // What the simulated records look like, to judge the generator by.
        std::array<std::array<int, FeatureCount>, 4> byKind{};
        std::array<int, 4> known{};
        for (int i = 0; i < records.size(); ++i)
            for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
                const Feature feature = featureOf(records.states(i)[tooth]);
                const int position = chart::positionOf(tooth);
                const int kind = position <= 3 ? 0 : position <= 5 ? 1 : position <= 7 ? 2 : 3;
                if (feature == Feature::None)
                    continue;
                ++byKind[kind][int(feature)];
                ++known[kind];
            }
        print(QStringLiteral("\nThe records' teeth by kind (share of the teeth known):"));
        print(QStringLiteral("| teeth | untreated | Пб | К | Пб and К | any crown | Кр | absent |"));
        print(QStringLiteral("|---|---|---|---|---|---|---|---|"));
        const QStringList kinds{QStringLiteral("incisors, canines"), QStringLiteral("premolars"), QStringLiteral("molars"),
                                QStringLiteral("wisdom teeth")};
        for (int kind = 0; kind < 4; ++kind) {
            const auto &c = byKind[kind];
            const int crowns = c[int(Feature::GreyCrown)] + c[int(Feature::YellowCrown)] + c[int(Feature::FacetCrown)]
                + c[int(Feature::PlasticCrown)];
            print(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |")
                      .arg(kinds[kind], percent(c[int(Feature::Sound)], known[kind]), percent(c[int(Feature::Filled)], known[kind]),
                           percent(c[int(Feature::Carious)], known[kind]), percent(c[int(Feature::FilledCarious)], known[kind]),
                           percent(crowns, known[kind]), percent(c[int(Feature::Root)], known[kind]),
                           percent(c[int(Feature::Absent)], known[kind])));
        }
    }

    // --- Goals ---------------------------------------------------------------------
    print(QStringLiteral("\n## Goals"));
    bool missed = false;
    for (const Goal &goal : goals) {
        if (goal.skipped) {
            print(QStringLiteral("SKIPPED  %1: %2").arg(goal.what, goal.whySkipped));
            continue;
        }
        const bool met = goal.measured <= goal.limit;
        missed |= !met;
        print(QStringLiteral("%1  %2: %3 %4 (goal ≤ %5 %4)")
                  .arg(met ? QStringLiteral("met   ") : QStringLiteral("MISSED"), goal.what)
                  .arg(goal.measured, 0, 'f', 1)
                  .arg(goal.unit)
                  .arg(goal.limit, 0, 'f', 0));
    }
    return missed ? 1 : 0;
}
