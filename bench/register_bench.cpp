// The register's part of the benchmark, started by quarnelis_bench: one process for
// filling a register and another for measuring it, so that the memory the list takes is
// measured in a process that has done nothing else before.
//
//   quarnelis_bench_register fill N     (--sqlite FILE | --postgres CLUSTER-ENV DATABASE)
//   quarnelis_bench_register measure R  (--sqlite FILE | --postgres CLUSTER-ENV DATABASE)
//
// fill makes the register (a SQLite file through ChartRegister, as the program makes
// it; a server's database as a copy of the one the administrator's script set up) and
// puts N charts into it in one transaction of bulk inserts, straight through SQL. The
// charts are made up the same way on every run, as a bureau's would look: case numbers
// like "12-345", people's names, dates, marks on the teeth, some charts saved more than
// once.
//
// measure opens the register through ChartRegister as the program does, times the list,
// the register window opened and filled, a search typed into its filter, opening
// charts, saving new versions and new charts, each R times or more, and prints
// one line "register key=value ..." (the times in ms, comma-separated, the memory in kB).
//
// CLUSTER-ENV is the cluster.env of tests/register/pg-cluster.sh: the experts' login
// (expert1, over TLS) for measuring, the superuser's socket for filling.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <ctime>
#include <memory>
#include <cstdio>
#include <optional>
#include <vector>

#include "casetext.h"
#include "chartlistmodel.h"
#include "chartregister.h"
#include "cluster.h"
#include "markcommands.h"
#include "memory.h"
#include "registerrecord.h"
#include "registersession.h"
#include "registerwindow.h"

namespace {

using chart::ChartKind;
using chartregister::ChartRegister;
using chartregister::Connection;

struct Target {
    Connection::Engine engine = Connection::Engine::SQLite;
    QString sqliteFile;
    QHash<QString, QString> cluster; // cluster.env
    QString database;                // on the server
};

Connection connectionOf(const Target &target)
{
    Connection connection;
    connection.engine = target.engine;
    if (target.engine == Connection::Engine::SQLite) {
        connection.filePath = target.sqliteFile;
        return connection;
    }
    return bench::expertConnection(target.cluster, target.database);
}

// The made-up bureau: its experts, the people it looks for, the clinics their records
// come from.
const char16_t *const Experts[] = {u"Иванов И. И.",  u"Петрова А. С.",   u"Сидоренко В. П.", u"Кузнецова Е. Н.",
                                   u"Смирнов Д. А.", u"Волкова О. В.",   u"Морозов К. Г.",   u"Лебедева Т. М."};
const char16_t *const Logins[] = {u"ivanov", u"petrova", u"sidorenko", u"kuznetsova", u"smirnov", u"volkova"};
const char16_t *const Surnames[] = {u"Иванов",   u"Смирнов", u"Кузнецов", u"Попов",    u"Васильев", u"Петров",
                                    u"Соколов",  u"Михайлов", u"Новиков", u"Фёдоров",  u"Морозов",  u"Волков",
                                    u"Алексеев", u"Лебедев", u"Семёнов",  u"Егоров",   u"Павлов",   u"Козлов"};
const char16_t *const MaleNames[] = {u"Александр", u"Сергей", u"Дмитрий", u"Андрей", u"Алексей", u"Максим",
                                     u"Иван",      u"Михаил", u"Николай", u"Евгений"};
const char16_t *const FemaleNames[] = {u"Елена",   u"Ольга",  u"Наталья", u"Татьяна", u"Ирина",
                                       u"Светлана", u"Мария", u"Анна",    u"Юлия",    u"Галина"};
const char16_t *const Patronymics[] = {u"Александров", u"Сергеев", u"Дмитриев", u"Андреев", u"Алексеев",
                                       u"Иванов",      u"Михайлов", u"Николаев", u"Петров",  u"Викторов"};
const char16_t *const Sources[] = {u"Стоматологическая поликлиника № 3", u"ООО «Улыбка»",
                                   u"Городская больница № 1, стоматологическое отделение",
                                   u"Частный кабинет д-ра Орловой", u"Детская стоматологическая поликлиника № 2"};
const char16_t *const Notes[] = {u"Протез верхней челюсти изъят и приобщён к делу.",
                                 u"Сведения о лечении за 2015–2019 годы.", u"Зубы 18, 28 в альвеолах не обнаружены.",
                                 u"Рентгенограммы не представлены."};

template <typename T, size_t N>
QString pick(QRandomGenerator &random, T (&list)[N])
{
    return QString::fromUtf16(list[random.bounded(int(N))]);
}

QDate dayBetween(QRandomGenerator &random, const QDate &first, const QDate &last)
{
    return first.addDays(random.bounded(int(first.daysTo(last)) + 1));
}

// The marks of a chart: some teeth of which nothing is known, the others with a status
// now and then, fillings and caries.
void markTeeth(QRandomGenerator &random, chart::ChartRecord &record, int unknownPercent)
{
    static const std::vector<QString> statuses = [] {
        std::vector<QString> codes;
        for (const chart::MarkCommand &command : chart::markCommands())
            if (command.row == chart::StatusRow)
                codes.push_back(command.code.toString());
        return codes;
    }();
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        if (random.bounded(100) < unknownPercent) {
            record.unknownTeeth.set(tooth);
            continue;
        }
        if (random.bounded(100) < 35)
            record.cells[chart::cellIndex(tooth, chart::StatusRow)] = statuses[random.bounded(int(statuses.size()))];
        if (random.bounded(100) < 20)
            record.cells[chart::cellIndex(tooth, chart::FillingRow)] = QStringLiteral("Пб");
        if (random.bounded(100) < 10)
            record.cells[chart::cellIndex(tooth, chart::CariesRow)] = QStringLiteral("К");
    }
}

// Chart number `index` of the made-up bureau, about two in three post-mortem.
chart::ChartRecord makeRecord(QRandomGenerator &random, int index)
{
    chart::ChartRecord record;
    chart::CaseDetails &d = record.details;
    d.kind = random.bounded(100) < 65 ? ChartKind::PostMortem : ChartKind::AnteMortem;
    d.caseNumber = QStringLiteral("%1-%2").arg(index / 1000 + 1).arg(index % 1000, 3, 10, QLatin1Char('0'));
    d.appendixNumber = QString::number(random.bounded(1, 4));
    d.conclusionNumber = QStringLiteral("%1/%2").arg(random.bounded(1, 3000)).arg(random.bounded(2005, 2027));
    record.expert = pick(random, Experts);
    if (d.kind == ChartKind::PostMortem) {
        d.examinedOn = dayBetween(random, QDate(2005, 1, 10), QDate(2026, 12, 1));
        record.age = QStringLiteral("около %1,%2").arg(random.bounded(18, 85)).arg(random.bounded(100), 2, 10, QLatin1Char('0'));
        markTeeth(random, record, 8);
    } else {
        const bool female = random.bounded(2) == 0;
        d.surname = pick(random, Surnames) + (female ? QStringLiteral("а") : QString());
        d.givenName = female ? pick(random, FemaleNames) : pick(random, MaleNames);
        d.patronymic = pick(random, Patronymics) + (female ? QStringLiteral("на") : QStringLiteral("ич"));
        d.missingOn = dayBetween(random, QDate(2000, 1, 1), QDate(2026, 11, 1));
        const QDate born = dayBetween(random, QDate(1935, 1, 1), d.missingOn.addYears(-16));
        if (random.bounded(100) < 70)
            d.birthDate = born;
        else if (random.bounded(100) < 70)
            d.birthYear = born.year();
        d.source = pick(random, Sources);
        d.sourceDate = dayBetween(random, d.missingOn.addYears(-6), d.missingOn);
        markTeeth(random, record, 25);
    }
    if (random.bounded(100) < 20)
        d.notes = pick(random, Notes);
    return record;
}

// A later version of a chart: a mark or two changed.
void changeMarks(QRandomGenerator &random, chart::ChartRecord &record)
{
    for (int i = 0; i < 2; ++i) {
        const int tooth = random.bounded(chart::ToothCount);
        record.unknownTeeth.reset(tooth);
        QString &caries = record.cells[chart::cellIndex(tooth, chart::CariesRow)];
        caries = chart::toggledMark(caries, u"К");
    }
}

QString momentText(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd HH:mm:ss.zzz");
}

QString fail(const QString &what, const QSqlError &error)
{
    return what + QStringLiteral(": ") + error.text();
}

// The rows of one table, inserted some hundred at a time in statements prepared once.
class BulkInsert
{
public:
    // `before`: the rows this table's rows refer to, put in first.
    BulkInsert(const QSqlDatabase &db, QString head, int columns, BulkInsert *before = nullptr)
        : m_db(db), m_head(std::move(head)), m_columns(columns), m_before(before)
    {
    }

    QString add(const QVariantList &row)
    {
        m_rows.append(row);
        return m_rows.size() / m_columns >= RowsAtOnce ? flush() : QString();
    }

    QString flush()
    {
        const int rows = int(m_rows.size() / m_columns);
        if (rows == 0)
            return {};
        if (m_before)
            if (QString failed = m_before->flush(); !failed.isEmpty())
                return failed;
        QSqlQuery &query = rows == RowsAtOnce ? m_full : m_rest;
        if (rows != RowsAtOnce || !m_fullPrepared) {
            query = QSqlQuery(m_db);
            const QString tuple = u'(' + QStringList(m_columns, QStringLiteral("?")).join(u", ") + u')';
            if (!query.prepare(m_head + QStringList(rows, tuple).join(u", ")))
                return fail(QStringLiteral("prepare"), query.lastError());
            m_fullPrepared = m_fullPrepared || rows == RowsAtOnce;
        }
        for (int i = 0; i < m_rows.size(); ++i)
            query.bindValue(i, m_rows[i]);
        m_rows.clear();
        if (!query.exec())
            return fail(QStringLiteral("insert"), query.lastError());
        return {};
    }

private:
    static constexpr int RowsAtOnce = 100;
    QSqlDatabase m_db;
    QString m_head;
    int m_columns;
    BulkInsert *m_before;
    QVariantList m_rows;
    QSqlQuery m_full, m_rest;
    bool m_fullPrepared = false;
};

QString run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return fail(sql.left(60), query.lastError());
    return {};
}

// The charts and their versions, in one transaction.
QString insertCharts(QSqlDatabase &db, int count, bool server)
{
    QRandomGenerator random(20261219);
    QStringList versionColumns{QStringLiteral("chart_id"), QStringLiteral("version"), QStringLiteral("saved_by"),
                               QStringLiteral("os_user"), QStringLiteral("saved_at")};
    for (const chartregister::RecordColumn &column : chartregister::RecordColumns)
        versionColumns.append(QLatin1StringView(column.name));
    // A server's identity column takes given numbers only when told so; the ids are
    // given here so that the versions can name their charts without asking.
    BulkInsert charts(db,
                      QStringLiteral("INSERT INTO charts (id, kind, case_number) %1VALUES ")
                          .arg(server ? QStringLiteral("OVERRIDING SYSTEM VALUE ") : QString()),
                      3);
    BulkInsert versions(db,
                        QStringLiteral("INSERT INTO chart_versions (%1) VALUES ").arg(versionColumns.join(u", ")),
                        int(versionColumns.size()), &charts);
    if (QString failed = run(db, QStringLiteral("BEGIN")); !failed.isEmpty())
        return failed;
    for (int index = 0; index < count; ++index) {
        const qint64 id = index + 1;
        chart::ChartRecord record = makeRecord(random, index);
        if (QString failed = charts.add({id, chartregister::kindText(record.details.kind), record.details.caseNumber});
            !failed.isEmpty())
            return failed;
        // Most charts saved once, some two or three times over the weeks after.
        const int percent = random.bounded(100);
        const int versionCount = percent < 80 ? 1 : percent < 95 ? 2 : 3;
        const QDate first = record.details.kind == ChartKind::PostMortem ? record.details.examinedOn
                                                                         : record.details.sourceDate.addDays(30);
        QDateTime savedAt(first, QTime(9, 0), Qt::UTC);
        for (int version = 1; version <= versionCount; ++version) {
            savedAt = savedAt.addSecs(random.bounded(600, 14 * 24 * 3600));
            const QString login = pick(random, Logins);
            QVariantList row{id, version, login, login, momentText(savedAt)};
            row.append(chartregister::recordValues(record));
            if (QString failed = versions.add(row); !failed.isEmpty())
                return failed;
            changeMarks(random, record);
        }
    }
    if (QString failed = versions.flush(); !failed.isEmpty())
        return failed;
    if (server && count > 0) {
        // The identity goes on after the ids given.
        if (QString failed = run(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('charts', 'id'), %1)").arg(count));
            !failed.isEmpty())
            return failed;
    }
    return run(db, QStringLiteral("COMMIT"));
}

QString fillSqlite(const Target &target, int count)
{
    if (QFile::exists(target.sqliteFile) && !QFile::remove(target.sqliteFile))
        return QStringLiteral("cannot remove %1").arg(target.sqliteFile);
    {
        // The program's own way of making a register.
        ChartRegister made;
        if (const chartregister::Result opened = made.open(connectionOf(target)); !opened.ok())
            return opened.message;
    }
    if (count == 0)
        return {};
    QString failed;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(target.sqliteFile);
        if (!db.open())
            return fail(QStringLiteral("open"), db.lastError());
        failed = run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        if (failed.isEmpty())
            failed = insertCharts(db, count, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return failed;
}

// As the cluster's superuser, through its socket: the database made from the one the
// administrator's script set up (tables, rights and all), the charts put in, and the
// server made as careful as a bureau's: the test cluster writes nothing to disk at
// commit, which would make saves look faster than any real server makes them.
QString fillServer(const Target &target, int count)
{
    const auto connect = [&target](const QString &name, const QString &database) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(target.cluster.value(QStringLiteral("QUARNELIS_PG_SOCKET")));
        db.setPort(target.cluster.value(QStringLiteral("PGPORT")).toInt());
        db.setUserName(target.cluster.value(QStringLiteral("QUARNELIS_PG_SUPERUSER")));
        db.setDatabaseName(database);
        db.open();
        return db;
    };
    const QString made = target.cluster.value(QStringLiteral("PGDATABASE"));
    QString failed;
    {
        QSqlDatabase db = connect(QStringLiteral("admin"), QStringLiteral("postgres"));
        if (!db.isOpen())
            failed = fail(QStringLiteral("connect"), db.lastError());
        // No notice that the database to drop is not there yet.
        if (failed.isEmpty())
            failed = run(db, QStringLiteral("SET client_min_messages = warning"));
        // The database the script set up stays as it is, the template of the others.
        if (target.database == made)
            failed = QStringLiteral("the database %1 is the template, not one to fill").arg(made);
        if (failed.isEmpty()) {
            failed = run(db, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(target.database));
            if (failed.isEmpty())
                failed = run(db, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(target.database, made));
        }
        for (const char *setting : {"fsync = on", "synchronous_commit = on", "full_page_writes = on"})
            if (failed.isEmpty())
                failed = run(db, QStringLiteral("ALTER SYSTEM SET ") + QLatin1StringView(setting));
        if (failed.isEmpty())
            failed = run(db, QStringLiteral("SELECT pg_reload_conf()"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    if (!failed.isEmpty())
        return failed;
    {
        QSqlDatabase db = connect(QStringLiteral("fill"), target.database);
        if (!db.isOpen())
            failed = fail(QStringLiteral("connect"), db.lastError());
        if (failed.isEmpty() && count > 0)
            failed = insertCharts(db, count, true);
        // As autovacuum would have done by the time anyone looks, and everything on the
        // disk before the clock starts.
        if (failed.isEmpty())
            failed = run(db, QStringLiteral("VACUUM ANALYZE"));
        if (failed.isEmpty())
            failed = run(db, QStringLiteral("CHECKPOINT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return failed;
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The processor time this thread has had, in ms: on a machine busy with other work the
// list's time on the clock grows with the wait for a processor, and this does not.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray joined(const std::vector<double> &values)
{
    QByteArrayList texts;
    for (const double value : values)
        texts.append(QByteArray::number(value, 'f', 3));
    return texts.join(',');
}

int measure(const Target &target, int runs)
{
    QByteArray report = "register";
    const auto add = [&report](const char *key, const QByteArray &value) { report += ' ' + QByteArray(key) + '=' + value; };
    const auto failed = [](const QString &what, const QString &message) {
        std::printf("failed %s: %s\n", qPrintable(what), qPrintable(QString(message).replace(u'\n', u' ')));
        return 1;
    };

    ChartRegister chartRegister;
    QElapsedTimer clock;
    clock.start();
    if (const chartregister::Result opened = chartRegister.open(connectionOf(target)); !opened.ok())
        return failed(QStringLiteral("open"), opened.message);
    add("open", QByteArray::number(msSince(clock), 'f', 3));

    // The list the window holds, from a process that holds nothing else of the register.
    const bench::Memory before = bench::memoryNow();
    clock.start();
    double cpu = threadCpuMs();
    const chartregister::ListResult held = chartRegister.listCharts();
    const double firstList = msSince(clock);
    std::vector<double> listCpu{threadCpuMs() - cpu};
    const bench::Memory after = bench::memoryNow();
    if (!held.ok())
        return failed(QStringLiteral("listCharts"), held.message);
    add("charts", QByteArray::number(held.charts.size()));
    add("list-first", QByteArray::number(firstList, 'f', 3));
    add("rss-before", QByteArray::number(before.currentKb));
    add("rss-list", QByteArray::number(after.currentKb));
    add("peak-before", QByteArray::number(before.peakKb));
    add("peak-list", QByteArray::number(after.peakKb));

    std::vector<double> lists;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        cpu = threadCpuMs();
        const chartregister::ListResult list = chartRegister.listCharts();
        lists.push_back(msSince(clock));
        listCpu.push_back(threadCpuMs() - cpu);
        if (!list.ok() || list.charts.size() != held.charts.size())
            return failed(QStringLiteral("listCharts"), list.message);
    }
    add("list", joined(lists));
    add("list-cpu", joined(listCpu));

    // The register window as the program opens it (Ctrl+K): made, filled with the list
    // read anew and shown, to the end of its first paint; the first time with its
    // memory, then as many times again.
    {
        RegisterSession session;
        if (const chartregister::Result opened = session.chartRegister().open(connectionOf(target)); !opened.ok())
            return failed(QStringLiteral("open for the window"), opened.message);
        std::vector<double> windows;
        for (int run = 0; run <= runs; ++run) {
            const bench::Memory beforeWindow = bench::memoryNow();
            clock.start();
            auto window = std::make_unique<RegisterWindow>(session);
            if (!window->reload())
                return failed(QStringLiteral("the register window"), QStringLiteral("the list was not read"));
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return failed(QStringLiteral("the register window"), QStringLiteral("not shown"));
            QCoreApplication::processEvents();
            windows.push_back(msSince(clock));
            if (window->chartList()->rowCount() != held.charts.size())
                return failed(QStringLiteral("the register window"), QStringLiteral("not every chart listed"));
            if (run > 0)
                continue;
            const bench::Memory afterWindow = bench::memoryNow();
            add("window-first", QByteArray::number(windows.front(), 'f', 3));
            add("rss-before-window", QByteArray::number(beforeWindow.currentKb));
            add("rss-window", QByteArray::number(afterWindow.currentKb));

            // A search typed into the window's filter field and taken back, a key at a
            // time, each timed from the press to the table painted anew.
            auto *search = window->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
            if (!search)
                return failed(QStringLiteral("the filter"), QStringLiteral("no search field"));
            std::vector<double> keys;
            const auto press = [&](Qt::Key key, const QString &text) {
                clock.start();
                // As the keyboard sends it: QTest's own key clicks know only Latin keys.
                QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
                QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
                QApplication::sendEvent(search, &down);
                QApplication::sendEvent(search, &up);
                if (!text.isEmpty() && !search->text().endsWith(text))
                    return false;
                QCoreApplication::processEvents();
                keys.push_back(msSince(clock));
                return true;
            };
            for (const QString &typed : {QStringLiteral("12-3"), QString::fromUtf16(u"сём")}) {
                for (const QChar c : typed)
                    if (!press(Qt::Key(c.toUpper().unicode()), QString(c)))
                        return failed(QStringLiteral("the filter"), QStringLiteral("a key press typed nothing"));
                for (qsizetype i = 0; i < typed.size(); ++i)
                    press(Qt::Key_Backspace, QString());
            }
            if (!search->text().isEmpty() || window->chartFilter()->rowCount() != held.charts.size())
                return failed(QStringLiteral("the filter"), QStringLiteral("the search taken back left charts out"));
            add("filter", joined(keys));
        }
        add("window", joined(std::vector<double>(windows.begin() + 1, windows.end())));
    }

    QRandomGenerator random(7);
    std::vector<qint64> ids;
    ids.reserve(size_t(held.charts.size()) + size_t(runs));
    for (const chartregister::ChartSummary &summary : held.charts)
        ids.push_back(summary.id);

    // New charts, each with a case number no chart has.
    std::vector<double> newSaves;
    for (int run = 0; run < runs; ++run) {
        chart::ChartRecord record = makeRecord(random, run);
        // Of this process, so that a register measured again takes new ones too.
        record.details.caseNumber = QStringLiteral("Б-%1-%2").arg(QCoreApplication::applicationPid()).arg(run + 1);
        clock.start();
        const chartregister::SaveResult saved = chartRegister.saveNewChart(record);
        newSaves.push_back(msSince(clock));
        if (!saved.ok())
            return failed(QStringLiteral("saveNewChart"), saved.message);
        ids.push_back(saved.chartId);
    }
    add("save-new", joined(newSaves));

    std::vector<double> loads;
    for (int run = 0; run < runs * 10; ++run) {
        const qint64 id = ids[size_t(random.bounded(int(ids.size())))];
        clock.start();
        const chartregister::LoadResult loaded = chartRegister.loadChart(id);
        loads.push_back(msSince(clock));
        if (!loaded.ok() || loaded.chartId != id || loaded.record.details.caseNumber.isEmpty())
            return failed(QStringLiteral("loadChart"), loaded.message);
    }
    add("load", joined(loads));

    // A version saved as the window saves it: the chart opened, a mark changed, saved on
    // top of the version opened.
    std::vector<double> versionSaves;
    for (int run = 0; run < runs * 3; ++run) {
        const qint64 id = ids[size_t(random.bounded(int(ids.size())))];
        chartregister::LoadResult loaded = chartRegister.loadChart(id);
        if (!loaded.ok())
            return failed(QStringLiteral("loadChart"), loaded.message);
        changeMarks(random, loaded.record);
        clock.start();
        const chartregister::SaveResult saved = chartRegister.saveVersion(id, loaded.version.version, loaded.record);
        versionSaves.push_back(msSince(clock));
        if (!saved.ok() || saved.saved.version != loaded.version.version + 1)
            return failed(QStringLiteral("saveVersion"), saved.message);
    }
    add("save-version", joined(versionSaves));

    std::printf("%s\n", report.constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The register window is measured offscreen, as the offscreen start-up rows are.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto usage = [&args] {
        std::fprintf(stderr, "usage: %s fill N|measure R (--sqlite FILE | --postgres CLUSTER-ENV DATABASE)\n",
                     qPrintable(QFileInfo(args.value(0)).fileName()));
        return 2;
    };
    bool number = false;
    const int count = args.value(2).toInt(&number);
    if (args.size() < 5 || !number || count < 0)
        return usage();
    Target target;
    if (args[3] == u"--sqlite" && args.size() == 5) {
        target.sqliteFile = QFileInfo(args[4]).absoluteFilePath();
    } else if (args[3] == u"--postgres" && args.size() == 6) {
        target.engine = Connection::Engine::PostgreSQL;
        const std::optional<QHash<QString, QString>> cluster = bench::readClusterEnv(args[4]);
        if (!cluster) {
            std::printf("failed: cannot read %s\n", qPrintable(args[4]));
            return 1;
        }
        target.cluster = *cluster;
        target.database = args[5];
    } else {
        return usage();
    }

    if (args[1] == u"fill") {
        const QString failed = target.engine == Connection::Engine::SQLite ? fillSqlite(target, count)
                                                                           : fillServer(target, count);
        if (!failed.isEmpty()) {
            std::printf("failed fill: %s\n", qPrintable(failed));
            return 1;
        }
        std::printf("filled %d\n", count);
        return 0;
    }
    if (args[1] == u"measure")
        return measure(target, std::max(1, count));
    return usage();
}
