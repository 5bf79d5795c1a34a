#include <QtTest>

#include "chartwindowtesting.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "glyphbutton.h"
#include "markcommands.h"
#include "markcontrols.h"
#include "windowdesign.h"

using namespace chart;

// The main window's controls of the marking commands, made from their table: each menu
// item and speed button carries what its command's row says. What the controls do is
// tst_chartwindow's; the design's captions and places are tst_chartwindowlayout's.
class TestMarkControls : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;

private slots:
    void initTestCase() { QVERIFY(testsupport::openChartWindow(page, window)); }
    void cleanupTestCase()
    {
        window.reset();
        page.reset();
    }

    void controls_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(markCommands().size()); ++i)
            QTest::newRow(markCommands()[std::size_t(i)].id) << i;
    }

    void controls()
    {
        QFETCH(int, index);
        const MarkCommand &command = markCommands()[std::size_t(index)];

        // The menu item: the row's caption and key, in the table's place in the menu.
        auto *item = window->findChild<QAction *>(markActionName(command));
        QVERIFY(item);
        QCOMPARE(item->text(), command.menuCaption.toString());
        QCOMPARE(item->shortcut(), QKeySequence(command.key));
        auto *menu = window->findChild<QMenu *>(QStringLiteral("editMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().indexOf(item), index);

        // The speed button the form placed: the row's caption and glyph.
        auto *button = window->findChild<GlyphButton *>(markButtonName(command));
        QVERIFY(button);
        QCOMPARE(button->text(), command.buttonCaption.toString());
        if (command.glyph)
            QCOMPARE(button->glyph().toImage(), designPicture(command.glyph).toImage());
        else
            QVERIFY(button->glyph().isNull());
    }

    // A speed button on the form with no row in the table would do nothing.
    void everySpeedButtonHasItsCommand()
    {
        QStringList names;
        for (const MarkCommand &command : markCommands())
            names << markButtonName(command);
        const QList<GlyphButton *> buttons = window->findChildren<GlyphButton *>();
        QCOMPARE(buttons.size(), qsizetype(markCommands().size()));
        for (const GlyphButton *button : buttons)
            QVERIFY2(names.contains(button->objectName()), qPrintable(button->objectName()));
    }
};

QTEST_MAIN(TestMarkControls)
#include "tst_markcontrols.moc"
