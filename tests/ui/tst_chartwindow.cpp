/*
 * Drives a ChartWindow with synthetic key presses, mouse clicks and direct command calls, then
 * reads back cell captions, the age text, the focus widget and the selected tooth. init() opens a
 * new page and window before a test and cleanup() drops them, so marks made in one test do not
 * reach the next. Slots ending in _data fill the rows for the test of the same name, which runs
 * once per row. Key presses go to whichever widget has the focus, so the clicks and Tabs that come
 * before a key are part of what is tested.
 */
#include <QtTest>

#include "chartwindowtesting.h"
#include "markcontrols.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QLineEdit>

#include "ageestimate.h"
#include "autosizelabel.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "focusbutton.h"
#include "glyphbutton.h"
#include "markcommands.h"
#include "reportlabel.h"


using testsupport::u16;
using namespace chart;

// The main window driven as a user drives it: focus, Tab, the command keys, the buttons.
class TestChartWindow : public QObject
{
    Q_OBJECT

private:
    // Both are filled by openChartWindow(). The window is declared after the page, so it is also
    // destroyed first, the same order cleanup() uses.
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;

    // Finds the button by its object name, which carries the FDI number and not the index used
    // throughout these tests: index 13, for example, is "tooth46". The result is null when no
    // child has that name.
    FocusButton *toothButton(int tooth) const
    {
        return window->findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
    }
    QString cell(int tooth, int row) const { return window->toothCells()[cellIndex(tooth, row)]->caption(); }
    QString age() const { return window->ageField()->text(); }
    // An unknown id ends the whole run through qFatal, so callers need not check the result. The
    // reference points into the table markCommands() gives, which has to outlive the call.
    static const MarkCommand &commandNamed(const char *id)
    {
        const auto &commands = markCommands();
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [id](const MarkCommand &c) { return qstrcmp(c.id, id) == 0; });
        if (found == commands.end())
            qFatal("no marking command %s", id);
        return *found;
    }
    // Asks for the focus widget anew at each call, so a loop of Tab presses walks on from wherever
    // the last one landed. A failed QVERIFY here records the failure but returns from this helper
    // alone; the calling test goes on to its next statement.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

private slots:
    void init()
    {
        // Ages are compared as text such as "40.19", so the decimal separator has to be a point
        // whatever the machine's region. This also undoes the Russian locale that
        // regionalSeparator() sets.
        QLocale::setDefault(QLocale::c());
        // Keeps a settings file installed on the machine from supplying expert names. It has to
        // come before the window is opened, and it also replaces the folder
        // expertListShowsWholeNames() leaves in the environment, which is deleted when that test
        // ends.
        qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
        QVERIFY(testsupport::openChartWindow(page, window));
    }

    void cleanup()
    {
        // The window goes first, while the page it was opened with still exists.
        window.reset();
        page.reset();
    }

    // The expert list opens wide enough to show every name whole; the box keeps its size.
    void expertListShowsWholeNames()
    {
#ifdef Q_OS_WIN
        QSKIP("The names come from the registry key on Windows, which this test does not write.");
#endif
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("Velkor"))));
        QFile file(config.filePath(QStringLiteral("Velkor/Quarnelis.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three keys that must give three entries. The second value holds a comma, which splits an
        // unquoted value into a list in Qt's INI format, and quotation marks as well; the third is
        // by far the longest and sets the width the open list needs.
        file.write(u16(u"[General]\nName1=Иванов И.И.\nName2=Сидоров, С.С. \"старший\"\n"
                       u"Name3=Константинопольская-Старомонастырская А.В.\n").toUtf8());
        file.close();
        qputenv("XDG_CONFIG_DIRS", config.path().toUtf8());
        // The window from init() was opened before the environment named this folder, so it is
        // closed and another one opened to pick up the names.
        window.reset();
        QVERIFY(testsupport::openChartWindow(page, window));
        QComboBox *box = window->expertBox();
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->size(), QSize(128, 24));
        box->showPopup();
        QAbstractItemView *view = box->view();
        // The popup may take a few turns of the event loop to appear, so this polls instead of
        // checking once.
        QTRY_VERIFY(view->isVisible());
        for (int row = 0; row < box->count(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            // Two conditions together mean a name is seen whole: its row is at least as wide as
            // the text asks for, and, below, the row lies entirely inside the viewport. A wide row
            // in a narrow list would meet the first and still be cut off.
            QVERIFY2(view->visualRect(index).width() >= view->sizeHintForIndex(index).width(),
                     qPrintable(QStringLiteral("%1: %2 px of %3").arg(box->itemText(row))
                                    .arg(view->visualRect(index).width())
                                    .arg(view->sizeHintForIndex(index).width())));
            QVERIFY(view->viewport()->rect().contains(view->visualRect(index)));
        }
        box->hidePopup();
        QCOMPARE(box->size(), QSize(128, 24));
    }

    void startsBlankWithFocusOnFirstTooth()
    {
        QCOMPARE(QApplication::focusWidget(), toothButton(0));
        QCOMPARE(window->currentTooth(), 0);
        QCOMPARE(age(), QStringLiteral("0"));
        // Cells run tooth by tooth: index i belongs to tooth i / RowCount and row i % RowCount.
        // The print cells carry the tooth in their tag and, as long as the page is unfilled, the
        // row in their caption.
        for (int i = 0; i < CellCount; ++i) {
            QVERIFY(window->toothCells()[i]);
            QVERIFY(window->printCells()[i]);
            QCOMPARE(window->toothCells()[i]->caption(), QString());
            // The page keeps its design captions until it is first filled.
            QCOMPARE(window->printCells()[i]->caption(), QString::number(i % RowCount));
            QCOMPARE(window->printCells()[i]->tag(), i / RowCount);
        }
    }

    // The walk-through: tooth 18 by Tab, F11 then F1.
    void walkThrough()
    {
        // Focus starts on index 0, so eighteen Tabs end on index 18. These are indices, not FDI
        // numbers.
        for (int i = 0; i < 18; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toothButton(18));
        QCOMPARE(window->currentTooth(), 18);
        press(Qt::Key_F11);
        QCOMPARE(cell(18, FillingRow), u16(u"\u041F\u0431"));
        // With no marks the age is 38.78. The filling adds 1.41 on this tooth, giving 40.19, and
        // the A mark below takes off 0.95, giving 39.24. The two sit in different rows, so the
        // second adds to the first instead of replacing it.
        QCOMPARE(age(), QStringLiteral("40.19"));
        press(Qt::Key_F1);
        QCOMPARE(cell(18, StatusRow), QStringLiteral("A"));
        QCOMPARE(age(), QStringLiteral("39.24"));
    }

    void tabOrder()
    {
        // The ring has 33 stops: the 32 teeth in index order, then the age field, then tooth 0
        // again. The expert box is not among them. While the age field has the focus the last
        // tooth stays selected, so the marking keys still have a target.
        for (int i = 0; i < 31; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(window->currentTooth(), 31);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->ageField());
        QCOMPARE(window->currentTooth(), 31);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toothButton(0));
        QCOMPARE(window->currentTooth(), 0);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window->ageField());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(window->currentTooth(), 31);
        // Going back 24 from tooth 31 gives 31 - 24 = 7, and one Tab forward then gives 8.
        for (int i = 0; i < 24; ++i)
            press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(window->currentTooth(), 7);
        press(Qt::Key_Tab);
        QCOMPARE(window->currentTooth(), 8);
    }

    // The expert box and the age field each take the focus from a key of their own, on a
    // Russian layout (the caption's first letter) and on a Latin one, from wherever the
    // focus is, their text selected so that typing replaces it; the tooth stays selected.
    void fieldKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("expert"); // the expert box, or else the age field
        QTest::addColumn<QString>("typed");
        // Qt numbers letter keys by the Unicode value of the capital letter, so 0x042D is the key
        // for Э and 0x0412 the key for В; Qt has no named constants for them.
        QTest::newRow("Alt+Э") << int(0x042D) << true << QStringLiteral("Orlov D.K.");
        QTest::newRow("Alt+E") << int(Qt::Key_E) << true << QStringLiteral("Orlov D.K.");
        QTest::newRow("Alt+В") << int(0x0412) << false << QStringLiteral("45");
        QTest::newRow("Alt+V") << int(Qt::Key_V) << false << QStringLiteral("45");
    }

    void fieldKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, expert);
        QFETCH(QString, typed);
        // Moves off tooth 0, the one selected at the start, so that a selection falling back to
        // the default would show up at the end.
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(window->currentTooth(), 5);
        const QString expertBefore = window->expertBox()->currentText();
        // Sent with its letter, as a keyboard sends it: QTest makes none for a Cyrillic key.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), QString(QChar(key)).toLower(),
                            Qt::AltModifier);
        // The expert box is editable and the focus may sit in the line edit inside it, so a
        // focused descendant counts as well as the field itself.
        QWidget *field = expert ? static_cast<QWidget *>(window->expertBox()) : window->ageField();
        QCOMPARE(QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget()), true);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // Equality shows that the old text was selected and replaced: typing 45 into an age field
        // holding "0" without a selection would leave both in the field.
        QCOMPARE(expert ? window->expertBox()->currentText() : age(), typed);
        // The other field must be untouched: the age still "0" when the expert was typed, the
        // expert's name as before when the age was.
        QCOMPARE(expert ? age() : window->expertBox()->currentText(), expert ? QStringLiteral("0") : expertBefore);
        // The marking keys still mark the tooth that was selected.
        press(Qt::Key_F9);
        QCOMPARE(window->currentTooth(), 5);
        QCOMPARE(cell(5, StatusRow), u16(u"Кр"));
    }

    void mousePressSelects()
    {
        // The tooth is selected on the press itself, so it is checked before the button is
        // released as well as after.
        QTest::mousePress(toothButton(25), Qt::LeftButton);
        QCOMPARE(window->currentTooth(), 25);
        QTest::mouseRelease(toothButton(25), Qt::LeftButton);
        QCOMPARE(window->currentTooth(), 25);
        // Clicking into the expert list or the age field leaves the tooth selected.
        QTest::mouseClick(window->expertBox()->lineEdit(), Qt::LeftButton);
        QCOMPARE(window->currentTooth(), 25);
        QTest::mouseClick(window->ageField(), Qt::LeftButton);
        QCOMPARE(window->currentTooth(), 25);
    }

    // Every command from its key, wherever the focus is, and from its button and menu item.
    void commands_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expectedAge");
        // Each command's key, and the age its mark on tooth 46 gives by the design's
        // coefficients for that tooth: A -0.97, B 2.50, C 1.72, caries, filling or crown
        // -1.21, any other mark 0.04, after the intercept 38.78.
        const QMap<QByteArray, std::pair<int, QString>> expected = {
            {"wearA", {Qt::Key_F1, "37.81"}},        {"wearB", {Qt::Key_F2, "41.28"}},
            {"wearC", {Qt::Key_F3, "40.5"}},         {"chip", {Qt::Key_F4, "38.82"}},
            {"greyCrown", {Qt::Key_F5, "37.57"}},    {"yellowCrown", {Qt::Key_F6, "37.57"}},
            {"facet", {Qt::Key_F7, "38.82"}},        {"plastic", {Qt::Key_F8, "38.82"}},
            {"root", {Qt::Key_F9, "38.82"}},         {"absent", {Qt::Key_F10, "38.82"}},
            {"filling", {Qt::Key_F11, "37.57"}},     {"caries", {Qt::Key_F12, "37.57"}},
            {"removed", {Qt::Key_Insert, "38.82"}},
        };
        // Equal sizes here and the lookup in the loop together tie the table to the commands one
        // to one. A command added without a row in the table fails at this point instead of going
        // untested.
        QCOMPARE(expected.size(), qsizetype(markCommands().size()));
        for (int i = 0; i < int(markCommands().size()); ++i) {
            const MarkCommand &command = markCommands()[i];
            // Checked before the lookup because value() on a missing key returns a default pair,
            // key 0 and an empty age, without complaint.
            QVERIFY2(expected.contains(command.id), command.id);
            const auto &[key, expectedAge] = expected.value(command.id);
            // Thirteen commands from five places make 65 rows.
            for (const char *where : {"tooth", "age", "expert", "button", "menu"})
                QTest::addRow("%s from %s", command.id, where) << i << QString::fromLatin1(where) << key << expectedAge;
        }
    }

    void commands()
    {
        QFETCH(int, index);
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(QString, expectedAge);
        const MarkCommand &command = markCommands()[index];
        // Index 13 is tooth 46, the one the expected ages were worked out for; another tooth has
        // other coefficients.
        const int tooth = 13;
        QTest::mouseClick(toothButton(tooth), Qt::LeftButton);
        if (where == u"age")
            QTest::mouseClick(window->ageField(), Qt::LeftButton);
        if (where == u"expert")
            QTest::mouseClick(window->expertBox()->lineEdit(), Qt::LeftButton);
        // Taken after the clicks above, so it is the tooth button, the age field or the expert's
        // line edit, depending on the row. Running the command must leave the focus there, even
        // when it is run by clicking another button.
        QWidget *focusBefore = QApplication::focusWidget();
        const QString expertBefore = window->expertBox()->currentText();

        auto run = [&] {
            if (where == u"button")
                QTest::mouseClick(window->findChild<GlyphButton *>(markButtonName(command)),
                                  Qt::LeftButton);
            else if (where == u"menu")
                window->findChild<QAction *>(markActionName(command))->trigger();
            else
                press(key);
        };
        // The first run sets the mark and the second, further down, takes it away, so the same
        // action is checked as a toggle. Other rows of the tooth must stay blank throughout.
        run();
        QCOMPARE(cell(tooth, command.row), command.code.toString());
        for (int row = 0; row < RowCount; ++row)
            if (row != command.row)
                QCOMPARE(cell(tooth, row), QString());
        // Trailing zeros are dropped in the text: C gives 38.78 + 1.72 = 40.50, shown as "40.5".
        QCOMPARE(age(), expectedAge);
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        QCOMPARE(window->currentTooth(), tooth);
        QCOMPARE(window->expertBox()->currentText(), expertBefore);

        run();
        QCOMPARE(cell(tooth, command.row), QString());
        // With the mark gone the sum is back to the intercept alone.
        QCOMPARE(age(), QStringLiteral("38.78"));
    }

    void unknownTooth_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : {"tooth", "age", "expert", "menu"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }

    // Ctrl+F12, wherever the focus is, or the menu item: the selected tooth loses its
    // marks and its cells are hatched; again, it is a tooth like any other, still blank.
    void unknownTooth()
    {
        QFETCH(QString, where);
        const int tooth = 13; // 46
        QTest::mouseClick(toothButton(tooth), Qt::LeftButton);
        // Fills the status, filling and caries rows first, so that the command has something to
        // clear in each.
        press(Qt::Key_F1);
        press(Qt::Key_F11);
        press(Qt::Key_F12);
        // A, a filling and caries on 46, by the design's coefficients: 38.78 - 0.97 - 2 * 1.21.
        QCOMPARE(age(), QStringLiteral("35.39"));
        if (where == u"age")
            QTest::mouseClick(window->ageField(), Qt::LeftButton);
        if (where == u"expert")
            QTest::mouseClick(window->expertBox()->lineEdit(), Qt::LeftButton);
        QWidget *focusBefore = QApplication::focusWidget();
        auto *action = window->findChild<QAction *>(QStringLiteral("actionUnknownTooth"));
        QVERIFY(action);
        const auto run = [&] {
            if (where == u"menu")
                action->trigger();
            else
                press(Qt::Key_F12, Qt::ControlModifier);
        };
        // Looked up afresh at each call, because the hatching widget does not exist until the
        // tooth is first made unknown. After the second run it still exists but is hidden, hence
        // the check for visibility and not for null.
        const auto hatching = [this] { return window->findChild<QWidget *>(QStringLiteral("unknownTooth46")); };
        QVERIFY(!hatching());

        run();
        QVERIFY(window->unknownTeeth().test(tooth));
        QCOMPARE(window->unknownTeeth().count(), size_t(1));
        for (int row = 0; row < RowCount; ++row) {
            QCOMPARE(cell(tooth, row), QString());
            QVERIFY(hatching() && hatching()->isVisible());
            QVERIFY(hatching()->geometry().contains(window->toothCells()[cellIndex(tooth, row)]->geometry()));
        }
        // The hatching keeps clear of the neighbours' cells and of the tooth's button.
        for (int neighbour : {12, 14})
            QVERIFY(!hatching()->geometry().intersects(window->toothCells()[cellIndex(neighbour, 0)]->geometry()));
        QVERIFY(!hatching()->geometry().intersects(toothButton(tooth)->geometry()));
        // The three marks are gone, so the age returns from 35.39 to the bare intercept.
        QCOMPARE(age(), QStringLiteral("38.78"));
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        QCOMPARE(window->currentTooth(), tooth);
        QCOMPARE(toothButton(tooth)->accessibleDescription(), u16(u"нет сведений"));

        // Taking the state back does not bring the earlier marks back: the cells stay blank and
        // the age stays at the intercept.
        run();
        QVERIFY(window->unknownTeeth().none());
        QVERIFY(!hatching()->isVisible());
        for (int row = 0; row < RowCount; ++row)
            QCOMPARE(cell(tooth, row), QString());
        QCOMPARE(age(), QStringLiteral("38.78"));
        QCOMPARE(toothButton(tooth)->accessibleDescription(), QString());
    }

    // A mark on a tooth of which nothing was known makes it known; the other teeth and
    // the age are the marks' alone, unknown teeth counting for nothing.
    void markMakesAToothKnown()
    {
        QTest::mouseClick(toothButton(13), Qt::LeftButton); // 46
        press(Qt::Key_F11);
        QCOMPARE(age(), QStringLiteral("37.57"));
        QTest::mouseClick(toothButton(29), Qt::LeftButton); // 36
        press(Qt::Key_F12, Qt::ControlModifier);
        // Tooth 36 had no marks, so making it unknown changes nothing in the sum, and the filling
        // on 46 still counts.
        QCOMPARE(age(), QStringLiteral("37.57"));
        QCOMPARE(cell(13, FillingRow), u16(u"Пб"));
        QTest::mouseClick(toothButton(13), Qt::LeftButton);
        press(Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(window->unknownTeeth().count(), size_t(2));
        // Making 46 unknown clears its filling, the one mark on the chart, which leaves 38.78.
        QCOMPARE(age(), QStringLiteral("38.78"));

        press(Qt::Key_F1);
        QVERIFY(!window->unknownTeeth().test(13));
        QVERIFY(window->unknownTeeth().test(29));
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("unknownTooth46"))->isVisible());
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("unknownTooth36"))->isVisible());
        QCOMPARE(cell(13, StatusRow), QStringLiteral("A"));
        // The new mark makes the tooth known but does not restore the filling it lost, so the age
        // is 38.78 - 0.97 = 37.81 with no -1.21 in it.
        QCOMPARE(cell(13, FillingRow), QString());
        QCOMPARE(age(), QStringLiteral("37.81"));
    }

    // What the hatching looks like: lines drawn over the tooth's blank cells, where a
    // known tooth's blank cells show only the background.
    void hatchingIsSeen()
    {
        // The hatching is a widget of its own lying over the cells, so the picture is taken from
        // their common parent; grabbing a cell would leave it out.
        QWidget *area = window->toothCells()[0]->parentWidget();
        const auto cellsArea = [&](int tooth) {
            QRect box;
            // Starts from a null rectangle, which a union ignores, so the result is exactly the
            // box around the tooth's cells.
            for (int row = 0; row < RowCount; ++row)
                box |= window->toothCells()[cellIndex(tooth, row)]->geometry();
            return box;
        };
        const QImage before = area->grab(cellsArea(2)).toImage();
        QTest::mouseClick(toothButton(2), Qt::LeftButton);
        press(Qt::Key_F12, Qt::ControlModifier);
        const QImage after = area->grab(cellsArea(2)).toImage();
        const QImage neighbour = area->grab(cellsArea(3)).toImage();
        QCOMPARE(after.size(), before.size());
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        // The bounds are a twentieth and a half of the area. For a box of 100 by 60 pixels, more
        // than 300 and fewer than 3000 would have to differ.
        QVERIFY2(changed > after.width() * after.height() / 20, qPrintable(QString::number(changed)));
        // Lines, not a fill: most of the background still shows.
        QVERIFY2(changed < after.width() * after.height() / 2, qPrintable(QString::number(changed)));
        QCOMPARE(area->grab(cellsArea(3)).toImage(), neighbour);
    }

    void statusReplacesStatusOnly()
    {
        // No tooth is clicked here, so the commands act on tooth 0, selected since the window
        // opened.
        window->runMarkCommand(commandNamed("root"));
        window->runMarkCommand(commandNamed("filling"));
        window->runMarkCommand(commandNamed("caries"));
        window->runMarkCommand(commandNamed("wearA")); // replaces the root
        QCOMPARE(cell(0, StatusRow), QStringLiteral("A"));
        QCOMPARE(cell(0, FillingRow), u16(u"\u041F\u0431"));
        QCOMPARE(cell(0, CariesRow), u16(u"\u041A"));
        // The same status again clears the row; the root that it replaced does not return.
        window->runMarkCommand(commandNamed("wearA"));
        QCOMPARE(cell(0, StatusRow), QString());
        // The filling and the caries remain and together add 2.40 on this tooth: 38.78 + 2.40 =
        // 41.18.
        QCOMPARE(age(), QStringLiteral("41.18"));
    }

    void typedAgeIsReplacedByNextCommand()
    {
        window->ageField()->setText(QStringLiteral("55 лет"));
        QTest::mouseClick(toothButton(7), Qt::LeftButton);
        press(Qt::Key_F1);
        // The age is worked out from the marks and the typed text plays no part in it. An A on
        // tooth 7 leaves the shown value at the intercept, so what this proves is that "55 лет"
        // was overwritten.
        QCOMPARE(age(), QStringLiteral("38.78"));
    }

    void regionalSeparator()
    {
        // Changed with the window already open: the separator follows the default locale at the
        // time the age is written, not the one in force when the window was made.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QTest::mouseClick(toothButton(18), Qt::LeftButton);
        press(Qt::Key_F11);
        QCOMPARE(age(), QStringLiteral("40,19"));
        press(Qt::Key_F11);
        QCOMPARE(age(), QStringLiteral("38,78"));
    }

    void designExpertEntriesWithoutSettings()
    {
        // Relies on init() having pointed the settings lookup at a folder that does not exist; the
        // entries are then the built-in ones, the first of them chosen.
        QCOMPARE(window->expertBox()->count(), 4);
        QCOMPARE(window->expertBox()->currentIndex(), 0);
        QCOMPARE(window->expertBox()->currentText(), window->expertBox()->itemText(0));
    }

    void altXCloses()
    {
        // Closing hides the window but the test still owns it, so its visibility can be read
        // afterwards.
        QSignalSpy closed(window.get(), &ChartWindow::closed);
        press(Qt::Key_X, Qt::AltModifier);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window->isVisible());
    }
};

// Supplies main(): it creates the application object and runs the private slots, with init() and
// cleanup() around each test. The moc file is included after it because the Q_OBJECT class is
// defined in this source and not in a header.
QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
