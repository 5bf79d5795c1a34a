// The settings file: what its text means, where it is found, and files that are no
// settings file at all.
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

#include "filestore.h"
#include "permissions.h"
#include "settingsfile.h"

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QByteArray repeated(const char *utf8, int times)
{
    return QByteArray(utf8).repeated(times);
}

const std::optional<QString> Absent;

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void notASettingsFile_data();
    void notASettingsFile();

    void locate_data();
    void locate();
    void unusableFiles_data();
    void unusableFiles();
    void firstFileFoundIsTheOneMeant();
    void unreadableFile();

private:
    QTemporaryDir m_dir;
    QString makeDir(const QString &name);
    QString writeSettings(const QString &configDir, const QByteArray &content);
};

void TestSettingsFile::value_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<std::optional<QString>>("expected");

    const QByteArray general = "[General]\nName1=Иванов И.И.\nName2=\nName3=Сидоров С.С.\nTitle=Бюро СМЭ\n";
    QTest::newRow("UTF-8 name") << general << QByteArray("Name1") << std::optional(QStringLiteral("Иванов И.И."));
    QTest::newRow("empty value is an empty text") << general << QByteArray("Name2") << std::optional(QString());
    QTest::newRow("missing value") << general << QByteArray("Name4") << Absent;
    QTest::newRow("title") << general << QByteArray("Title") << std::optional(QStringLiteral("Бюро СМЭ"));
    QTest::newRow("names ignore ASCII case") << QByteArray("[general]\nNAME1=a\n") << QByteArray("Name1") << std::optional(QStringLiteral("a"));
    QTest::newRow("empty file") << QByteArray() << QByteArray("Name1") << Absent;

    // Values are plain text: nothing that other INI readers interpret is interpreted.
    QTest::newRow("commas") << QByteArray("Name1=Иванов, Петров, Сидоров") << QByteArray("Name1")
                            << std::optional(QStringLiteral("Иванов, Петров, Сидоров"));
    QTest::newRow("quotes") << QByteArray("Name1=\"Иванов\" 'И.И.'") << QByteArray("Name1")
                            << std::optional(QStringLiteral("\"Иванов\" 'И.И.'"));
    QTest::newRow("backslashes") << QByteArray("Title=C:\\Temp\\n\\\\x\\") << QByteArray("Title")
                                 << std::optional(QStringLiteral("C:\\Temp\\n\\\\x\\"));
    QTest::newRow("@ prefix") << QByteArray("Title=@ByteArray(abc)") << QByteArray("Title")
                              << std::optional(QStringLiteral("@ByteArray(abc)"));
    QTest::newRow("@Variant") << QByteArray("Title=@Variant(\\0\\0\\0\\x7f)") << QByteArray("Title")
                              << std::optional(QStringLiteral("@Variant(\\0\\0\\0\\x7f)"));
    QTest::newRow("equals sign in the value") << QByteArray("Title=a=b==") << QByteArray("Title") << std::optional(QStringLiteral("a=b=="));
    QTest::newRow("semicolon and hash in the value") << QByteArray("Title=a ; b # c") << QByteArray("Title")
                                                     << std::optional(QStringLiteral("a ; b # c"));
    QTest::newRow("percent signs") << QByteArray("Title=%HOME% 100%") << QByteArray("Title") << std::optional(QStringLiteral("%HOME% 100%"));

    QTest::newRow("blanks around name and value") << QByteArray("  Name1 \t=  Иванов И.И. \t\n") << QByteArray("Name1")
                                                  << std::optional(QStringLiteral("Иванов И.И."));
    QTest::newRow("blank value is empty") << QByteArray("Name2=   \n") << QByteArray("Name2") << std::optional(QString());
    QTest::newRow("CRLF lines") << QByteArray("[General]\r\nName1=a\r\nName2=b\r\n") << QByteArray("Name2") << std::optional(QStringLiteral("b"));
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFName1=a\n") << QByteArray("Name1") << std::optional(QStringLiteral("a"));
    QTest::newRow("comment with ;") << QByteArray("; Name1=a\n") << QByteArray("Name1") << Absent;
    QTest::newRow("comment with #") << QByteArray("  # Name1=a\n") << QByteArray("Name1") << Absent;
    QTest::newRow("line without =") << QByteArray("Name1\nName2=b\n") << QByteArray("Name1") << Absent;
    QTest::newRow("line without = does not stop reading") << QByteArray("Name1\nName2=b\n") << QByteArray("Name2") << std::optional(QStringLiteral("b"));
    QTest::newRow("last line of a name decides") << QByteArray("Name1=a\n[General]\nName1=b\n") << QByteArray("Name1")
                                                 << std::optional(QStringLiteral("b"));

    // Sections.
    QTest::newRow("before any section") << QByteArray("Name1=a\n[Other]\nName2=b\n") << QByteArray("Name1") << std::optional(QStringLiteral("a"));
    QTest::newRow("other section") << QByteArray("Name1=a\n[Other]\nName2=b\n") << QByteArray("Name2") << Absent;
    QTest::newRow("general after other") << QByteArray("[Other]\nName1=x\n[General]\nName2=y\n") << QByteArray("Name2")
                                         << std::optional(QStringLiteral("y"));
    QTest::newRow("other before general") << QByteArray("[Other]\nName1=x\n[General]\nName2=y\n") << QByteArray("Name1") << Absent;
    QTest::newRow("section name with blanks") << QByteArray("[ General ]\nName1=a\n") << QByteArray("Name1") << std::optional(QStringLiteral("a"));
    QTest::newRow("unclosed header opens no section") << QByteArray("[General\nName1=a\n") << QByteArray("Name1") << Absent;
    QTest::newRow("QSettings' own group names are other sections") << QByteArray("[%General]\nName1=a\n") << QByteArray("Name1") << Absent;

    // Length, counted in characters as on Windows where a character is one byte.
    QTest::newRow("259 ASCII characters") << "Title=" + repeated("x", 259) << QByteArray("Title")
                                          << std::optional(QString(259, u'x'));
    QTest::newRow("260 ASCII characters") << "Title=" + repeated("x", 260) << QByteArray("Title") << Absent;
    QTest::newRow("259 Cyrillic characters") << "Title=" + repeated("Ж", 259) << QByteArray("Title")
                                             << std::optional(QString(259, u'Ж'));
    QTest::newRow("260 Cyrillic characters") << "Title=" + repeated("Ж", 260) << QByteArray("Title") << Absent;
    // Counted as the registry counts, in UTF-16 units: a character outside the BMP takes two.
    QTest::newRow("259 units with characters outside the BMP")
        << "Title=x" + repeated("😀", 129) << QByteArray("Title")
        << std::optional(QString::fromUtf8("x" + repeated("😀", 129)));
    QTest::newRow("260 units with characters outside the BMP")
        << "Title=" + repeated("😀", 130) << QByteArray("Title") << Absent;
    QTest::newRow("a too long last line removes the value") << "Title=a\nTitle=" + repeated("x", 260) << QByteArray("Title") << Absent;

    // Text that is not UTF-8 is no value; the others stay.
    QTest::newRow("Windows-1251 bytes") << QByteArray("Name1=\xC8\xE2\xE0\xED\xEE\xE2\nName2=b\n") << QByteArray("Name1") << Absent;
    QTest::newRow("other names stay") << QByteArray("Name1=\xC8\xE2\xE0\xED\xEE\xE2\nName2=b\n") << QByteArray("Name2")
                                      << std::optional(QStringLiteral("b"));
    QTest::newRow("overlong encoding") << QByteArray("Name1=\xC0\xAF\n") << QByteArray("Name1") << Absent;
    QTest::newRow("encoded surrogate") << QByteArray("Name1=\xED\xA0\x80\n") << QByteArray("Name1") << Absent;
    QTest::newRow("truncated sequence at the end") << QByteArray("Name1=\xD0") << QByteArray("Name1") << Absent;
    QTest::newRow("invalid bytes in a name line are harmless") << QByteArray("\xFF\xFE=1\nName1=a\n") << QByteArray("Name1")
                                                               << std::optional(QStringLiteral("a"));
}

void TestSettingsFile::value()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, name);
    QFETCH(std::optional<QString>, expected);

    const std::optional<settingsfile::Values> values = settingsfile::parse(content);
    QVERIFY(values);
    QCOMPARE(values->value(name), expected);
}

void TestSettingsFile::notASettingsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");

    const QByteArray line = "Name1=a\n";
    QByteArray atLimit = line;
    atLimit.append(settingsfile::MaxFileBytes - line.size(), '#');
    QTest::newRow("as large as allowed") << atLimit << true;
    QTest::newRow("one byte larger") << atLimit + '#' << false;
    QTest::newRow("NUL byte") << QByteArray("Name1=a\0b\n", 10) << false;
    QTest::newRow("NUL byte in a comment") << QByteArray("Name1=a\n#\0", 10) << false;
    QByteArray binary;
    for (int i = 1; i < 256; ++i)
        binary.append(char(i));
    QTest::newRow("binary without NUL") << binary.repeated(4) << true;
}

void TestSettingsFile::notASettingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    QCOMPARE(settingsfile::parse(content).has_value(), opens);
}

QString TestSettingsFile::makeDir(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    return path;
}

QString TestSettingsFile::writeSettings(const QString &configDir, const QByteArray &content)
{
    QDir().mkpath(configDir + QStringLiteral("/Velkor"));
    QFile file(configDir + QStringLiteral("/Velkor/Quarnelis.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

void TestSettingsFile::locate_data()
{
    QTest::addColumn<QStringList>("dirs");       // relative to the test's directory, "-" for a relative entry
    QTest::addColumn<QStringList>("withFile");
    QTest::addColumn<QString>("expected");       // the directory found, empty for none

    QTest::newRow("only the second has it") << QStringList{"a", "b"} << QStringList{"b"} << QStringLiteral("b");
    QTest::newRow("both have it") << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringLiteral("a");
    QTest::newRow("none has it") << QStringList{"a", "b"} << QStringList{} << QString();
    QTest::newRow("empty entries") << QStringList{"", "", "b", ""} << QStringList{"b"} << QStringLiteral("b");
    QTest::newRow("relative entries are ignored") << QStringList{"-", "b"} << QStringList{"b"} << QStringLiteral("b");
}

void TestSettingsFile::locate()
{
    QFETCH(QStringList, dirs);
    QFETCH(QStringList, withFile);
    QFETCH(QString, expected);
    QVERIFY(m_dir.isValid());

    const QString root = makeDir(QTest::currentDataTag());
    for (const QString &dir : withFile)
        QVERIFY(!writeSettings(root + u'/' + dir, "Name1=a\n").isEmpty());
    QStringList entries;
    for (const QString &dir : dirs) {
        if (dir == u"-") {
            // A relative entry naming a real settings file: it must still be passed over.
            const QString relative = QDir::current().relativeFilePath(root + QStringLiteral("/b"));
            QVERIFY(QFileInfo::exists(relative + QStringLiteral("/Velkor/Quarnelis.conf")));
            QVERIFY(!QDir::isAbsolutePath(relative));
            entries << relative;
        } else {
            entries << (dir.isEmpty() ? QString() : root + u'/' + dir);
        }
    }
    const QString found = settingsfile::locate(entries.join(u':'));
    QCOMPARE(found, expected.isEmpty() ? QString() : root + u'/' + expected + QStringLiteral("/Velkor/Quarnelis.conf"));
}

void TestSettingsFile::unusableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("link to a device without end") << QStringLiteral("device");
    QTest::newRow("huge file") << QStringLiteral("huge");
    QTest::newRow("dangling link") << QStringLiteral("dangling");
}

// Each of these stands where the settings file should be: reading gives up at once, and
// the settings count as not openable.
void TestSettingsFile::unusableFiles()
{
    QFETCH(QString, kind);
    QVERIFY(m_dir.isValid());
    const QString configDir = makeDir(QStringLiteral("unusable-") + kind);
    QDir().mkpath(configDir + QStringLiteral("/Velkor"));
    const QString path = configDir + QStringLiteral("/Velkor/Quarnelis.conf");

    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == u"device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"huge") {
        QByteArray content = "Name1=a\n";
        content.append(16 * settingsfile::MaxFileBytes, '#');
        QVERIFY(!writeSettings(configDir, content).isEmpty());
        QCOMPARE(files::readBoundedFile(path, settingsfile::MaxFileBytes).error,
                 files::ReadResult::Error::TooLarge);
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(configDir + QStringLiteral("/nowhere"), path));
    }

    QElapsedTimer timer;
    timer.start();
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDir));
    QVERIFY(!settingsfile::load());
    QVERIFY2(timer.elapsed() < 5000, "reading must give up at once");
}

void TestSettingsFile::firstFileFoundIsTheOneMeant()
{
    QVERIFY(m_dir.isValid());
    const QString first = makeDir(QStringLiteral("meant-first"));
    const QString second = makeDir(QStringLiteral("meant-second"));
    QVERIFY(QDir().mkpath(first + QStringLiteral("/Velkor/Quarnelis.conf")));
    QVERIFY(!writeSettings(second, "Name1=from the second\n").isEmpty());

    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(first + u':' + second));
    QVERIFY(!settingsfile::load());

    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(second + u':' + first));
    const std::optional<settingsfile::Values> values = settingsfile::load();
    QVERIFY(values);
    QCOMPARE(values->value("Name1"), std::optional(QStringLiteral("from the second")));
}

void TestSettingsFile::unreadableFile()
{
    QVERIFY(m_dir.isValid());
    const QString configDir = makeDir(QStringLiteral("unreadable"));
    const QString path = writeSettings(configDir, "Name1=a\n");
    QVERIFY(!path.isEmpty());
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Held to the file's permissions as any user is, root included.
    const testsupport::WithoutPermissionOverride asAnyUser;
    QVERIFY2(asAnyUser.inEffect(), "the test could not give up reading past permissions");
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY2(!QFile(path).open(QIODevice::ReadOnly), "the file meant to be unreadable can be read");
    QCOMPARE(files::readBoundedFile(path, settingsfile::MaxFileBytes).error, files::ReadResult::Error::CannotRead);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDir));
    QVERIFY(!settingsfile::load());
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
