// The user's kept choices: the list of recent charts, and the store they are kept in,
// read back by a store opened anew as the next run opens it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "userchoices.h"

using settings::UserChoices;
using settings::UserChoicesStore;

Q_DECLARE_METATYPE(UserChoices)

class TestUserChoices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recentOrder_data();
    void recentOrder();
    void linkedNameIsTheSameChart();
    void removedFromTheList();
    void keptForTheNextRun_data();
    void keptForTheNextRun();
    void nothingKeptReadsAsTheFirstRun();
    void choicesTakenBackLeaveNoValue();
    void unusableValuesReadAsNotChosen_data();
    void unusableValuesReadAsNotChosen();
    void folderInPlaceOfTheFile();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString iniFile(const QString &name) const { return m_dir.filePath(QStringLiteral("config/") + name); }
    QTemporaryDir m_dir;
};

void TestUserChoices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("charts"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config"))));
}

void TestUserChoices::recentOrder_data()
{
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("expected");
    // Names in the temporary folder; the files need not be there.
    const auto names = [this](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out.append(file(QLatin1StringView(name)));
        return out;
    };
    QTest::newRow("the first chart") << QStringList() << file("a.zfchart") << names({"a.zfchart"});
    QTest::newRow("a new chart goes first")
        << names({"a.zfchart", "b.zfchart"}) << file("c.zfchart") << names({"c.zfchart", "a.zfchart", "b.zfchart"});
    QTest::newRow("a chart listed moves to the top, once")
        << names({"a.zfchart", "b.zfchart", "c.zfchart"}) << file("c.zfchart")
        << names({"c.zfchart", "a.zfchart", "b.zfchart"});
    QTest::newRow("the chart at the top stays alone there")
        << names({"a.zfchart", "b.zfchart"}) << file("a.zfchart") << names({"a.zfchart", "b.zfchart"});
    QTest::newRow("the ninth drops the oldest")
        << names({"1", "2", "3", "4", "5", "6", "7", "8"}) << file("9")
        << names({"9", "1", "2", "3", "4", "5", "6", "7"});
    QTest::newRow("a listed one of eight moves up, none drops")
        << names({"1", "2", "3", "4", "5", "6", "7", "8"}) << file("8")
        << names({"8", "1", "2", "3", "4", "5", "6", "7"});
    QTest::newRow("a name through its folder's parent is the same file")
        << names({"charts/a.zfchart", "b.zfchart"}) << file("charts/../charts/a.zfchart")
        << names({"charts/a.zfchart", "b.zfchart"});
    QTest::newRow("a name with Cyrillic letters and blanks")
        << names({"a.zfchart"}) << file("дело 12-345.zfchart") << QStringList{file("дело 12-345.zfchart"), file("a.zfchart")};
}

void TestUserChoices::recentOrder()
{
    QFETCH(QStringList, recent);
    QFETCH(QString, added);
    QFETCH(QStringList, expected);
    QCOMPARE(settings::withRecentChart(recent, added), expected);
}

void TestUserChoices::linkedNameIsTheSameChart()
{
    // The list compares the files themselves: a link is the chart it leads to.
    const QString chart = file(QStringLiteral("charts/linked.zfchart"));
    const QString link = file(QStringLiteral("link.zfchart"));
    QFile made(chart);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
#ifdef Q_OS_WIN
    // Windows' file names ignore case; its shortcuts (.lnk) are files of their own, which
    // the file dialog follows before the program is given a name.
    QVERIFY(settings::sameFile(chart.toUpper(), chart));
    QCOMPARE(settings::withRecentChart({chart}, chart.toUpper()), QStringList{QDir::cleanPath(chart.toUpper())});
    return;
#endif
    if (!QFile::link(chart, link))
        QSKIP("this file system takes no links");
    const QStringList recent{chart, file(QStringLiteral("b.zfchart"))};
    QCOMPARE(settings::withRecentChart(recent, link), (QStringList{link, file(QStringLiteral("b.zfchart"))}));
    QVERIFY(settings::sameFile(link, chart));
    QVERIFY(!settings::sameFile(link, file(QStringLiteral("b.zfchart"))));
}

void TestUserChoices::removedFromTheList()
{
    const QStringList recent{file(QStringLiteral("a")), file(QStringLiteral("b")), file(QStringLiteral("c"))};
    QCOMPARE(settings::withoutRecentChart(recent, file(QStringLiteral("charts/../b"))),
             (QStringList{file(QStringLiteral("a")), file(QStringLiteral("c"))}));
    QCOMPARE(settings::withoutRecentChart(recent, file(QStringLiteral("d"))), recent);
}

void TestUserChoices::keptForTheNextRun_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("format");
    QTest::newRow("a file") << iniFile(QStringLiteral("kept.conf")) << int(QSettings::IniFormat);
#ifdef Q_OS_WIN
    // A key of the test's own beside the user's, removed again at the end.
    QTest::newRow("the registry")
        << QStringLiteral("HKEY_CURRENT_USER\\Software\\Velkor\\QuarnelisTest-%1").arg(QCoreApplication::applicationPid())
        << int(QSettings::NativeFormat);
#endif
}

void TestUserChoices::keptForTheNextRun()
{
    QFETCH(QString, location);
    QFETCH(int, format);
    UserChoices choices;
    choices.printerName = QStringLiteral("Kyocera в 214-м кабинете");
    choices.paper = QStringLiteral("A4");
    choices.landscape = true;
    choices.chartFolder = file(QStringLiteral("Дела 2026"));
    choices.pageFolder = file(QStringLiteral("Заключения"));
    for (int i = 1; i <= settings::RecentChartLimit; ++i)
        choices.recentCharts.append(file(QStringLiteral("дело %1, \"копия\".zfchart").arg(i)));
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).write(choices), QString());
    // The next run opens its own store on the same place.
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).read(), choices);

    // A list of one, and none.
    choices.recentCharts = QStringList{file(QStringLiteral("одна.zfchart"))};
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).write(choices), QString());
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).read().recentCharts, choices.recentCharts);
    choices.recentCharts.clear();
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).write(choices), QString());
    QCOMPARE(UserChoicesStore(location, QSettings::Format(format)).read().recentCharts, QStringList());
#ifdef Q_OS_WIN
    if (format == QSettings::NativeFormat)
        QSettings(location, QSettings::NativeFormat).remove(QString());
#endif
}

void TestUserChoices::nothingKeptReadsAsTheFirstRun()
{
    const QString location = iniFile(QStringLiteral("never-written.conf"));
    QCOMPARE(UserChoicesStore(location, QSettings::IniFormat).read(), UserChoices());
    // Reading makes nothing.
    QVERIFY(!QFile::exists(location));
}

void TestUserChoices::choicesTakenBackLeaveNoValue()
{
    const QString location = iniFile(QStringLiteral("taken-back.conf"));
    const UserChoicesStore store(location, QSettings::IniFormat);
    UserChoices choices;
    choices.paper = QStringLiteral("Letter");
    choices.chartFolder = file(QStringLiteral("charts"));
    QCOMPARE(store.write(choices), QString());
    QCOMPARE(store.write(UserChoices()), QString());
    QCOMPARE(QSettings(location, QSettings::IniFormat).allKeys(), QStringList());
}

void TestUserChoices::unusableValuesReadAsNotChosen_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<UserChoices>("expected");
    UserChoices paperOnly;
    paperOnly.paper = QStringLiteral("A5");
    QTest::newRow("bytes for the paper") << QByteArray("[Printer]\nPaper=@ByteArray(A4)\n") << UserChoices();
    QTest::newRow("a rectangle for the folder")
        << QByteArray("[Printer]\nPaper=A5\n[Folders]\nCharts=@Rect(1 2 3 4)\n") << paperOnly;
    QTest::newRow("bytes for the list") << QByteArray("[Printer]\nPaper=A5\n[General]\nRecentCharts=@ByteArray(x)\n")
                                        << paperOnly;
    UserChoices portrait = paperOnly;
    QTest::newRow("an orientation of no name is upright")
        << QByteArray("[Printer]\nPaper=A5\nOrientation=sideways\n") << portrait;
    UserChoices recent;
    recent.recentCharts = QStringList{QStringLiteral("/a.zfchart"), QStringLiteral("/b.zfchart")};
    QTest::newRow("empty entries of the list are left out")
        << QByteArray("[General]\nRecentCharts=/a.zfchart, , /b.zfchart\n") << recent;
    UserChoices eight;
    for (int i = 1; i <= settings::RecentChartLimit; ++i)
        eight.recentCharts.append(QStringLiteral("/%1").arg(i));
    QTest::newRow("a list longer than the menu's is cut")
        << QByteArray("[General]\nRecentCharts=/1, /2, /3, /4, /5, /6, /7, /8, /9, /10\n") << eight;
}

void TestUserChoices::unusableValuesReadAsNotChosen()
{
    QFETCH(QByteArray, content);
    QFETCH(UserChoices, expected);
    const QString location = iniFile(QStringLiteral("written-by-hand.conf"));
    QFile written(location);
    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(written.write(content), content.size());
    written.close();
    QCOMPARE(UserChoicesStore(location, QSettings::IniFormat).read(), expected);
}

void TestUserChoices::folderInPlaceOfTheFile()
{
    const QString location = iniFile(QStringLiteral("a-folder.conf"));
    QVERIFY(QDir().mkpath(location));
    const UserChoicesStore store(location, QSettings::IniFormat);
    QCOMPARE(store.read(), UserChoices());
    UserChoices choices;
    choices.paper = QStringLiteral("A4");
    const QString error = store.write(choices);
    QVERIFY2(error.contains(QDir::toNativeSeparators(location)), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("на его месте не файл")), qPrintable(error));
    QVERIFY(QFileInfo(location).isDir());
}

QTEST_GUILESS_MAIN(TestUserChoices)
#include "tst_userchoices.moc"
