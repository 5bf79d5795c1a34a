#pragma once

// What the register's tests share: the PostgreSQL cluster the test command started
// (pg-cluster.sh, which names its folder in QUARNELIS_PG_CLUSTER), a database connection
// of the tests' own beside the register's, to look at what was stored and to damage it
// on purpose, and charts to save.

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <utility>

#include <pwd.h>
#include <unistd.h>

#include "chartregister.h"
#include "markcommands.h"

namespace registertesting {

using chartregister::Connection;

// The cluster as its cluster.env describes it.
class Cluster
{
public:
    // The cluster named in `variable`; empty, with the reason in whyNot, when there is none.
    static Cluster fromEnvironment(const char *variable, QString *whyNot)
    {
        Cluster cluster;
        cluster.m_folder = qEnvironmentVariable(variable);
        if (cluster.m_folder.isEmpty()) {
            *whyNot = QStringLiteral("%1 names no cluster: the PostgreSQL tests run under CTest, whose fixture "
                                     "starts one (tests/register/pg-cluster.sh)")
                          .arg(QLatin1StringView(variable));
            return {};
        }
        QFile file(cluster.m_folder + QStringLiteral("/cluster.env"));
        if (!file.open(QIODevice::ReadOnly)) {
            *whyNot = QStringLiteral("%1 cannot be read: did the cluster start?").arg(file.fileName());
            return {};
        }
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                cluster.m_values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return cluster;
    }

    bool isValid() const { return !m_values.isEmpty(); }
    QString folder() const { return m_folder; }
    QString value(const QString &name) const { return m_values.value(name); }
    int port() const { return value(QStringLiteral("PGPORT")).toInt(); }

    // A login of the cluster, with its own password, as a bureau's expert would connect.
    Connection login(const QString &user) const
    {
        Connection connection;
        connection.engine = Connection::Engine::PostgreSQL;
        connection.host = value(QStringLiteral("PGHOST"));
        connection.port = port();
        connection.database = value(QStringLiteral("PGDATABASE"));
        connection.user = user;
        connection.password = value(QStringLiteral("QUARNELIS_PG_%1_PASSWORD").arg(user.toUpper()));
        connection.caCertificateFile = value(QStringLiteral("QUARNELIS_PG_CA"));
        return connection;
    }

private:
    QString m_folder;
    QMap<QString, QString> m_values;
};

// A connection of the test's own, with all rights: the SQLite file itself, or the
// cluster's superuser through its socket.
class RawDatabase
{
public:
    static RawDatabase sqlite(const QString &fileName)
    {
        RawDatabase raw;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), raw.m_name);
        db.setDatabaseName(fileName);
        raw.m_open = db.open();
        return raw;
    }

    static RawDatabase superuser(const Cluster &cluster, const QString &database = {})
    {
        RawDatabase raw;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), raw.m_name);
        db.setHostName(cluster.value(QStringLiteral("QUARNELIS_PG_SOCKET")));
        db.setPort(cluster.port());
        db.setUserName(cluster.value(QStringLiteral("QUARNELIS_PG_SUPERUSER")));
        db.setDatabaseName(database.isEmpty() ? cluster.value(QStringLiteral("PGDATABASE")) : database);
        raw.m_open = db.open();
        raw.m_server = true;
        return raw;
    }

    RawDatabase(RawDatabase &&other) noexcept
        : m_name(std::exchange(other.m_name, QString())), m_open(other.m_open), m_server(other.m_server), m_error(other.m_error)
    {
    }
    RawDatabase &operator=(RawDatabase &&) = delete;
    ~RawDatabase()
    {
        if (m_name.isEmpty())
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return m_open; }
    bool isServer() const { return m_server; }
    QString openError() const { return QSqlDatabase::database(m_name, false).lastError().text(); }
    QString lastError() const { return m_error; }

    // Runs a statement; false, with the database's words in lastError(), when it fails.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return run(query, sql, values);
    }

    // The rows a statement gives, each its values in order.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        QList<QVariantList> result;
        if (!run(query, sql, values))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }

    // The first value of the first row, or an invalid value.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        const QList<QVariantList> result = rows(sql, values);
        return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
    }

    // When a version was saved, by the database's own clock, UTC.
    QDateTime savedAt(qint64 chartId, int version)
    {
        const QString column = m_server ? QStringLiteral("to_char(saved_at, 'YYYY-MM-DD HH24:MI:SS.MS')")
                                        : QStringLiteral("saved_at");
        QDateTime moment = QDateTime::fromString(
            value(QStringLiteral("SELECT %1 FROM chart_versions WHERE chart_id = ? AND version = ?").arg(column),
                  {chartId, version})
                .toString(),
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        moment.setTimeSpec(Qt::UTC);
        return moment;
    }

private:
    RawDatabase() : m_name(QStringLiteral("test-raw-%1").arg(++counter())) {}

    static int &counter()
    {
        static int count = 0;
        return count;
    }

    bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
    {
        // A server prepares no BEGIN, COMMIT or TRUNCATE: those go as they are.
        if (values.isEmpty()) {
            const bool ran = query.exec(sql);
            m_error = ran ? QString() : query.lastError().text();
            return ran;
        }
        if (!query.prepare(sql)) {
            m_error = query.lastError().text();
            return false;
        }
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            m_error = query.lastError().text();
            return false;
        }
        m_error.clear();
        return true;
    }

    QString m_name;
    bool m_open = false;
    bool m_server = false;
    QString m_error;
};

// The OS user, as a SQLite register records who saved.
inline QString osUser()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// "17.12.2026 в 12:30", the local time of a moment as the messages give it.
inline QString momentText(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy 'в' HH:mm"));
}

// The longest text of a field: the characters the escaping of SQL and of the connection
// can trip on, Cyrillic and one character outside the Basic Multilingual Plane (two
// UTF-16 units), repeated up to the limit.
inline QString textOfLength(int length, bool oneLine = true)
{
    const QString pattern = oneLine ? QString::fromUtf16(u"'\"\\%_;,?Ёё№ Жж😀 ") : QString::fromUtf16(u"'\"\\\n\t;Ёж😀\r\n");
    QString text;
    while (text.size() < length)
        text += pattern;
    text.truncate(length);
    // Never half of a pair at the end.
    if (text.back().isHighSurrogate())
        text.back() = u'x';
    return text;
}

// A chart with every field at its limit: every tooth marked in all three rows (the status
// codes in turn), two teeth of which nothing is known, every text as long as it may be,
// every date given.
inline chart::ChartRecord recordAtLimits()
{
    chart::ChartRecord record;
    QStringList statuses;
    for (const chart::MarkCommand &command : chart::markCommands())
        if (command.row == chart::StatusRow)
            statuses.append(command.code.toString());
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        if (tooth == 5 || tooth == 20) {
            record.unknownTeeth.set(tooth);
            continue;
        }
        record.cells[chart::cellIndex(tooth, chart::StatusRow)] = statuses[tooth % statuses.size()];
        record.cells[chart::cellIndex(tooth, chart::FillingRow)] = QString::fromUtf16(u"Пб");
        record.cells[chart::cellIndex(tooth, chart::CariesRow)] = QString::fromUtf16(u"К");
    }
    record.age = textOfLength(chart::MaxFieldLength);
    record.expert = textOfLength(chart::MaxFieldLength);
    chart::CaseDetails &details = record.details;
    details.kind = chart::ChartKind::AnteMortem;
    details.caseNumber = textOfLength(chart::MaxCaseTextLength);
    details.appendixNumber = textOfLength(chart::MaxCaseTextLength);
    details.conclusionNumber = textOfLength(chart::MaxCaseTextLength);
    details.examinedOn = QDate(2026, 12, 17);
    details.surname = textOfLength(chart::MaxCaseTextLength);
    details.givenName = textOfLength(chart::MaxCaseTextLength);
    details.patronymic = textOfLength(chart::MaxCaseTextLength);
    details.birthDate = QDate(chart::MinCaseYear, 1, 1);
    details.birthYear = chart::MinCaseYear;
    details.missingOn = QDate(chart::MaxCaseYear, 12, 31);
    details.source = textOfLength(chart::MaxCaseTextLength);
    details.sourceDate = QDate(2024, 2, 29);
    details.notes = textOfLength(chart::MaxCaseNotesLength, false);
    return record;
}

// A small post-mortem chart of one case.
inline chart::ChartRecord smallRecord(const QString &caseNumber, const QString &age = QStringLiteral("40"))
{
    chart::ChartRecord record;
    record.cells[chart::cellIndex(0, chart::StatusRow)] = QStringLiteral("A");
    record.age = age;
    record.expert = QString::fromUtf16(u"Иванов И.И.");
    record.details.caseNumber = caseNumber;
    record.details.examinedOn = QDate(2026, 12, 17);
    return record;
}

// Runs the cluster's script (pause, resume) and waits for it to end; its output when it failed.
inline QString runClusterScript(const QString &action, const Cluster &cluster)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("sh"), {qEnvironmentVariable("QUARNELIS_PG_CLUSTER_SCRIPT"), action, cluster.folder()});
    if (!script.waitForFinished(180000))
        return QStringLiteral("pg-cluster.sh %1 did not end").arg(action);
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return QStringLiteral("pg-cluster.sh %1 failed: %2").arg(action, QString::fromLocal8Bit(script.readAll()));
    return {};
}

} // namespace registertesting
