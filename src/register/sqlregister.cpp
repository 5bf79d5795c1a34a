#include "sqlregister.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "casetext.h"
#include "filestore.h"
#include "networkshare.h"
#include "registerrecord.h"

namespace chartregister {

namespace {

using Engine = Connection::Engine;

// "QRNL" in the SQLite file's header: a file of any other program is refused, not
// filled with our tables.
constexpr qint64 SqliteApplicationId = 0x51524E4C;
constexpr int SchemaVersion = 1;
// How long a save waits for another program's save to the same SQLite file to end.
constexpr int SqliteBusyTimeoutMs = 10000;

// The SQLite register, as the administrator's script makes it on a server; who saved
// and when are filled in by the program here, as SQLite has no logins.
constexpr const char *SqliteSchema[] = {
    "CREATE TABLE register_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE charts ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " kind TEXT NOT NULL CHECK (kind IN ('postmortem', 'antemortem')),"
    " case_number TEXT NOT NULL CHECK (case_number <> ''),"
    " summary TEXT,"
    " UNIQUE (kind, case_number))",
    "CREATE TABLE chart_versions ("
    " chart_id INTEGER NOT NULL REFERENCES charts (id),"
    " version INTEGER NOT NULL CHECK (version >= 1),"
    " saved_by TEXT NOT NULL,"
    " os_user TEXT NOT NULL,"
    " saved_at TIMESTAMP NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now')),"
    " appendix_number TEXT NOT NULL DEFAULT '',"
    " conclusion_number TEXT NOT NULL DEFAULT '',"
    " examined_on DATE,"
    " surname TEXT NOT NULL DEFAULT '',"
    " given_name TEXT NOT NULL DEFAULT '',"
    " patronymic TEXT NOT NULL DEFAULT '',"
    " birth_date DATE,"
    " birth_year INTEGER CHECK (birth_year BETWEEN 1800 AND 2200),"
    " missing_on DATE,"
    " source TEXT NOT NULL DEFAULT '',"
    " source_date DATE,"
    " age TEXT NOT NULL DEFAULT '',"
    " expert TEXT NOT NULL DEFAULT '',"
    " notes TEXT NOT NULL DEFAULT '',"
    " teeth TEXT NOT NULL,"
    " PRIMARY KEY (chart_id, version))",
    // Only the next version of a chart may be added: two saves based on the same version
    // both try to add the one after it, and the primary key lets only the first in.
    "CREATE TRIGGER chart_versions_next_only BEFORE INSERT ON chart_versions"
    " WHEN NEW.version <> COALESCE((SELECT max(version) FROM chart_versions WHERE chart_id = NEW.chart_id), 0) + 1"
    " BEGIN SELECT RAISE(ABORT, 'version is not the next one'); END",
    // What a server's rights forbid the experts, the file forbids everyone.
    "CREATE TRIGGER chart_versions_kept_on_update BEFORE UPDATE ON chart_versions"
    " BEGIN SELECT RAISE(ABORT, 'versions are never changed'); END",
    "CREATE TRIGGER chart_versions_kept_on_delete BEFORE DELETE ON chart_versions"
    " BEGIN SELECT RAISE(ABORT, 'versions are never removed'); END",
    "CREATE TRIGGER charts_kept_on_update BEFORE UPDATE OF id, kind, case_number ON charts"
    " BEGIN SELECT RAISE(ABORT, 'charts are never changed'); END",
    // The list's line of the chart, as its latest version has it: the version just
    // added is always the latest (see chart_versions_next_only). A text holding the
    // separator would shift the fields after it, so such a version is refused.
    "CREATE TRIGGER chart_versions_summary AFTER INSERT ON chart_versions BEGIN"
    " SELECT RAISE(ABORT, 'a text of the version holds the character U+001F')"
    "  WHERE instr(NEW.saved_by, char(31)) OR instr(NEW.surname, char(31)) OR instr(NEW.given_name, char(31))"
    "   OR instr(NEW.patronymic, char(31)) OR instr(NEW.expert, char(31))"
    "   OR (SELECT instr(case_number, char(31)) FROM charts WHERE id = NEW.chart_id);"
    " UPDATE charts SET summary = NEW.chart_id || char(31) || CASE kind WHEN 'antemortem' THEN '1' ELSE '0' END"
    "  || char(31) || case_number || char(31) || NEW.version || char(31) || NEW.saved_by || char(31) || NEW.saved_at"
    "  || char(31) || NEW.surname || char(31) || NEW.given_name || char(31) || NEW.patronymic"
    "  || char(31) || coalesce(CASE kind WHEN 'antemortem' THEN NEW.missing_on ELSE NEW.examined_on END, '')"
    "  || char(31) || NEW.expert"
    "  WHERE id = NEW.chart_id;"
    " END",
    "INSERT INTO register_info (name, value) VALUES ('schema', '1')",
};

// The SQLite result codes the register tells apart (the low byte of an extended code).
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteConstraint = 19,
    SqliteNotADatabase = 26,
};

// What went wrong, before the operation's words are put in front of it.
struct Failure {
    Error error = Error::None;
    QString reason;
    bool constraint = false; // a unique key or a check refused the change

    explicit operator bool() const { return error != Error::None; }
};

Failure failure(Error error, const QString &reason)
{
    return {error, reason, false};
}


QString quotedForConnectString(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

QString lower(const QString &text)
{
    return text.toLower();
}

// "17.12.2026 в 12:30" in the PC's own time.
QString momentText(const QDateTime &utc)
{
    const QDateTime local = utc.toLocalTime();
    return QStringLiteral("%1 в %2").arg(chart::dateText(local.date()), local.toString(u"HH:mm"));
}

QString kindInCase(chart::ChartKind kind)
{
    return kind == chart::ChartKind::AnteMortem ? QStringLiteral("прижизненная карта") : QStringLiteral("посмертная карта");
}

std::optional<QDateTime> readMoment(const QVariant &value)
{
    const std::optional<QString> text = readTextValue(value);
    if (!text)
        return std::nullopt;
    return momentOfText(*text);
}

// Rows of a query handed from the thread that fetches them to the one that takes them
// apart, a few hundred at a time, at most a few batches ahead.
class RowBatches
{
public:
    static constexpr int Rows = 512;

    // Waits while the taker is far enough behind; drops the batch once it stopped.
    void add(std::vector<QVariant> batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_batches.size() < MaxAhead; });
        if (!m_stopped)
            m_batches.push_back(std::move(batch));
        m_changed.notify_all();
    }
    // No more batches to come.
    void finish()
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    // The taker found what ends it all: no more batches are taken.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    bool stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    // The next batch, waiting for it; nothing once all were taken.
    std::optional<std::vector<QVariant>> next()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished || !m_batches.empty(); });
        if (m_batches.empty())
            return std::nullopt;
        std::vector<QVariant> batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return batch;
    }

private:
    static constexpr std::size_t MaxAhead = 8;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<QVariant>> m_batches;
    bool m_finished = false;
    bool m_stopped = false;
};

class Statement
{
public:
    explicit Statement(const QSqlDatabase &db) : m_query(db) { m_query.setForwardOnly(true); }

    bool run(const QString &sql, const QVariantList &values = {})
    {
        // PostgreSQL prepares no BEGIN, COMMIT or ROLLBACK; a statement without values
        // goes as it is.
        if (values.isEmpty())
            return m_query.exec(sql);
        if (!m_query.prepare(sql))
            return false;
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        return m_query.exec();
    }
    bool next() { return m_query.next(); }
    // Done with its rows: SQLite commits no transaction while a statement of it is
    // still being stepped through.
    void finish() { m_query.finish(); }
    QVariant value(int i) const { return m_query.value(i); }
    QSqlError error() const { return m_query.lastError(); }

private:
    QSqlQuery m_query;
};

} // namespace

struct SqlRegister::Impl {
    Connection connection;
    QString connectionName;
    bool open = false;      // between open() and close()
    bool connected = false; // the database connection stands (not after the server went away)
    QString osUser = osUserName();

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }
    bool isServer() const { return connection.engine == Engine::PostgreSQL; }

    QString where() const
    {
        if (!isServer())
            return files::quotedFileName(connection.filePath);
        return QStringLiteral("«%1:%2/%3»").arg(connection.host).arg(connection.port).arg(connection.database);
    }

    // The words of a failure that the database reported.
    Failure failureOf(const QSqlError &error)
    {
        if (isServer())
            return serverFailure(error);
        return fileFailure(error);
    }

    Failure fileFailure(const QSqlError &error) const
    {
        const int code = error.nativeErrorCode().toInt() & 0xff;
        switch (code) {
        case SqliteFull:
            return failure(Error::DiskFull, QStringLiteral("на диске нет свободного места"));
        case SqlitePerm:
        case SqliteReadOnly:
            return failure(Error::NoRights, QStringLiteral("нет прав на запись в файл картотеки %1").arg(where()));
        case SqliteCantOpen:
            return failure(Error::CannotOpen, QStringLiteral("файл картотеки %1 не удалось открыть").arg(where()));
        case SqliteNotADatabase:
            return failure(Error::NotARegister, QStringLiteral("файл %1 не является картотекой").arg(where()));
        case SqliteCorrupt:
            return failure(Error::NotARegister, QStringLiteral("файл картотеки %1 повреждён").arg(where()));
        case SqliteBusy:
        case SqliteLocked:
            return failure(Error::Failed, QStringLiteral("картотеку %1 слишком долго занимает другая программа; "
                                                         "попробуйте ещё раз").arg(where()));
        case SqliteIoError:
            return failure(Error::Failed, QStringLiteral("ошибка ввода-вывода при работе с файлом %1: диск "
                                                         "неисправен или отключён").arg(where()));
        case SqliteConstraint:
            return {Error::Failed, QStringLiteral("картотека отказалась принять запись (%1)").arg(error.databaseText()), true};
        default:
            break;
        }
        return failure(Error::Failed, QStringLiteral("ошибка SQLite: %1").arg(error.text()));
    }

    Failure serverFailure(const QSqlError &error)
    {
        const QString state = error.nativeErrorCode();
        if (state == u"53100")
            return failure(Error::DiskFull, QStringLiteral("на диске сервера картотеки нет свободного места"));
        if (state == u"42501")
            return failure(Error::NoRights, noRightsReason());
        if (state == u"28P01")
            return failure(Error::WrongPassword, wrongPasswordReason());
        if (state == u"42P01")
            return failure(Error::NotARegister, notARegisterReason());
        if (state == u"23505" || state == u"23514")
            return {Error::Failed, QStringLiteral("картотека отказалась принять запись (%1)").arg(error.databaseText()), true};
        // The connection's own failures (class 08), the server shutting down (57P01..03),
        // and failures of the client library, which carry no state at all.
        if (state.startsWith(u"08") || state.startsWith(u"57P") || state.isEmpty()) {
            if (state.isEmpty() && stillConnected())
                return failure(Error::Failed, QStringLiteral("ошибка сервера картотеки: %1").arg(error.text()));
            connected = false;
            database().close();
            return failure(Error::ServerGone, serverGoneReason());
        }
        return failure(Error::Failed, QStringLiteral("ошибка сервера картотеки: %1").arg(error.text()));
    }

    bool stillConnected() const
    {
        Statement probe(database());
        return probe.run(QStringLiteral("SELECT 1")) && probe.next();
    }

    QString serverGoneReason() const
    {
        return QStringLiteral("нет связи с сервером картотеки %1 (сервер остановлен или сеть недоступна); "
                              "программа подключится к нему снова при следующем обращении к картотеке")
            .arg(where());
    }
    QString noRightsReason() const
    {
        return QStringLiteral("у пользователя «%1» нет прав на картотеку на сервере %2; их даёт администратор "
                              "сервера (роль quarnelis_expert)")
            .arg(connection.user, where());
    }
    QString wrongPasswordReason() const
    {
        return QStringLiteral("сервер картотеки %1 не принял имя пользователя «%2» или пароль")
            .arg(where(), connection.user);
    }
    QString notARegisterReason() const
    {
        return QStringLiteral("в базе данных на сервере %1 нет картотеки: её создаёт администратор сервера "
                              "сценарием quarnelis-register.sql")
            .arg(where());
    }

    // The words of a failed connection to the server, which come before there is any
    // state: the server's own text (in English or, from a Russian server, in Russian)
    // or the client library's.
    Failure serverOpenFailure(const QSqlError &error) const
    {
        const QString text = lower(error.databaseText() + u' ' + error.driverText());
        const auto has = [&text](std::initializer_list<const char16_t *> words) {
            for (const char16_t *word : words)
                if (text.contains(QString::fromUtf16(word)))
                    return true;
            return false;
        };
        if (has({u"password authentication failed", u"не прошёл проверку подлинности", u"no password supplied",
                 u"password is required", u"пароль не указан"}))
            return failure(Error::WrongPassword, wrongPasswordReason());
        if (has({u"pg_hba.conf", u"permission denied", u"нет доступа", u"доступ запрещён"}))
            return failure(Error::NoRights,
                           QStringLiteral("сервер картотеки %1 не пускает пользователя «%2» с этого компьютера; "
                                          "доступ настраивает администратор сервера")
                               .arg(where(), connection.user));
        if (has({u"database \"", u"база данных \""}) && has({u"does not exist", u"не существует"}))
            return failure(Error::NotARegister,
                           QStringLiteral("на сервере %1 нет такой базы данных").arg(where()));
        if (has({u"certificate", u"сертификат", u"ssl"}))
            return failure(Error::CannotOpen,
                           QStringLiteral("сервер картотеки %1 не подтвердил, что он тот, за кого себя выдаёт: его "
                                          "сертификат не подписан центром сертификации из указанного файла или "
                                          "выдан на другое имя сервера")
                               .arg(where()));
        return failure(Error::ServerGone,
                       QStringLiteral("сервер картотеки %1 недоступен (сервер остановлен, сеть недоступна или "
                                      "неверно указан адрес)")
                           .arg(where()));
    }

    void dropConnection()
    {
        connected = false;
        if (QSqlDatabase::contains(connectionName)) {
            database().close();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }

    Failure connect();
    Failure connectFile();
    Failure connectServer();
    Failure checkFileRegister(bool *empty);
    Failure checkServerRegister();
    Failure makeFileRegister();

    // Connects for a call: a server again when it went away, a SQLite file every time.
    // A failure says why the call cannot go on.
    Failure ready()
    {
        if (!open)
            return failure(Error::NotOpen, QStringLiteral("картотека не открыта"));
        if (connected)
            return {};
        database().close();
        return connect();
    }

    // The end of a call. A SQLite file is held open only for one call, as its locks are
    // POSIX locks: they belong to the process, not to the connection, and the process
    // loses all of them on a file the moment any of its threads closes any descriptor of
    // that file. A file dialog listing the register's folder does that, reading each
    // file's first bytes to tell its type. A connection kept open across it would go on
    // as if it still held its locks while another copy of the program, seeing none,
    // rewrote or removed what this one relied on; a connection of one call starts from
    // what the file holds, and holds nothing while the person is at work.
    void endCall()
    {
        if (isServer())
            return;
        connected = false;
        database().close();
    }

    // Connects for a call and ends it when it goes out of scope; made before the call's
    // first statement, so that its statements are done with before the file is closed.
    class Call
    {
    public:
        explicit Call(Impl &d) : m_d(d), m_failed(d.ready()) {}
        ~Call() { m_d.endCall(); }
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;
        const Failure &failed() const { return m_failed; }

    private:
        Impl &m_d;
        Failure m_failed;
    };

    Failure confirmSaved(qint64 chartId, const VersionInfo &saved);

    bool begin(Failure *failed)
    {
        Statement statement(database());
        // IMMEDIATE: a SQLite save takes the file's write lock at once, and so waits for
        // another PC's save to end instead of failing halfway through its own.
        if (statement.run(isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            return true;
        *failed = failureOf(statement.error());
        return false;
    }
    Failure commit()
    {
        Statement statement(database());
        if (statement.run(QStringLiteral("COMMIT")))
            return {};
        const Failure failed = failureOf(statement.error());
        rollback();
        return failed;
    }
    void rollback()
    {
        // A rollback of a transaction the database already ended, or over a connection
        // that is gone, fails harmlessly.
        if (connected) {
            Statement statement(database());
            statement.run(QStringLiteral("ROLLBACK"));
        }
    }
    Failure failedInTransaction(const QSqlError &error)
    {
        const Failure failed = failureOf(error);
        rollback();
        return failed;
    }

    QString dateColumn(const char *name) const
    {
        return dateExpression(QStringLiteral("v.") + QLatin1StringView(name));
    }
    QString dateExpression(const QString &date) const
    {
        return isServer() ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(date) : date;
    }
    QString savedAtColumn() const
    {
        return isServer() ? QStringLiteral("to_char(v.saved_at, 'YYYY-MM-DD HH24:MI:SS.MS')") : QStringLiteral("v.saved_at");
    }
    QString versionInfoColumns() const
    {
        return QStringLiteral("v.version, v.saved_by, v.os_user, ") + savedAtColumn();
    }

    std::optional<VersionInfo> readVersionInfo(const Statement &statement, int first, QString *problem) const
    {
        VersionInfo info;
        bool ok = false;
        info.version = statement.value(first).toInt(&ok);
        const std::optional<QString> savedBy = readTextValue(statement.value(first + 1));
        const std::optional<QString> osUser = readTextValue(statement.value(first + 2));
        const std::optional<QDateTime> savedAt = readMoment(statement.value(first + 3));
        if (!ok || info.version < 1)
            *problem = QStringLiteral("номер версии не число");
        else if (!savedBy || savedBy->isEmpty() || savedBy->size() > chart::MaxCaseTextLength)
            *problem = QStringLiteral("не указано, кто сохранил версию %1").arg(info.version);
        else if (!osUser || osUser->size() > chart::MaxCaseTextLength)
            *problem = QStringLiteral("неверно указан пользователь компьютера у версии %1").arg(info.version);
        else if (!savedAt)
            *problem = QStringLiteral("не указано, когда сохранена версия %1").arg(info.version);
        if (!problem->isEmpty())
            return std::nullopt;
        info.savedBy = *savedBy;
        info.osUser = *osUser;
        info.savedAt = *savedAt;
        return info;
    }

    // The statement that reads charts: the chart's kind and case number, the version's
    // information and its record; a condition is to follow.
    QString loadSelect() const
    {
        QStringList columns;
        for (const RecordColumn &column : RecordColumns)
            columns.append(column.isDate ? dateColumn(column.name) : QStringLiteral("v.") + QLatin1StringView(column.name));
        return QStringLiteral("SELECT c.kind, c.case_number, %1, %2 FROM charts c "
                              "JOIN chart_versions v ON v.chart_id = c.id")
            .arg(versionInfoColumns(), columns.join(u", "));
    }

    // Reads a row of loadSelect() into `loaded` (all but its chart id); what is wrong
    // with the row, or nothing.
    QString readLoaded(const Statement &statement, LoadResult &loaded) const
    {
        QString problem;
        const std::optional<chart::ChartKind> kind = kindOfText(statement.value(0).toString());
        const std::optional<QString> caseNumber = readTextValue(statement.value(1));
        const std::optional<VersionInfo> info = readVersionInfo(statement, 2, &problem);
        if (!kind)
            return QStringLiteral("неизвестный вид карты %1").arg(files::quotedText(statement.value(0).toString()));
        if (!caseNumber)
            return QStringLiteral("номер дела не текст");
        if (!problem.isEmpty())
            return problem;
        loaded.record.details.kind = *kind;
        loaded.record.details.caseNumber = *caseNumber;
        QVariantList recordValues;
        for (int i = 0; i < RecordColumnCount; ++i)
            recordValues.append(statement.value(6 + i));
        if (problem = readRecord(recordValues, loaded.record); !problem.isEmpty())
            return problem;
        loaded.version = *info;
        return {};
    }

    // The latest version of a chart, or nothing when it has none (or is not there).
    std::optional<VersionInfo> latestVersion(qint64 chartId, Failure *failed)
    {
        Statement statement(database());
        if (!statement.run(QStringLiteral("SELECT %1 FROM chart_versions v WHERE v.chart_id = ? "
                                          "ORDER BY v.version DESC LIMIT 1")
                               .arg(versionInfoColumns()),
                           {chartId})) {
            *failed = failureOf(statement.error());
            return std::nullopt;
        }
        if (!statement.next())
            return std::nullopt;
        QString problem;
        std::optional<VersionInfo> info = readVersionInfo(statement, 0, &problem);
        if (!info)
            *failed = failure(Error::BadRecord, damagedReason(chartId, problem));
        return info;
    }

    // A save that failed changed nothing, as it was one transaction; on a full disk the
    // fear is that the earlier versions went with it, so the message says they did not.
    static Failure savedNothing(Failure failed)
    {
        if (failed.error == Error::DiskFull)
            failed.reason += QStringLiteral("; в картотеке ничего не изменилось, прежние версии карт целы, а карта "
                                            "осталась на экране");
        return failed;
    }

    QString damagedReason(qint64 chartId, const QString &problem) const
    {
        return QStringLiteral("запись карты № %1 в картотеке повреждена: %2").arg(chartId).arg(problem);
    }

    // The message naming the chart that already has a case number.
    Failure duplicateCase(const chart::CaseDetails &details, qint64 *existingId)
    {
        Statement statement(database());
        if (!statement.run(QStringLiteral("SELECT id FROM charts WHERE kind = ? AND case_number = ?"),
                           {kindText(details.kind), details.caseNumber}))
            return failureOf(statement.error());
        if (!statement.next())
            return {};
        *existingId = statement.value(0).toLongLong();
        QString reason = QStringLiteral("в картотеке уже есть %1 по делу %2 — карта № %3")
                             .arg(kindInCase(details.kind), files::quotedText(details.caseNumber))
                             .arg(*existingId);
        Failure failed;
        if (const std::optional<VersionInfo> latest = latestVersion(*existingId, &failed))
            reason += QStringLiteral(", последняя версия %1 сохранена пользователем «%2» %3")
                          .arg(latest->version)
                          .arg(latest->savedBy, momentText(latest->savedAt));
        reason += QStringLiteral(". Откройте ту карту из картотеки или укажите другой номер дела");
        return failure(Error::DuplicateCase, reason);
    }

    Failure lostUpdate(qint64 chartId, int basedOnVersion, VersionInfo *newer)
    {
        Failure failed;
        const std::optional<VersionInfo> latest = latestVersion(chartId, &failed);
        if (failed)
            return failed;
        if (!latest)
            return failure(Error::NoSuchChart, QStringLiteral("в картотеке нет карты № %1").arg(chartId));
        if (latest->version == basedOnVersion)
            return {};
        if (latest->version < basedOnVersion)
            return failure(Error::NoSuchChart, QStringLiteral("у карты № %1 в картотеке нет версии %2")
                                                   .arg(chartId)
                                                   .arg(basedOnVersion));
        *newer = *latest;
        return failure(Error::LostUpdate,
                       QStringLiteral("пока карта № %1 была открыта (версия %2), пользователь «%3» сохранил %4 её "
                                      "версию %5. Чтобы не затереть его изменения, откройте карту из картотеки "
                                      "заново и внесите свои")
                           .arg(chartId)
                           .arg(basedOnVersion)
                           .arg(latest->savedBy, momentText(latest->savedAt))
                           .arg(latest->version));
    }

    // Adds the version, in the transaction already begun.
    Failure insertVersion(qint64 chartId, int version, const chart::ChartRecord &record, VersionInfo *saved)
    {
        QStringList columns{QStringLiteral("chart_id"), QStringLiteral("version"), QStringLiteral("os_user")};
        QVariantList values{chartId, version, osUser};
        // A server knows who is logged in and says so itself; the experts may not.
        if (!isServer()) {
            columns.append(QStringLiteral("saved_by"));
            values.append(osUser);
        }
        for (const RecordColumn &column : RecordColumns)
            columns.append(QLatin1StringView(column.name));
        values.append(recordValues(record));
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        QString returning = versionInfoColumns();
        returning.replace(QStringLiteral("v."), QString());
        Statement statement(database());
        if (!statement.run(QStringLiteral("INSERT INTO chart_versions (%1) VALUES (%2) RETURNING %3")
                               .arg(columns.join(u", "), marks.join(u", "), returning),
                           values)
            || !statement.next())
            return failedInTransaction(statement.error());
        QString problem;
        const std::optional<VersionInfo> info = readVersionInfo(statement, 0, &problem);
        statement.finish();
        if (!info) {
            rollback();
            return failure(Error::BadRecord, damagedReason(chartId, problem));
        }
        *saved = *info;
        return {};
    }
};

Failure SqlRegister::Impl::connect()
{
    const Failure failed = isServer() ? connectServer() : connectFile();
    connected = !failed;
    if (failed)
        database().close();
    return failed;
}

Failure SqlRegister::Impl::connectFile()
{
    QSqlDatabase db = database();
    db.setDatabaseName(connection.filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
    if (!db.open())
        return fileFailure(db.lastError());
    bool empty = false;
    if (Failure failed = checkFileRegister(&empty))
        return failed;
    Statement statement(db);
    // The rollback journal, not the write-ahead log. The log pays off for connections
    // that stay open, readers and a writer at once; with a connection for each call (see
    // endCall) every call would be the last to close, checkpoint the log into the file
    // and remove the log and its shared-memory index, for the next call to make them
    // again. Worse, the log is what a process that lost its locks unnoticed goes on
    // writing to after another one removed it. The journal keeps nothing between calls
    // but an empty file: the register is the file alone, and a journal left by a save
    // cut short is rolled back by whoever opens the file next. TRUNCATE: a save commits
    // by cutting the journal to nothing, which with FULL is synced before the save is
    // reported done; making and removing the journal for every save (DELETE) costs the
    // file system several times as much (ext4: 20 ms a save against 3). A register made
    // with the log is turned back the first time no other program has it open; until
    // then (SQLite refuses the change at once, busy) it is used as it is. The foreign
    // key is enforced only when asked for, on every connection.
    if (!statement.run(QStringLiteral("PRAGMA journal_mode = TRUNCATE"))) {
        const int code = statement.error().nativeErrorCode().toInt() & 0xff;
        if (code != SqliteBusy && code != SqliteLocked)
            return fileFailure(statement.error());
    }
    statement.finish();
    for (const char *pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
        if (!statement.run(QString::fromLatin1(pragma)))
            return fileFailure(statement.error());
    if (empty)
        return makeFileRegister();
    return {};
}

// A SQLite save is reported done only when a connection of its own, opened after the
// save's was closed, reads the version from the file: what a commit said is not taken
// for what the file holds, since a process that lost its locks (see endCall) commits
// without a complaint into a log or a file another process has removed or rewritten.
// A server's commit is its own word.
Failure SqlRegister::Impl::confirmSaved(qint64 chartId, const VersionInfo &saved)
{
    if (isServer())
        return {};
    const QString name = connectionName + QStringLiteral("-check");
    Failure failed;
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(connection.filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
        if (!db.open()) {
            failed = fileFailure(db.lastError());
        } else {
            Statement statement(db);
            const bool ran =
                statement.run(QStringLiteral("SELECT %1 FROM chart_versions v WHERE v.chart_id = ? AND v.version = ?")
                                  .arg(versionInfoColumns()),
                              {chartId, saved.version});
            if (ran && statement.next()) {
                QString problem;
                const std::optional<VersionInfo> info = readVersionInfo(statement, 0, &problem);
                found = info && *info == saved;
            } else if (!ran || statement.error().isValid()) {
                // Not run, or no row because the reading failed: either way the file's word.
                failed = fileFailure(statement.error());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    const QString unsaved = QStringLiteral("; карта осталась на экране несохранённой, сохраните её ещё раз");
    if (failed) {
        failed.reason = QStringLiteral("не удалось проверить, что версия %1 карты № %2 записана в файл картотеки %3 (%4)")
                            .arg(saved.version)
                            .arg(chartId)
                            .arg(where(), failed.reason)
                        + unsaved;
        failed.error = Error::Failed;
        return failed;
    }
    if (!found)
        return failure(Error::Failed,
                       QStringLiteral("версия %1 карты № %2 не дошла до файла картотеки %3, хотя запись прошла без "
                                      "ошибок; в картотеке ничего не изменилось")
                               .arg(saved.version)
                               .arg(chartId)
                               .arg(where())
                           + unsaved);
    return {};
}

Failure SqlRegister::Impl::checkFileRegister(bool *empty)
{
    Statement statement(database());
    if (!statement.run(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id()),"
                                      " (SELECT user_version FROM pragma_user_version()),"
                                      " (SELECT count(*) FROM sqlite_master)"))
        || !statement.next()) {
        Failure failed = fileFailure(statement.error());
        return failed;
    }
    const qint64 applicationId = statement.value(0).toLongLong();
    const int schema = statement.value(1).toInt();
    const qint64 objects = statement.value(2).toLongLong();
    *empty = applicationId == 0 && schema == 0 && objects == 0;
    if (*empty)
        return {};
    if (applicationId != SqliteApplicationId || schema < 1)
        return failure(Error::NotARegister, QStringLiteral("файл %1 не является картотекой этой программы").arg(where()));
    if (schema > SchemaVersion)
        return failure(Error::NewerSchema,
                       QStringLiteral("картотека %1 записана более новой версией программы (версия картотеки %2, "
                                      "эта программа знает версию %3); обновите программу")
                           .arg(where())
                           .arg(schema)
                           .arg(SchemaVersion));
    return {};
}

Failure SqlRegister::Impl::makeFileRegister()
{
    Failure failed;
    if (!begin(&failed))
        return failed;
    // Another program may have made it between the look and the lock.
    bool empty = false;
    if ((failed = checkFileRegister(&empty)) || !empty) {
        rollback();
        return failed;
    }
    Statement statement(database());
    // The texts kept as Qt holds them: Qt's driver reads and writes every text in UTF-16,
    // which SQLite otherwise converts from and to UTF-8 for each value. The list of
    // 100,000 charts takes a fifth less for it, the file half as much more room (the
    // teeth's commas and digits). Only a file's first statement can set it.
    if (!statement.run(QStringLiteral("PRAGMA encoding = 'UTF-16le'")))
        return failedInTransaction(statement.error());
    for (const char *sql : SqliteSchema)
        if (!statement.run(QString::fromLatin1(sql)))
            return failedInTransaction(statement.error());
    if (!statement.run(QStringLiteral("PRAGMA application_id = %1").arg(SqliteApplicationId))
        || !statement.run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)))
        return failedInTransaction(statement.error());
    return commit();
}

Failure SqlRegister::Impl::connectServer()
{
    QSqlDatabase db = database();
    db.setHostName(connection.host);
    db.setPort(connection.port);
    db.setDatabaseName(connection.database);
    db.setUserName(connection.user);
    db.setPassword(connection.password);
    // Qt turns ';' into the blanks between libpq's options. The timeouts let a server
    // that vanished from the network be noticed in half a minute, not a quarter hour.
    QStringList options{QStringLiteral("sslmode=verify-full"), QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name=quarnelis"), QStringLiteral("keepalives_idle=30"),
                        QStringLiteral("keepalives_interval=10"), QStringLiteral("keepalives_count=3"),
                        QStringLiteral("tcp_user_timeout=30000")};
    if (!connection.caCertificateFile.isEmpty())
        options.append(QStringLiteral("sslrootcert=") + quotedForConnectString(QDir::toNativeSeparators(connection.caCertificateFile)));
    db.setConnectOptions(options.join(u';'));
    if (!db.open())
        return serverOpenFailure(db.lastError());
    connected = true;
    return checkServerRegister();
}

Failure SqlRegister::Impl::checkServerRegister()
{
    Statement statement(database());
    if (!statement.run(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema'")))
        return serverFailure(statement.error());
    if (!statement.next())
        return failure(Error::NotARegister, notARegisterReason());
    bool ok = false;
    const int schema = statement.value(0).toString().toInt(&ok);
    if (!ok || schema < 1)
        return failure(Error::NotARegister, notARegisterReason());
    if (schema > SchemaVersion)
        return failure(Error::NewerSchema,
                       QStringLiteral("картотека на сервере %1 ведётся более новой версией программы (версия "
                                      "картотеки %2, эта программа знает версию %3); обновите программу")
                           .arg(where())
                           .arg(schema)
                           .arg(SchemaVersion));
    return {};
}

namespace {

template <typename R>
R withMessage(const QString &context, const Failure &failed)
{
    R result;
    result.error = failed.error;
    result.message = context + QStringLiteral(": ") + failed.reason + u'.';
    return result;
}

const QString &openContext()
{
    static const QString text = QStringLiteral("Картотека не открыта");
    return text;
}

QString saveContext()
{
    return QStringLiteral("Карта не сохранена в картотеку");
}

#ifdef Q_OS_WIN
bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}
#endif

std::atomic<quint64> connectionCount{0};

} // namespace

SqlRegister::SqlRegister() : m_impl(std::make_unique<Impl>()) {}

SqlRegister::~SqlRegister()
{
    close();
}

Result SqlRegister::open(const Connection &connection)
{
    close();
    Impl &d = *m_impl;
    d.connection = connection;
    const auto refused = [&d](Error error, const QString &reason) {
        d.connection = Connection();
        return withMessage<Result>(openContext(), failure(error, reason));
    };

    const char *driver = nullptr;
    if (connection.engine == Engine::SQLite) {
        driver = "QSQLITE";
        const QFileInfo file(connection.filePath);
        if (connection.filePath.isEmpty())
            return refused(Error::CannotOpen, QStringLiteral("не указан файл картотеки"));
        if (const QString share = files::networkShareKind(connection.filePath); !share.isEmpty())
            return refused(Error::NetworkShare,
                           QStringLiteral("файл %1 лежит в сетевой папке (%2). Картотеку в файле SQLite можно "
                                          "вести только на диске этого компьютера: по сети файл не запирается "
                                          "надёжно, и одновременные сохранения с разных компьютеров могут её "
                                          "испортить. Общую картотеку бюро ведут на сервере PostgreSQL")
                               .arg(files::quotedFileName(connection.filePath), share));
        if (file.isDir())
            return refused(Error::CannotOpen, QStringLiteral("на месте файла %1 папка").arg(files::quotedFileName(connection.filePath)));
        if (!QDir().mkpath(file.absolutePath()))
            return refused(Error::CannotOpen, QStringLiteral("не удалось создать папку %1").arg(files::quotedFileName(file.absolutePath())));
    } else {
        driver = "QPSQL";
        if (connection.host.isEmpty() || connection.database.isEmpty() || connection.user.isEmpty())
            return refused(Error::CannotOpen, QStringLiteral("не указаны сервер, база данных или пользователь"));
#ifdef Q_OS_WIN
        // The driver hands the login to the client library in the ANSI code page, which
        // garbles anything but ASCII.
        for (const QString &text : {connection.host, connection.database, connection.user, connection.password,
                                    connection.caCertificateFile})
            if (!isAscii(text))
                return refused(Error::NonAsciiLogin,
                               QStringLiteral("в имени пользователя, пароле, имени сервера или базы данных или в пути "
                                              "к сертификату есть не латинские буквы, а под Windows они передаются "
                                              "серверу искажёнными; попросите администратора завести вход "
                                              "латинскими буквами"));
#endif
        if (connection.caCertificateFile.contains(u';'))
            return refused(Error::CannotOpen, QStringLiteral("в пути к сертификату сервера есть знак «;»"));
        if (!connection.caCertificateFile.isEmpty() && !QFileInfo(connection.caCertificateFile).isFile())
            return refused(Error::CannotOpen, QStringLiteral("нет файла сертификата %1")
                                                  .arg(files::quotedFileName(connection.caCertificateFile)));
    }
    if (!QSqlDatabase::isDriverAvailable(QLatin1StringView(driver)))
        return refused(Error::CannotOpen, QStringLiteral("в этой установке программы нет драйвера базы данных %1")
                                              .arg(QLatin1StringView(driver)));

    d.connectionName = QStringLiteral("quarnelis-register-%1").arg(++connectionCount);
    QSqlDatabase::addDatabase(QLatin1StringView(driver), d.connectionName);
    if (const Failure failed = d.connect()) {
        d.dropConnection();
        return refused(failed.error, failed.reason);
    }
    d.endCall();
    d.open = true;
    return {};
}

void SqlRegister::close()
{
    Impl &d = *m_impl;
    d.dropConnection();
    d.open = false;
    // The password goes with the connection.
    d.connection = Connection();
}

bool SqlRegister::isOpen() const
{
    return m_impl->open;
}

Result SqlRegister::reconnect()
{
    Impl &d = *m_impl;
    if (!d.open)
        return withMessage<Result>(openContext(), failure(Error::NotOpen, QStringLiteral("картотека не выбрана")));
    d.connected = false;
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<Result>(QStringLiteral("Нет связи с картотекой"), failed);
    return {};
}

QString SqlRegister::description() const
{
    return m_impl->open ? m_impl->where() : QString();
}

ListResult SqlRegister::listCharts()
{
    Impl &d = *m_impl;
    const QString context = QStringLiteral("Список карт картотеки не получен");
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<ListResult>(context, failed);
    Statement statement(d.database());
    // Each chart's line as the trigger on its latest version wrote it; a chart whose
    // first version is not there yet (being saved in another transaction) has none.
    // SQLite goes through the charts in their order anyway. A server sorts the whole
    // list before it sends the first row (on its disk, past a few megabytes), while
    // unsorted rows come as they are found and are read here meanwhile; they are put
    // in order below.
    if (!statement.run(QStringLiteral("SELECT summary FROM charts WHERE summary IS NOT NULL")
                       + (d.isServer() ? QString() : QStringLiteral(" ORDER BY id"))))
        return withMessage<ListResult>(context, d.failureOf(statement.error()));
    ListResult result;
    QString personName; // made anew for each chart, in the same memory
    while (statement.next()) {
        const std::optional<QString> line = readTextValue(statement.value(0));
        qint64 id = 0;
        // A value that is no text is a line too damaged to tell whose it is, as an empty one.
        const QString problem = appendSummaryLine(result.charts, line ? QStringView(*line) : QStringView(), id, personName);
        if (problem.isEmpty())
            continue;
        return withMessage<ListResult>(context, failure(Error::BadRecord, id < 1 ? problem : d.damagedReason(id, problem)));
    }
    if (statement.error().isValid())
        return withMessage<ListResult>(context, d.failureOf(statement.error()));
    result.charts.sortById();
    result.charts.squeeze();
    return result;
}

LoadResult SqlRegister::loadChart(qint64 chartId, int version)
{
    Impl &d = *m_impl;
    const QString context = QStringLiteral("Карта № %1 из картотеки не открыта").arg(chartId);
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<LoadResult>(context, failed);
    QString sql = d.loadSelect() + QStringLiteral(" WHERE c.id = ? AND v.version = ");
    QVariantList values{chartId};
    if (version > 0) {
        sql += u'?';
        values.append(version);
    } else {
        sql += QStringLiteral("(SELECT max(version) FROM chart_versions WHERE chart_id = c.id)");
    }
    Statement statement(d.database());
    if (!statement.run(sql, values))
        return withMessage<LoadResult>(context, d.failureOf(statement.error()));
    if (!statement.next()) {
        if (statement.error().isValid())
            return withMessage<LoadResult>(context, d.failureOf(statement.error()));
        return withMessage<LoadResult>(context, failure(Error::NoSuchChart,
                                                        version > 0 ? QStringLiteral("в картотеке нет её версии %1").arg(version)
                                                                    : QStringLiteral("в картотеке её нет")));
    }
    LoadResult result;
    result.chartId = chartId;
    if (const QString problem = d.readLoaded(statement, result); !problem.isEmpty())
        return withMessage<LoadResult>(context, failure(Error::BadRecord,
                                                        QStringLiteral("запись в картотеке повреждена: %1").arg(problem)));
    return result;
}

Result SqlRegister::readLatestCharts(chart::ChartKind kind, const std::function<void(const LoadResult &chart)> &take)
{
    Impl &d = *m_impl;
    const QString context = QStringLiteral("Карты из картотеки не прочитаны");
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<Result>(context, failed);
    // Only the columns a comparison uses: a search reads the whole register, and every
    // column more costs it time on each of the charts. The others are read as empty.
    QStringList columns;
    std::vector<int> positions;
    for (int i = 0; i < RecordColumnCount; ++i) {
        const RecordColumn &column = RecordColumns[i];
        if (!column.search)
            continue;
        columns.append(column.isDate ? d.dateColumn(column.name) : QStringLiteral("v.") + QLatin1StringView(column.name));
        positions.push_back(i);
    }
    // The latest version is the one without a later one: PostgreSQL makes that one anti
    // join, where the latest version looked up chart by chart took it three times as
    // long. SQLite would look the kind up in the index of kinds and case numbers and
    // then sort the whole result by id; the unary plus keeps it off that index, so that
    // it reads the charts in the order of their ids, sorting nothing, in half the time.
    // The kind is written into the statement, not bound: Qt's PostgreSQL driver waits
    // for the whole result of a prepared statement before it hands over its first row,
    // and a statement without values it reads row by row as the server sends them, so
    // that the server's work and the sending overlap with the taking apart here (a
    // third of the search's time). The kind's text is one of two words of ours.
    const QString kindTerm = d.isServer() ? QStringLiteral("c.kind") : QStringLiteral("+c.kind");
    Statement statement(d.database());
    if (!statement.run(QStringLiteral("SELECT c.id, c.case_number, v.version, %1 FROM charts c "
                                      "JOIN chart_versions v ON v.chart_id = c.id "
                                      "WHERE %2 = '%3' AND NOT EXISTS (SELECT 1 FROM chart_versions later "
                                      "WHERE later.chart_id = v.chart_id AND later.version > v.version) "
                                      "ORDER BY c.id")
                           .arg(columns.join(u", "), kindTerm, kindText(kind))))
        return withMessage<Result>(context, d.failureOf(statement.error()));
    // Fetching the rows is the database driver's work, taking them apart and checking
    // them ours, and each takes about as long: this thread fetches, another takes apart,
    // the rows passed on in batches, so that the search takes about as long as the
    // driver alone.
    const int stride = 3 + int(positions.size());
    RowBatches batches;
    qint64 damagedChart = 0;
    QString damage;
    std::thread reader([&] {
        LoadResult loaded;
        QVariantList values(RecordColumnCount);
        while (std::optional<std::vector<QVariant>> batch = batches.next()) {
            for (std::size_t row = 0; row < batch->size(); row += std::size_t(stride)) {
                QVariant *columns = batch->data() + row;
                loaded.chartId = columns[0].toLongLong();
                loaded.record = chart::ChartRecord();
                loaded.record.details.kind = kind;
                bool ok = false;
                loaded.version.version = columns[2].toInt(&ok);
                QString problem;
                if (const std::optional<QString> caseNumber = readTextValue(columns[1]))
                    loaded.record.details.caseNumber = *caseNumber;
                else
                    problem = QStringLiteral("номер дела не текст");
                if (!ok || loaded.version.version < 1)
                    problem = QStringLiteral("номер версии не число");
                if (problem.isEmpty()) {
                    // Swapped, not copied: the batch is this thread's, and the row's
                    // values are not wanted in it again.
                    for (std::size_t i = 0; i < positions.size(); ++i)
                        values[positions[i]].swap(columns[3 + i]);
                    problem = readRecord(values, loaded.record);
                }
                if (!problem.isEmpty()) {
                    damagedChart = loaded.chartId;
                    damage = problem;
                    batches.stop();
                    return;
                }
                take(loaded);
            }
        }
    });
    const std::size_t batchValues = std::size_t(RowBatches::Rows) * std::size_t(stride);
    std::vector<QVariant> batch;
    batch.reserve(batchValues);
    while (!batches.stopped() && statement.next()) {
        for (int i = 0; i < stride; ++i)
            batch.push_back(statement.value(i));
        if (batch.size() >= batchValues) {
            batches.add(std::exchange(batch, {}));
            batch.reserve(batchValues);
        }
    }
    const bool driverFailed = !batches.stopped() && statement.error().isValid();
    if (!batch.empty())
        batches.add(std::move(batch));
    batches.finish();
    reader.join();
    if (!damage.isEmpty())
        return withMessage<Result>(context, failure(Error::BadRecord, d.damagedReason(damagedChart, damage)));
    if (driverFailed)
        return withMessage<Result>(context, d.failureOf(statement.error()));
    return {};
}

HistoryResult SqlRegister::history(qint64 chartId)
{
    Impl &d = *m_impl;
    const QString context = QStringLiteral("История карты № %1 не получена").arg(chartId);
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<HistoryResult>(context, failed);
    Statement statement(d.database());
    if (!statement.run(QStringLiteral("SELECT %1 FROM chart_versions v WHERE v.chart_id = ? ORDER BY v.version")
                           .arg(d.versionInfoColumns()),
                       {chartId}))
        return withMessage<HistoryResult>(context, d.failureOf(statement.error()));
    HistoryResult result;
    while (statement.next()) {
        QString problem;
        const std::optional<VersionInfo> info = d.readVersionInfo(statement, 0, &problem);
        if (!info)
            return withMessage<HistoryResult>(context, failure(Error::BadRecord, d.damagedReason(chartId, problem)));
        result.versions.append(*info);
    }
    if (statement.error().isValid())
        return withMessage<HistoryResult>(context, d.failureOf(statement.error()));
    if (result.versions.isEmpty())
        return withMessage<HistoryResult>(context, failure(Error::NoSuchChart, QStringLiteral("в картотеке её нет")));
    return result;
}

SaveResult SqlRegister::saveNewChart(const chart::ChartRecord &record)
{
    Impl &d = *m_impl;
    if (const QString problem = recordProblem(record); !problem.isEmpty())
        return withMessage<SaveResult>(saveContext(), failure(Error::BadRecord, problem));
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<SaveResult>(saveContext(), failed);

    SaveResult result;
    Failure failed;
    if (!d.begin(&failed))
        return withMessage<SaveResult>(saveContext(), failed);
    failed = d.duplicateCase(record.details, &result.existingChartId);
    if (failed) {
        d.rollback();
        SaveResult refused = withMessage<SaveResult>(saveContext(), failed);
        refused.existingChartId = result.existingChartId;
        return refused;
    }
    Statement statement(d.database());
    if (!statement.run(QStringLiteral("INSERT INTO charts (kind, case_number) VALUES (?, ?) RETURNING id"),
                       {kindText(record.details.kind), record.details.caseNumber})
        || !statement.next()) {
        failed = d.failedInTransaction(statement.error());
        // Another PC filed the same case a moment ago.
        if (failed.constraint) {
            qint64 existing = 0;
            if (Failure duplicate = d.duplicateCase(record.details, &existing)) {
                SaveResult refused = withMessage<SaveResult>(saveContext(), duplicate);
                refused.existingChartId = existing;
                return refused;
            }
        }
        return withMessage<SaveResult>(saveContext(), failed);
    }
    result.chartId = statement.value(0).toLongLong();
    statement.finish();
    if ((failed = d.insertVersion(result.chartId, 1, record, &result.saved)) || (failed = d.commit()))
        return withMessage<SaveResult>(saveContext(), d.savedNothing(failed));
    d.endCall();
    if ((failed = d.confirmSaved(result.chartId, result.saved)))
        return withMessage<SaveResult>(saveContext(), failed);
    return result;
}

SaveResult SqlRegister::saveVersion(qint64 chartId, int basedOnVersion, const chart::ChartRecord &record)
{
    Impl &d = *m_impl;
    if (const QString problem = recordProblem(record); !problem.isEmpty())
        return withMessage<SaveResult>(saveContext(), failure(Error::BadRecord, problem));
    const Impl::Call call(d);
    if (const Failure &failed = call.failed())
        return withMessage<SaveResult>(saveContext(), failed);

    Failure failed;
    if (!d.begin(&failed))
        return withMessage<SaveResult>(saveContext(), failed);
    Statement statement(d.database());
    if (!statement.run(QStringLiteral("SELECT kind, case_number FROM charts WHERE id = ?"), {chartId}))
        return withMessage<SaveResult>(saveContext(), d.failedInTransaction(statement.error()));
    if (!statement.next()) {
        d.rollback();
        return withMessage<SaveResult>(saveContext(), failure(Error::NoSuchChart, QStringLiteral("в картотеке нет карты № %1").arg(chartId)));
    }
    const std::optional<chart::ChartKind> kind = kindOfText(statement.value(0).toString());
    const QString caseNumber = statement.value(1).toString();
    statement.finish();
    if (kind != record.details.kind || caseNumber != record.details.caseNumber) {
        d.rollback();
        return withMessage<SaveResult>(
            saveContext(),
            failure(Error::BadRecord,
                    QStringLiteral("карта № %1 заведена в картотеке как %2 по делу %3, а вид карты и номер дела в "
                                   "картотеке не меняются; чтобы завести карту по делу %4, сохраните её в картотеку "
                                   "как новую")
                        .arg(chartId)
                        .arg(kind ? kindInCase(*kind) : QStringLiteral("карта"), files::quotedText(caseNumber),
                             files::quotedText(record.details.caseNumber))));
    }
    SaveResult result;
    result.chartId = chartId;
    if ((failed = d.lostUpdate(chartId, basedOnVersion, &result.newer))) {
        d.rollback();
        SaveResult refused = withMessage<SaveResult>(saveContext(), failed);
        refused.chartId = chartId;
        refused.newer = result.newer;
        return refused;
    }
    if ((failed = d.insertVersion(chartId, basedOnVersion + 1, record, &result.saved)) || (failed = d.commit())) {
        // Two saves of the same version at once: the key let the other one in first.
        if (failed.constraint && failed.error != Error::ServerGone) {
            if (Failure lost = d.lostUpdate(chartId, basedOnVersion, &result.newer)) {
                SaveResult refused = withMessage<SaveResult>(saveContext(), lost);
                refused.chartId = chartId;
                refused.newer = result.newer;
                return refused;
            }
        }
        return withMessage<SaveResult>(saveContext(), d.savedNothing(failed));
    }
    d.endCall();
    if ((failed = d.confirmSaved(chartId, result.saved)))
        return withMessage<SaveResult>(saveContext(), failed);
    return result;
}

} // namespace chartregister

// What the program looks up in the module it loads when the register is first used.
extern "C" QUARNELIS_REGISTER_BACKEND_EXPORT chartregister::RegisterBackend *quarnelis_makeRegisterBackend()
{
    return new chartregister::SqlRegister;
}
