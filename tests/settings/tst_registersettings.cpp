// Where the register is, as the administrator sets it up: the same cases through the
// settings file on Linux and through the registry key on Windows, where they write
// HKEY_LOCAL_MACHINE and so run only under Wine, in the test's own prefix.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

#include "settingsstore.h"

#ifdef Q_OS_WIN
#include "registrytesting.h"
#endif

namespace settings {

char *toString(const RegisterSettings &settings)
{
    return QTest::toString(QStringLiteral("server «%1», port %2, database «%3», certificate «%4», file «%5»")
                               .arg(settings.server, QString::number(settings.port), settings.database,
                                    settings.certificate, settings.file));
}

} // namespace settings

using settings::RegisterSettings;

namespace {

// The values stored, by name; nothing for no store at all.
using Entries = std::vector<std::pair<QString, QString>>;

RegisterSettings server(const QString &host, int port = 0, const QString &database = {}, const QString &certificate = {})
{
    return {host, port, database, certificate, {}};
}

RegisterSettings file(const QString &path)
{
    return {{}, 0, {}, {}, path};
}

// A full path where the store is, and one in Cyrillic.
#ifdef Q_OS_WIN
const QString CertificatePath = QStringLiteral("C:\\ProgramData\\Quarnelis\\ca.pem");
const QString RegisterPath = QStringLiteral("D:\\Картотека\\бюро.sqlite");
#else
const QString CertificatePath = QStringLiteral("/etc/quarnelis/ca.pem");
const QString RegisterPath = QStringLiteral("/srv/картотека/бюро.sqlite");
#endif

} // namespace

Q_DECLARE_METATYPE(std::optional<Entries>)
Q_DECLARE_METATYPE(RegisterSettings)

class TestRegisterSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void read_data();
    void read();
#ifndef Q_OS_WIN
    void exampleSettingsFile_data();
    void exampleSettingsFile();
#endif

private:
    // Replaces the store by one holding exactly these values, or by none.
    bool store(const std::optional<Entries> &entries);
    // Where the messages say the settings are.
    QString place() const;

    QTemporaryDir m_dir;
    QString m_settingsPath;
};

void TestRegisterSettings::initTestCase()
{
#ifdef Q_OS_WIN
    if (!registrytesting::underWine())
        QSKIP(registrytesting::NotUnderWine);
#else
    // A configuration directory of the test's own, never the system's.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Velkor"))));
    m_settingsPath = m_dir.filePath(QStringLiteral("Velkor/Quarnelis.conf"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.path()));
#endif
}

void TestRegisterSettings::cleanupTestCase()
{
#ifdef Q_OS_WIN
    registrytesting::removeKey();
#else
    qunsetenv("XDG_CONFIG_DIRS");
#endif
}

bool TestRegisterSettings::store(const std::optional<Entries> &entries)
{
#ifdef Q_OS_WIN
    if (!entries) {
        registrytesting::removeKey();
        return true;
    }
    return registrytesting::writeKey(*entries);
#else
    if (!entries)
        return !QFile::exists(m_settingsPath) || QFile::remove(m_settingsPath);
    QByteArray content = "[General]\n";
    for (const auto &[name, text] : *entries)
        content += name.toUtf8() + '=' + text.toUtf8() + '\n';
    QFile settingsFile(m_settingsPath);
    return settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && settingsFile.write(content) == content.size();
#endif
}

QString TestRegisterSettings::place() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("в разделе реестра HKEY_LOCAL_MACHINE\\Software\\Velkor\\Quarnelis");
#else
    return QStringLiteral("в файле «%1»").arg(m_settingsPath);
#endif
}

void TestRegisterSettings::read_data()
{
    QTest::addColumn<std::optional<Entries>>("stored");
    QTest::addColumn<RegisterSettings>("expected");
    QTest::addColumn<QString>("problem"); // after "Настройки картотеки <place> не приняты: "; empty for none

    const auto with = [](Entries entries) { return std::optional<Entries>(std::move(entries)); };
    const QString noProblem;

    // Nothing set: the default register on this PC.
    QTest::newRow("no settings at all") << std::optional<Entries>() << RegisterSettings() << noProblem;
    QTest::newRow("only the names and the title")
        << with({{"Name1", "Иванов И.И."}, {"Title", "Бюро"}}) << RegisterSettings() << noProblem;
    QTest::newRow("blank values are not set")
        << with({{"RegisterServer", "   "}, {"RegisterFile", ""}, {"RegisterPort", " "}, {"RegisterPassword", ""}})
        << RegisterSettings() << noProblem;

    // A server.
    QTest::newRow("the server alone") << with({{"RegisterServer", "register.bureau.local"}})
                                      << server("register.bureau.local") << noProblem;
    QTest::newRow("every server value")
        << with({{"RegisterCertificate", CertificatePath}, {"RegisterDatabase", "картотека_бюро"},
                 {"RegisterPort", "5433"}, {"RegisterServer", "10.0.0.7"}})
        << server("10.0.0.7", 5433, "картотека_бюро", CertificatePath) << noProblem;
    QTest::newRow("names ignore ASCII case") << with({{"registerSERVER", "db"}, {"REGISTERPORT", "6000"}})
                                             << server("db", 6000) << noProblem;
    QTest::newRow("blanks around values are dropped")
        << with({{"RegisterServer", "  db.local\t"}, {"RegisterPort", " 5432 "}, {"RegisterDatabase", " quarnelis "}})
        << server("db.local", 5432, "quarnelis") << noProblem;
    QTest::newRow("lowest port") << with({{"RegisterServer", "db"}, {"RegisterPort", "1"}}) << server("db", 1) << noProblem;
    QTest::newRow("highest port") << with({{"RegisterServer", "db"}, {"RegisterPort", "65535"}}) << server("db", 65535)
                                  << noProblem;
    QTest::newRow("port with leading zeros") << with({{"RegisterServer", "db"}, {"RegisterPort", "05432"}})
                                             << server("db", 5432) << noProblem;

    // A register file.
    QTest::newRow("a register file") << with({{"RegisterFile", RegisterPath}}) << file(RegisterPath) << noProblem;

    // A port that is no port is reported and taken for none, never for another.
    for (const char *port : {"0", "65536", "-1", "+5432", "5432.0", "54 32", "5432x", "abc", "99999999999", "0x1538",
                             "５４３２", "%1"}) {
        QTest::addRow("port \"%s\"", port)
            << with({{"RegisterServer", "db"}, {"RegisterPort", QString::fromUtf8(port)}}) << server("db")
            << QStringLiteral("значение RegisterPort «%1» — не номер порта от 1 до 65535").arg(QString::fromUtf8(port));
    }

    // Values that do not go together.
    QTest::newRow("a server and a file")
        << with({{"RegisterServer", "db"}, {"RegisterFile", RegisterPath}})
        << RegisterSettings{"db", 0, {}, {}, RegisterPath}
        << QStringLiteral("указаны и файл картотеки (RegisterFile), и значение сервера RegisterServer; нужно что-то одно");
    QTest::newRow("a certificate and a file")
        << with({{"RegisterCertificate", CertificatePath}, {"RegisterFile", RegisterPath}})
        << RegisterSettings{{}, 0, {}, CertificatePath, RegisterPath}
        << QStringLiteral("указаны и файл картотеки (RegisterFile), и значение сервера RegisterCertificate; нужно что-то одно");
    QTest::newRow("a database without a server")
        << with({{"RegisterDatabase", "quarnelis"}}) << RegisterSettings{{}, 0, "quarnelis", {}, {}}
        << QStringLiteral("значение сервера RegisterDatabase указано без самого сервера (RegisterServer)");
    QTest::newRow("a port without a server")
        << with({{"RegisterPort", "5433"}}) << RegisterSettings{{}, 5433, {}, {}, {}}
        << QStringLiteral("значение сервера RegisterPort указано без самого сервера (RegisterServer)");

    // Paths that would depend on the folder the program was started in.
    QTest::newRow("relative certificate")
        << with({{"RegisterServer", "db"}, {"RegisterCertificate", "ca.pem"}}) << server("db", 0, {}, "ca.pem")
        << QStringLiteral("в значении RegisterCertificate «ca.pem» не полный путь к файлу");
    QTest::newRow("relative register file")
        << with({{"RegisterFile", "register.sqlite"}}) << file("register.sqlite")
        << QStringLiteral("в значении RegisterFile «register.sqlite» не полный путь к файлу");
    QTest::newRow("a home folder is not expanded")
        << with({{"RegisterFile", "~/register.sqlite"}}) << file("~/register.sqlite")
        << QStringLiteral("в значении RegisterFile «~/register.sqlite» не полный путь к файлу");
#ifdef Q_OS_WIN
    QTest::newRow("a variable is not expanded")
        << with({{"RegisterFile", "%ProgramData%\\register.sqlite"}}) << file("%ProgramData%\\register.sqlite")
        << QStringLiteral("в значении RegisterFile «%ProgramData%\\register.sqlite» не полный путь к файлу");
    QTest::newRow("the root of the current drive")
        << with({{"RegisterFile", "\\register.sqlite"}}) << file("\\register.sqlite")
        << QStringLiteral("в значении RegisterFile «\\register.sqlite» не полный путь к файлу");
    QTest::newRow("a drive's current folder")
        << with({{"RegisterFile", "C:register.sqlite"}}) << file("C:register.sqlite")
        << QStringLiteral("в значении RegisterFile «C:register.sqlite» не полный путь к файлу");
    QTest::newRow("forward slashes") << with({{"RegisterFile", "C:/Quarnelis/register.sqlite"}})
                                     << file("C:/Quarnelis/register.sqlite") << noProblem;
    QTest::newRow("a network path") << with({{"RegisterServer", "db"}, {"RegisterCertificate", "\\\\srv\\certs\\ca.pem"}})
                                    << server("db", 0, {}, "\\\\srv\\certs\\ca.pem") << noProblem;
#else
    QTest::newRow("a Windows path") << with({{"RegisterFile", "C:\\register.sqlite"}}) << file("C:\\register.sqlite")
                                    << QStringLiteral("в значении RegisterFile «C:\\register.sqlite» не полный путь к файлу");
#endif

    // A password never belongs in settings every user can read.
    const QString password = QStringLiteral("в них записан пароль (RegisterPassword). Удалите его: эти настройки может "
                                            "прочитать любой пользователь компьютера, а пароль программа спрашивает при входе");
    QTest::newRow("a password beside the server")
        << with({{"RegisterServer", "db"}, {"RegisterPassword", "secret"}}) << server("db") << password;
    QTest::newRow("a password alone") << with({{"registerpassword", "secret"}}) << RegisterSettings() << password;
}

void TestRegisterSettings::read()
{
    QFETCH(std::optional<Entries>, stored);
    QFETCH(RegisterSettings, expected);
    QFETCH(QString, problem);

    QVERIFY(store(stored));
    const settings::RegisterSettingsReading reading = settings::readRegisterSettings();
    QCOMPARE(reading.settings, expected);
    QCOMPARE(reading.problem,
             problem.isEmpty() ? QString() : QStringLiteral("Настройки картотеки ") + place() + QStringLiteral(" не приняты: ") + problem + u'.');
    QCOMPARE(reading.ok(), problem.isEmpty());
    QCOMPARE(reading.settings.isEmpty(), expected == RegisterSettings());
}

#ifndef Q_OS_WIN
void TestRegisterSettings::exampleSettingsFile_data()
{
    QTest::addColumn<QString>("uncomment"); // the values whose lines are made to count
    QTest::addColumn<RegisterSettings>("expected");
    QTest::addColumn<bool>("ok");

    // Copied as it is, the example keeps the register on this PC.
    QTest::newRow("as it is") << QString() << RegisterSettings() << true;
    QTest::newRow("the server's lines")
        << QStringLiteral("RegisterServer RegisterPort RegisterDatabase RegisterCertificate")
        << server("register.bureau.local", 5432, "quarnelis", "/etc/quarnelis/bureau-ca.pem") << true;
    QTest::newRow("the file's line") << QStringLiteral("RegisterFile") << file("/var/lib/quarnelis/register.sqlite") << true;
    // Every line: a server and a file, which the example says to choose between.
    QTest::newRow("every line")
        << QStringLiteral("RegisterServer RegisterPort RegisterDatabase RegisterCertificate RegisterFile")
        << RegisterSettings{"register.bureau.local", 5432, "quarnelis", "/etc/quarnelis/bureau-ca.pem",
                            "/var/lib/quarnelis/register.sqlite"}
        << false;
}

// The example an administrator copies: its register lines name the values the program
// reads, and as installed they change nothing.
void TestRegisterSettings::exampleSettingsFile()
{
    QFETCH(QString, uncomment);
    QFETCH(RegisterSettings, expected);
    QFETCH(bool, ok);

    QFile example(QStringLiteral(EXAMPLE_SETTINGS));
    QVERIFY2(example.open(QIODevice::ReadOnly), qPrintable(example.fileName()));
    QByteArray content = example.readAll();
    for (const QString &name : uncomment.split(u' ', Qt::SkipEmptyParts)) {
        const QByteArray line = "\n;" + name.toUtf8() + '=';
        QVERIFY2(content.contains(line), qPrintable(name));
        content.replace(line, line.sliced(2).prepend('\n'));
    }
    QFile settingsFile(m_settingsPath);
    QVERIFY(settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(settingsFile.write(content), content.size());
    settingsFile.close();

    const settings::RegisterSettingsReading reading = settings::readRegisterSettings();
    QCOMPARE(reading.settings, expected);
    QCOMPARE(reading.ok(), ok);
}
#endif

QTEST_GUILESS_MAIN(TestRegisterSettings)
#include "tst_registersettings.moc"
