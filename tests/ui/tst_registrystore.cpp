// The settings as the program uses them on Windows: the expert list of the main window and
// the title of the page, read from the registry key an administrator sets up. The key is
// written here with the wide functions, as the registry editor and `reg import` store it;
// the program reads it through them too, so the texts arrive whole on any code page.
//
// The cases write HKEY_LOCAL_MACHINE, so they run only under Wine, in the test's own
// prefix; on a real PC they are skipped and the real settings are never touched.
#include <QComboBox>
#include <QTest>

#include <optional>
#include <utility>

#include "chartpage.h"
#include "chartwindow.h"
#include "registrytesting.h"
#include "settingsstore.h"

using namespace registrytesting;

namespace {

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

Q_DECLARE_METATYPE(Entries)

class TestRegistryStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!underWine())
            QSKIP(NotUnderWine);
    }
    void cleanupTestCase() { removeKey(); }

    void expertList_data()
    {
        QTest::addColumn<std::optional<Entries>>("key"); // nothing: no key at all
        QTest::addColumn<QStringList>("expected");
        const auto key = [](Entries entries) { return std::optional<Entries>(std::move(entries)); };
        QTest::newRow("no key keeps the design entries") << std::optional<Entries>() << DesignEntries;
        QTest::newRow("Cyrillic names with a comma, in order of their number")
            << key({{"Name2", "Орлов, Д.К."}, {"Name1", "Смирнова А.В."}, {"Name4", "Белова Е.Н."}, {"Name3", "Зайцев П.П."}})
            << QStringList{"Смирнова А.В.", "Орлов, Д.К.", "Зайцев П.П.", "Белова Е.Н."};
        QTest::newRow("an absent name leaves no gap")
            << key({{"Name1", "Орлов О.О."}, {"Name3", "Белов Б.Б."}}) << QStringList{"Орлов О.О.", "Белов Б.Б."};
        QTest::newRow("an empty name is an entry of its own")
            << key({{"Name1", "Орлов О.О."}, {"Name2", ""}, {"Name3", "Белов Б.Б."}})
            << QStringList{"Орлов О.О.", QString(), "Белов Б.Б."};
        QTest::newRow("a key without names empties the list") << key({{"Title", "Бюро"}, {"Name5", "e"}}) << QStringList{};
    }

    void expertList()
    {
        QFETCH(std::optional<Entries>, key);
        QFETCH(QStringList, expected);
        if (key)
            QVERIFY(writeKey(*key));
        else
            removeKey();

        ChartPage page;
        ChartWindow window(&page);
        const QComboBox *box = window.expertBox();
        QCOMPARE(itemsOf(box), expected);
        QCOMPARE(box->currentText(), expected.value(0));
    }

    void titleIsReadAtEveryCall()
    {
        const struct {
            const char *step;
            std::optional<Entries> key;
            QString title;
        } steps[] = {
            {"no key", std::nullopt, QString()},
            {"title set", Entries{{"Title", "Бюро судебно-медицинской экспертизы №2"}},
             QStringLiteral("Бюро судебно-медицинской экспертизы №2")},
            {"title changed", Entries{{"Title", "Отдел «Ю», г. Москва"}}, QStringLiteral("Отдел «Ю», г. Москва")},
            {"title emptied", Entries{{"Title", ""}}, QString()},
            {"title removed", Entries{{"Name1", "a"}}, QString()},
            {"key removed", std::nullopt, QString()},
        };
        for (const auto &step : steps) {
            if (step.key)
                QVERIFY2(writeKey(*step.key), step.step);
            else
                removeKey();
            QCOMPARE(settings::readReportTitle(), step.title);
        }
    }
};

QTEST_MAIN(TestRegistryStore)
#include "tst_registrystore.moc"
