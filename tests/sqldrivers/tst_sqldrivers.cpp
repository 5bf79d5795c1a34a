// Qt's SQL drivers as this build has them: the SQLite and PostgreSQL drivers are there
// (in the Windows program they are linked in, with SQLite, libpq and OpenSSL), a Russian
// text goes into a real database and comes back unchanged through each, and the
// PostgreSQL connection is the one a bureau's server asks for: TLS with the server's
// certificate checked against its CA and its host name, and a scram-sha-256 password.
//
// The server is a throw-away cluster (tests/register/pg-cluster.sh) on this machine,
// named by QUARNELIS_PG_CLUSTER; the Windows build reaches the same cluster from Wine.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Characters and UTF-8 bytes counted by hand: 19 Cyrillic letters of two bytes each, and
// two spaces.
const QString Name = QStringLiteral("Иванов Пётр Сергеевич");
constexpr int NameCharacters = 21;
constexpr int NameBytes = 40;

// A path of the Linux side as the Windows program sees it: Wine's drive Z: is the root.
QString hostPath(const QString &path)
{
#ifdef Q_OS_WIN
    if (path.startsWith(u'/'))
        return QStringLiteral("Z:") + path;
#endif
    return path;
}

// The lines NAME=value of the cluster's cluster.env.
QHash<QString, QString> readClusterEnv(const QString &dir, QString *problem)
{
    QHash<QString, QString> values;
    QFile file(dir + QStringLiteral("/cluster.env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return values;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

struct Server
{
    QString host;
    int port = 0;
    QString database;
    QString caFile;
    QString user;
    QString password;
};

} // namespace

class TestSqlDrivers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void driverPresent_data();
    void driverPresent();
    void russianTextRoundTrip_data();
    void russianTextRoundTrip();
    void refusedConnection_data();
    void refusedConnection();
    void cleanup();

private:
    QSqlDatabase postgres(const QString &connection, const QString &host, const QString &password) const;
    QSqlDatabase sqlite(const QString &connection) const;

    QTemporaryDir m_dir;
    Server m_server;
};

void TestSqlDrivers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString cluster = qEnvironmentVariable("QUARNELIS_PG_CLUSTER");
    QVERIFY2(!cluster.isEmpty(), "QUARNELIS_PG_CLUSTER names no cluster (CTest's fixture sets it)");
    QString problem;
    const QHash<QString, QString> env = readClusterEnv(hostPath(cluster), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_server.host = env.value(QStringLiteral("PGHOST"));
    m_server.port = env.value(QStringLiteral("PGPORT")).toInt();
    m_server.database = env.value(QStringLiteral("PGDATABASE"));
    m_server.caFile = hostPath(env.value(QStringLiteral("QUARNELIS_PG_CA")));
    m_server.user = QStringLiteral("expert1");
    m_server.password = env.value(QStringLiteral("QUARNELIS_PG_EXPERT1_PASSWORD"));
    QCOMPARE(m_server.host, QStringLiteral("localhost"));
    QVERIFY(m_server.port > 0);
    QVERIFY(!m_server.database.isEmpty());
    QVERIFY(!m_server.password.isEmpty());
    QVERIFY2(QFile::exists(m_server.caFile), qPrintable(m_server.caFile));
}

void TestSqlDrivers::cleanup()
{
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

QSqlDatabase TestSqlDrivers::sqlite(const QString &connection) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // A Cyrillic file name, as a register in an expert's own folder may have.
    db.setDatabaseName(m_dir.filePath(QStringLiteral("картотека.sqlite")));
    return db;
}

QSqlDatabase TestSqlDrivers::postgres(const QString &connection, const QString &host,
                                      const QString &password) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(host);
    db.setPort(m_server.port);
    db.setDatabaseName(m_server.database);
    db.setUserName(m_server.user);
    db.setPassword(password);
    // libpq reads a backslash in a connection value as an escape: the CA's path goes with
    // forward slashes, which Windows takes as well.
    db.setConnectOptions(QStringLiteral("sslmode=verify-full;sslrootcert=%1;connect_timeout=30")
                             .arg(QDir::fromNativeSeparators(m_server.caFile)));
    return db;
}

void TestSqlDrivers::driverPresent_data()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("SQLite") << QStringLiteral("QSQLITE");
    QTest::newRow("PostgreSQL") << QStringLiteral("QPSQL");
}

void TestSqlDrivers::driverPresent()
{
    QFETCH(QString, driver);
    QVERIFY2(QSqlDatabase::drivers().contains(driver),
             qPrintable(QSqlDatabase::drivers().join(u' ')));
    const QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("present"));
    QVERIFY2(db.isValid(), qPrintable(db.lastError().text()));
}

void TestSqlDrivers::russianTextRoundTrip_data()
{
    QTest::addColumn<QString>("engine");
    // How each server counts a text's characters and its bytes (as UTF-8).
    QTest::addColumn<QString>("countQuery");
    QTest::newRow("SQLite") << QStringLiteral("sqlite")
                            << QStringLiteral("SELECT length(name), length(CAST(name AS BLOB)) FROM probe");
    QTest::newRow("PostgreSQL") << QStringLiteral("postgresql")
                                << QStringLiteral("SELECT length(name), octet_length(name) FROM probe");
}

void TestSqlDrivers::russianTextRoundTrip()
{
    QFETCH(QString, engine);
    QFETCH(QString, countQuery);
    const bool isPostgres = engine == QStringLiteral("postgresql");
    const auto open = [&](const QString &connection) {
        return isPostgres ? postgres(connection, m_server.host, m_server.password) : sqlite(connection);
    };
    {
        QSqlDatabase db = open(QStringLiteral("writer"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        if (isPostgres) {
            // Over TLS: the server's own view of this connection.
            QVERIFY2(query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
                     qPrintable(query.lastError().text()));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toBool(), true);
            // A table of the session alone: the register's own tables are not touched.
            QVERIFY2(query.exec(QStringLiteral("CREATE TEMPORARY TABLE probe (name TEXT NOT NULL)")),
                     qPrintable(query.lastError().text()));
        } else {
            QVERIFY2(query.exec(QStringLiteral("CREATE TABLE probe (name TEXT NOT NULL)")),
                     qPrintable(query.lastError().text()));
        }
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO probe (name) VALUES (?)")));
        query.addBindValue(Name);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));

        // What the database holds: the text as UTF-8, not as some 8-bit code page.
        QVERIFY2(query.exec(countQuery), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), NameCharacters);
        QCOMPARE(query.value(1).toInt(), NameBytes);

        // And found by a Russian text in the query itself.
        QVERIFY(query.prepare(QStringLiteral("SELECT name FROM probe WHERE name LIKE ?")));
        query.addBindValue(QStringLiteral("%Пётр%"));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), Name);
        if (isPostgres)
            return; // the temporary table ends with the connection
        db.close();
    }
    // The SQLite file read again by a connection of its own.
    QSqlDatabase reader = open(QStringLiteral("reader"));
    QVERIFY2(reader.open(), qPrintable(reader.lastError().text()));
    QSqlQuery query(QStringLiteral("SELECT name FROM probe"), reader);
    QVERIFY2(query.next(), qPrintable(query.lastError().text()));
    QCOMPARE(query.value(0).toString(), Name);
    QVERIFY(!query.next());
}

void TestSqlDrivers::refusedConnection_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("reason");
    // The server's certificate is for "localhost" only: verify-full refuses the address.
    QTest::newRow("host not in the certificate") << QStringLiteral("127.0.0.1") << true
                                                 << QStringLiteral("does not match host name");
    QTest::newRow("wrong password") << QStringLiteral("localhost") << false
                                    << QStringLiteral("password authentication failed");
}

void TestSqlDrivers::refusedConnection()
{
    QFETCH(QString, host);
    QFETCH(bool, rightPassword);
    QFETCH(QString, reason);
    QSqlDatabase db = postgres(QStringLiteral("refused"), host,
                               rightPassword ? m_server.password : m_server.password + u'x');
    QVERIFY(!db.open());
    const QString message = db.lastError().text();
    QVERIFY2(message.contains(reason), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestSqlDrivers)
#include "tst_sqldrivers.moc"
