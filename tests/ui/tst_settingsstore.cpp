// The settings as the program uses them: the expert list of the main window, filled once
// while the window is created, and the title read anew at every reading.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "chartpage.h"
#include "chartwindow.h"
#include "settingsstore.h"

namespace {

// The entries the expert list is designed with.
const QStringList DesignEntries = {QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П."),
                                   QStringLiteral("Сидоров С.С."), QStringLiteral("Кузнецов К.К.")};

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void expertList_data();
    void expertList();
    void titleIsReadAtEveryCall();

private:
    QTemporaryDir m_dir;
    QString m_configDir;
    QString settingsPath() const { return m_configDir + QStringLiteral("/Velkor/Quarnelis.conf"); }
    bool writeSettings(const QByteArray &content) const;
};

void TestSettingsStore::init()
{
    // Every test gets a configuration directory of its own, and never the system's.
    QVERIFY(m_dir.isValid());
    // Qt Test calls init() before each data row as well as before each test function, so the
    // counter hands out directories 1, 2, 3 and so on. Without it, the file or directory one row
    // puts at the settings path would still be there for the next.
    static int counter = 0;
    m_configDir = m_dir.filePath(QString::number(++counter));
    // Opening a file for writing does not create its folder, so the folder is made here; the
    // settings file itself stays absent for the "none" rows.
    QVERIFY(QDir().mkpath(m_configDir + QStringLiteral("/Velkor")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_configDir));
}

void TestSettingsStore::cleanupTestCase()
{
    qunsetenv("XDG_CONFIG_DIRS");
}

// The file is truncated, so a shorter text leaves no tail of the one before, and it is closed on
// return, before the caller reads it. A short write counts as a failure.
bool TestSettingsStore::writeSettings(const QByteArray &content) const
{
    QFile file(settingsPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

void TestSettingsStore::expertList_data()
{
    QTest::addColumn<QString>("setup");      // "none", "file", "directory"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no settings file keeps the design entries") << "none" << QByteArray() << DesignEntries;
    QTest::newRow("a directory in its place keeps them too") << "directory" << QByteArray() << DesignEntries;
    // The length is given because the zero byte belongs to the content: seven characters and the
    // zero make 8, where a plain literal would end at the zero.
    QTest::newRow("a binary file keeps them too") << "file" << QByteArray("Name1=a\0", 8) << DesignEntries;
    QTest::newRow("only Name3") << "file" << QByteArray("[General]\nName3=Смирнова А.В.\n")
                                << QStringList{QStringLiteral("Смирнова А.В.")};
    QTest::newRow("empty Name2 is an empty entry")
        << "file" << QByteArray("[General]\nName1=Орлов О.О.\nName2=\nName3=Белов Б.Б.\n")
        << QStringList{QStringLiteral("Орлов О.О."), QString(), QStringLiteral("Белов Б.Б.")};
    QTest::newRow("names in order of their number")
        << "file" << QByteArray("Name4=d\nName2=b\nName3=c\nName1=a\n") << QStringList{"a", "b", "c", "d"};
    // The limit lies between the two names: 260 characters are dropped, 259 are kept whole.
    QTest::newRow("a too long name is skipped")
        << "file" << "Name1=" + QByteArray(260, 'x') + "\nName2=" + QByteArray(259, 'y') + "\n"
        << QStringList{QString(259, u'y')};
    // Unlike a missing file, one that can be read replaces the design entries even when it names
    // nobody; Name5 is outside the four that count.
    QTest::newRow("none of the four empties the list") << "file" << QByteArray("[General]\nTitle=Бюро\nName5=e\n") << QStringList{};
    QTest::newRow("an empty file empties the list") << "file" << QByteArray() << QStringList{};
    QTest::newRow("names of another section do not count") << "file" << QByteArray("[Experts]\nName1=a\n") << QStringList{};
}

void TestSettingsStore::expertList()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    if (setup == u"file")
        QVERIFY(writeSettings(content));
    else if (setup == u"directory")
        QVERIFY(QDir().mkpath(settingsPath()));

    // The settings must be in place by now, as the window fills its list while it is created. The
    // page is declared first so that it outlives the window that points to it.
    ChartPage page;
    ChartWindow window(&page);
    const QComboBox *box = window.expertBox();
    QCOMPARE(itemsOf(box), expected);
    // An empty box has index -1, and value(0) of an empty list is an empty string, so the rows
    // without names pass through the same checks.
    QCOMPARE(box->currentIndex(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(box->currentText(), expected.value(0));
}

void TestSettingsStore::titleIsReadAtEveryCall()
{
    // The steps share one settings path and run in order, so a title remembered from an earlier
    // step would show up in the next. The too long title has 3 x 80 + 20 = 260 digits and follows
    // a short one under the same key: the later line counts, and the short title is not fallen
    // back on.
    const struct {
        const char *step;
        const char *content; // nullptr: no settings file
        QString title;
    } steps[] = {
        {"no file", nullptr, QString()},
        {"title set", "[General]\nTitle=Бюро судебно-медицинской экспертизы\n", QStringLiteral("Бюро судебно-медицинской экспертизы")},
        {"title changed", "[General]\nTitle=Отдел №2, г. Москва\n", QStringLiteral("Отдел №2, г. Москва")},
        {"title emptied", "[General]\nTitle=\n", QString()},
        {"title set again", "Title=Снова\n", QStringLiteral("Снова")},
        {"title removed", "[General]\nName1=a\n", QString()},
        {"title too long", "Title=Снова\nTitle=" "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                           "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                           "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                           "12345678901234567890\n", QString()},
        {"file removed", nullptr, QString()},
    };
    for (const auto &step : steps) {
        if (step.content)
            QVERIFY2(writeSettings(step.content), step.step);
        else
            QFile::remove(settingsPath());
        QVERIFY2(settings::readReportTitle() == step.title, step.step);
    }
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
