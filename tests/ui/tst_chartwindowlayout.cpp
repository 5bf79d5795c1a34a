/*
 * Builds a real ChartWindow for each test row and holds it against hand-written tables of
 * positions, fonts, captions, focus rules, menus and pictures. A function ending in _data fills
 * the rows, and QtTest feeds them one by one to the slot of the same name, with init and cleanup
 * around each, so a change made by one row cannot reach the next. Tests that depend on the size of
 * the window call showRestored first, which brings the client area to 793 by 518. The resize and
 * splitter tests note the geometry before they act and compare it afterwards. The screen setup in
 * main has to be finished before the application object exists.
 */
#include <QtTest>

#include "testsupport.h"
#include "typing.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRawFont>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "autosizelabel.h"
#include "chartwindow.h"
#include "focusbutton.h"
#include "glyphbutton.h"
#include "picturewidget.h"
#include "splitterbar.h"
#include "toolband.h"
#include "windowdesign.h"

// The main window's layout at 96 dots per inch, the fonts and pictures it shows, what
// resizing and the splitter do, and a screenshot for a person to look at.
//
// The expected numbers below are the window's design, written out here on their own
// so that a slip in the form description shows up as a difference.

namespace {

using testsupport::screenshotDir;
using testsupport::u16;

// The characters of `text` that the font's own face cannot draw (a box would stand there,
// or a face the design did not ask for).
QString missingGlyphs(const QFont &font, const QString &text)
{
    // A raw font stands for one physical face, so supportsCharacter does not count glyphs that Qt
    // would borrow from another font. The ampersand is left out because in captions it marks the
    // Alt letter. The text is walked in UTF-16 units, which is enough for characters that fit in
    // one unit. A character missing twice is listed twice.
    const QRawFont raw = QRawFont::fromFont(font);
    QString missing;
    for (const QChar ch : text)
        if (!ch.isSpace() && ch != u'&' && !raw.supportsCharacter(ch))
            missing += ch;
    return missing;
}

// How many different colours the opaque pixels of the picture use.
int distinctColours(const QImage &image)
{
    // Pixels with any alpha above zero are counted. Alpha is part of the value kept in the set, so
    // the same red at two opacities counts as two colours.
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                colours.insert(argb.pixel(x, y));
    return int(colours.size());
}

// The font a control should have: the family asked for, its size and weight, the text colour, and
// the family used where the first is not installed. The pointers refer to string literals, so
// copies held in test columns stay valid.
struct DesignFont
{
    const char *family;
    int pixelSize;
    bool bold;
    QRgb colour;
    const char *standIn;
};

// A tooth button is named by the tooth's FDI number: the quadrant's digit (1 upper right,
// 4 lower right, 2 upper left, 3 lower left, in the chart's order) and the position.
QString toothButtonName(int tooth)
{
    // Tooth indexes run from 0 to 31, eight to a quadrant. For tooth 18, 18 / 8 = 2 picks the
    // digit 2 and 18 % 8 + 1 = 3 is the position, which gives "tooth23". An index outside that
    // range must be kept away from here, as it would read beyond the table.
    const int quadrantDigit[] = {1, 4, 2, 3};
    return QStringLiteral("tooth%1%2").arg(quadrantDigit[tooth / 8]).arg(tooth % 8 + 1);
}

// qRgb sets full alpha, and so does QColor::rgb(), with which fonts() compares these, so plain
// equality works.
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Navy = qRgb(0, 0, 128);

// The sizes are in pixels, not points, so the expected numbers do not shift with the resolution of
// the screen.
const DesignFont TimesCaption{"Times New Roman", 16, true, Black, "Liberation Serif"};
const DesignFont TimesStrip{"Times New Roman", 19, true, Black, "Liberation Serif"};
const DesignFont ArialTooth{"Arial", 19, true, Blue, "Liberation Sans"};
const DesignFont SansExpert{"MS Sans Serif", 19, true, Navy, "DejaVu Sans"};
const DesignFont TimesAge{"Times New Roman", 27, true, Blue, "Liberation Serif"};
const DesignFont SystemField{"System", 16, true, Black, "DejaVu Sans"};
const DesignFont SystemWindow{"System", 13, false, Black, "DejaVu Sans"};

} // namespace

// Lets DesignFont travel through a test column, from fonts_data to fonts. The macro specialises a
// Qt template and so has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(DesignFont)

class TestChartWindowLayout : public QObject
{
    Q_OBJECT

private:
    // Made anew by init and destroyed by cleanup. The raw pointers that control() and toothCells()
    // hand out are good only until the row ends.
    std::unique_ptr<ChartWindow> window;

    // Searches all depths below the window and needs both the name and the type to match.
    // Otherwise the result is null and the warning names the control, which a failed null check in
    // the test would not do.
    template <typename T = QWidget>
    T *control(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }

    QWidget *client() const { return window->centralWidget(); }
    // The window's height around its client area: the menu bar above, the status bar below.
    int barsHeight() const { return window->menuBar()->height() + window->statusBar()->height(); }

    // Brings the window to the size the tables were written for. The window is resized as a whole,
    // so the heights of the menu bar and status bar are added to 518 to leave exactly that much
    // for the client area. The bars are measured after the window is shown, once they have been
    // laid out.
    void showRestored()
    {
        window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The form's own bounds, not whatever the screen would prefer.
        window->resize(793, 518 + barsHeight());
        // Polls instead of comparing once, because a window system may apply the new size only
        // after some events have been handled.
        QTRY_COMPARE(client()->size(), QSize(793, 518));
    }

    // Every control of the client area that is not one of the four stacked at its top.
    QList<QWidget *> designPlacedControls() const
    {
        // Only direct children count; anything nested deeper moves with its parent. A widget
        // without the "dock" property returns an invalid QVariant, and that is the test. Any value
        // stored under that name, even false, would make the widget count as docked. The cast
        // drops children that are not widgets, such as layouts.
        QList<QWidget *> placed;
        for (QObject *child : client()->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->property("dock").isValid())
                placed.append(widget);
        }
        return placed;
    }

    // Saves under the screenshot folder, making it first if needed, and replaces a picture of the
    // same name. The suffix of the name selects the file format, so it has to be one Qt can write.
    void grab(const QImage &picture, const QString &name)
    {
        QDir().mkpath(screenshotDir());
        const QString path = screenshotDir() + QLatin1Char('/') + name;
        QVERIFY2(picture.save(path), qPrintable(path));
        qInfo("screenshot: %s", qPrintable(path));
    }

    // Sends one mouse event straight to the widget and returns when it has been handled. The
    // caller gives the height on the screen, and the local position is worked out from where the
    // widget is now. During a drag the splitter moves under the pointer, so only the global value
    // stays comparable from event to event. The buttons argument is the state after the event,
    // hence none for a release.
    void sendMouse(QWidget *target, QEvent::Type type, int globalY, Qt::MouseButtons buttons)
    {
        const QPointF global(target->mapToGlobal(QPoint(10, 0)).x(), globalY);
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void init()
    {
        // Set before the window is built, so that what it takes from the default locale while
        // being made does not depend on the machine.
        QLocale::setDefault(QLocale::c());
        window = std::make_unique<ChartWindow>(nullptr);
        // Labels take the size of their captions once polished, as just before the window is first shown.
        window->ensurePolished();
    }

    // QtTest calls this after a failed row too. Without it, init would build the new window while
    // the old one was still alive, since the pointer lets go of its old object only when the new
    // one is ready.
    void cleanup() { window.reset(); }

    void windowAsDesigned()
    {
        // The title is 60 spaces followed by 32 characters, 92 in all. The padding is part of the
        // expected text, so trimming it anywhere would fail here.
        const QString title = window->windowTitle();
        QCOMPARE(title.size(), 92);
        QCOMPARE(title.left(60), QString(60, u' '));
        QCOMPARE(title.mid(60), u16(u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"));

        const QList<QSize> iconSizes = window->windowIcon().availableSizes();
        QVERIFY2(iconSizes.contains(QSize(32, 32)), "the window icon is 32 x 32");
        // Read before the window is first shown, so this is the position the window gave itself
        // and not one chosen by a window system.
        QCOMPARE(window->pos(), QPoint(0, 2));
        QCOMPARE(window->menuBar()->objectName(), QStringLiteral("menuBar"));

        showRestored();
        QCOMPARE(client()->size(), QSize(793, 518));
    }

    void controlBounds_data()
    {
        // The first four rows stack without gaps: 0 + 45 = 45, 45 + 84 = 129, 129 + 3 = 132, and
        // 132 + 386 = 518, the client height. A change to one of these heights moves all the rows
        // below it and must be carried through the resize and splitter tests as well.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        // Width and height -1: the control sizes itself to its text; only its place is fixed.
        const struct
        {
            const char *name;
            int x, y, w, h;
        } rows[] = {
            {"toolBand", 0, 0, 793, 45},             {"buttonStrip", 0, 45, 793, 84},
            {"splitter", 0, 129, 793, 3},            {"background", 0, 132, 793, 386},
            {"toolBar", 9, 0, 776, 41},
            {"wearAButton", 6, 50, 83, 33},          {"wearBButton", 6, 90, 83, 33},
            {"wearCButton", 93, 50, 76, 33},         {"chipButton", 93, 90, 116, 33},
            {"greyCrownButton", 245, 50, 140, 33},   {"yellowCrownButton", 216, 90, 169, 33},
            {"facetButton", 387, 50, 130, 33},       {"plasticButton", 387, 90, 130, 33},
            {"rootButton", 522, 50, 130, 33},        {"absentButton", 522, 90, 130, 33},
            {"fillingButton", 656, 50, 137, 33},     {"cariesButton", 656, 90, 137, 33},
            {"removedButton", 176, 50, 65, 33},
            {"upperRightFrame", 16, 144, 370, 161},  {"lowerRightFrame", 16, 312, 370, 161},
            {"upperLeftFrame", 400, 144, 370, 161},  {"lowerLeftFrame", 400, 312, 370, 161},
            {"upperRightCaption", 40, 152, -1, -1},  {"lowerRightCaption", 40, 320, -1, -1},
            {"upperLeftCaption", 432, 152, -1, -1},  {"lowerLeftCaption", 432, 320, -1, -1},
            {"expertCaption", 21, 484, -1, -1},      {"expertBox", 128, 484, 128, 24},
            {"ageCaption", 272, 480, -1, -1},        {"ageField", 416, 482, 200, 24},
        };
        // A QRect made with width -1 reports width -1 again, so the mark for a self-sizing control
        // survives the trip through the column.
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QRect(row.x, row.y, row.w, row.h);

        // The tooth buttons: positions 1 to 8 from the middle of the window outward.
        const int rightLefts[] = {316, 276, 236, 196, 156, 116, 76, 36};
        // Neighbouring buttons are 40 pixels apart, which is also their width, so they touch. The
        // right-hand quadrants lie in the left half of the window, as when facing a person, and
        // their positions therefore run towards smaller x.
        const int leftLefts[] = {420, 460, 500, 540, 580, 620, 660, 700};
        // Indexed by quadrant. Even quadrants belong to the upper jaw and odd ones to the lower,
        // so the two heights alternate.
        const int tops[] = {172, 340, 172, 340};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            for (int position = 1; position <= 8; ++position) {
                // For quadrant 3 and position 8 this takes leftLefts[7] = 700 and tops[3] = 340.
                // The index is 3 * 8 + 8 - 1 = 31, so the row is "tooth38" at (700, 340), the
                // place maximisedFillsTheScreen checks too.
                const int left = quadrant < 2 ? rightLefts[position - 1] : leftLefts[position - 1];
                const QString name = toothButtonName(quadrant * 8 + position - 1);
                QTest::newRow(qPrintable(name)) << name << QRect(left, tops[quadrant], 40, 25);
            }
        }
    }

    void controlBounds()
    {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        showRestored();
        QWidget *widget = control(name);
        QVERIFY(widget);
        // pos() counts from the control's own parent, so moving a control into another container
        // changes the number expected here even if it looks the same on the screen.
        QCOMPARE(widget->pos(), bounds.topLeft());
        // Self-sizing captions have -1 here and skip the size check, because their width depends
        // on the font that is installed.
        if (bounds.width() >= 0)
            QCOMPARE(widget->size(), bounds.size());
    }

    void toolBarButtons_data()
    {
        // Each item starts where the one before it ends: 0 + 93 = 93, 93 + 8 = 101, 101 + 93 =
        // 194. A new width therefore shifts every later left edge. Separators carry an empty
        // caption, which the test checks for items that are not buttons.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("caption");
        QTest::newRow("about") << "aboutToolButton" << 0 << 93 << u16(u"О программе");
        QTest::newRow("separator after about") << "aboutSeparator" << 93 << 8 << QString();
        QTest::newRow("print") << "printToolButton" << 101 << 93 << u16(u"Печать");
        QTest::newRow("separator after print") << "printSeparator" << 194 << 8 << QString();
    }

    void toolBarButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(QString, caption);
        QWidget *item = control(name);
        QVERIFY(item);
        // Checked first because the left edges in the table are measured from the tool bar. In
        // another parent they would mean something else.
        QCOMPARE(item->parentWidget()->objectName(), QStringLiteral("toolBar"));
        // Where the style leaves a caption less room than the design did (the Windows
        // styles), the button grows and what follows it moves along; elsewhere the
        // design's bounds hold exactly.
        if (item->style()->name().startsWith(QLatin1StringView("windows"), Qt::CaseInsensitive)) {
            // Under these styles the design's numbers turn into lower limits. Growth is allowed,
            // but an item may be neither narrower nor further left than designed.
            QVERIFY(item->x() >= left);
            QVERIFY(item->width() >= width);
            if (auto *button = qobject_cast<QToolButton *>(item))
                QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) + 4 <= button->width());
        } else {
            QCOMPARE(item->x(), left);
            QCOMPARE(item->width(), width);
        }
        if (auto *button = qobject_cast<QToolButton *>(item)) {
            QCOMPARE(button->height(), 39);
            QCOMPARE(button->text(), caption);
            QVERIFY(button->autoRaise());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            // The resting picture and the hot one under the pointer differ.
            const QIcon icon = button->icon();
            // When an icon has no picture for the Active mode, QIcon falls back on the normal one.
            // Asking for both and finding them different therefore shows that a hot picture was
            // really supplied.
            const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
            const QImage hot = icon.pixmap(16, 16, QIcon::Active).toImage();
            QCOMPARE(normal.size(), QSize(16, 16));
            QVERIFY(!normal.isNull() && !hot.isNull());
            QVERIFY2(normal != hot, "the hot picture is a picture of its own");
            QVERIFY2(qAlpha(normal.pixel(0, 0)) == 0, "the picture's mask leaves its corner out");
        } else {
            QVERIFY2(caption.isEmpty(), "a separator has no caption");
        }
    }

    void cellPlaces_data()
    {
        // Makes one row for each of the 96 cells: 4 quadrants, 8 positions and 3 rows. The left
        // edges are written out in full instead of computed, because the gaps are not all equal.
        // In leftLefts they are 41 pixels, except for 42 between 547 and 589.
        QTest::addColumn<int>("tooth");
        QTest::addColumn<int>("row");
        QTest::addColumn<QPoint>("place");
        const int rightLefts[] = {328, 288, 248, 208, 168, 128, 88, 48};
        const int leftLefts[] = {424, 465, 506, 547, 589, 630, 671, 712};
        // The upper-left quadrant's rows 1 and 2 drift 1 and 2 px left of row 0 from position 5.
        const int upperLeftRow1[] = {424, 465, 506, 547, 588, 629, 670, 711};
        const int upperLeftRow2[] = {424, 465, 506, 547, 587, 628, 669, 710};
        // Row 0 lies next to the line between the jaws and the others follow outward in steps of
        // 32 pixels, so upper cells climb and lower cells descend.
        const int upperTops[] = {272, 240, 208};
        const int lowerTops[] = {376, 408, 440};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            for (int position = 1; position <= 8; ++position) {
                for (int row = 0; row < 3; ++row) {
                    int left = quadrant < 2 ? rightLefts[position - 1] : leftLefts[position - 1];
                    // Only the upper-left quadrant has left edges of its own for rows 1 and 2; the
                    // lower-left one uses leftLefts in all three. For quadrant 2, position 5 and
                    // row 2 the left edge is 587 instead of 589, the top is 208 and the tooth is 2
                    // * 8 + 5 - 1 = 20.
                    if (quadrant == 2 && row == 1)
                        left = upperLeftRow1[position - 1];
                    if (quadrant == 2 && row == 2)
                        left = upperLeftRow2[position - 1];
                    const int top = quadrant % 2 == 0 ? upperTops[row] : lowerTops[row];
                    const int tooth = quadrant * 8 + position - 1;
                    QTest::addRow("q%d p%d row %d", quadrant, position, row) << tooth << row << QPoint(left, top);
                }
            }
        }
    }

    void cellPlaces()
    {
        QFETCH(int, tooth);
        QFETCH(int, row);
        QFETCH(QPoint, place);
        // The table holds three cells for each tooth, side by side. Tooth 20, row 2 is entry 20 *
        // 3 + 2 = 62, and the last entry is 31 * 3 + 2 = 95.
        AutoSizeLabel *cell = window->toothCells()[tooth * 3 + row];
        QVERIFY(cell);
        QCOMPARE(cell->pos(), place);
        QVERIFY2(!cell->autoFillBackground(), "a cell shows the picture behind it");
        // A two-letter code grows to the right; the left edge stays.
        cell->setCaption(QStringLiteral("0"));
        // Read straight after setCaption with no events handled in between, so the label has to
        // resize itself inside that call. A resize put off until the next layout pass would fail
        // the checks below.
        const int oneDigit = cell->width();
        cell->setCaption(u16(u"Оу"));
        QCOMPARE(cell->pos(), place);
        QVERIFY(cell->width() > oneDigit);
        // The width must equal the advance of the text exactly, which leaves no room for a margin,
        // an indent or a frame around the caption.
        QCOMPARE(cell->width(), cell->fontMetrics().horizontalAdvance(u16(u"Оу")));
    }

    void fonts_data()
    {
        // Controls that share a design font are listed together. The cells are sampled with a step
        // of 7, from 0 to 91. As 7 leaves 1 when divided by 3, successive samples fall in rows 0,
        // 1, 2 and then 0 again, so all three rows are covered.
        QTest::addColumn<QString>("name");
        QTest::addColumn<DesignFont>("design");
        for (const char *name : {"upperRightCaption", "upperLeftCaption", "lowerRightCaption", "lowerLeftCaption"})
            QTest::newRow(name) << QString::fromLatin1(name) << TimesCaption;
        for (const char *name : {"wearAButton", "wearBButton", "wearCButton", "chipButton", "greyCrownButton", "yellowCrownButton",
                                 "facetButton", "plasticButton", "rootButton", "absentButton", "fillingButton",
                                 "cariesButton", "removedButton"})
            QTest::newRow(name) << QString::fromLatin1(name) << TimesStrip;
        // A sample of the tooth buttons with at least one from each quadrant.
        for (const char *name : {"tooth11", "tooth18", "tooth41", "tooth21", "tooth38"})
            QTest::newRow(name) << QString::fromLatin1(name) << ArialTooth;
        QTest::newRow("expertCaption") << "expertCaption" << SansExpert;
        QTest::newRow("ageCaption") << "ageCaption" << TimesAge;
        QTest::newRow("ageField") << "ageField" << SystemField;
        QTest::newRow("expertBox") << "expertBox" << SystemWindow;
        QTest::newRow("aboutToolButton") << "aboutToolButton" << SystemWindow;
        // Every cell label, through the table the window keeps of them.
        for (int i = 0; i < 96; i += 7)
            QTest::addRow("cell %d", i) << QStringLiteral("cell:%1").arg(i) << TimesStrip;
    }

    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(DesignFont, design);
        // A name such as "cell:14" is not an object name. The number after the five-character
        // prefix is an index into toothCells(), and every other name is looked up as a control.
        QWidget *widget = name.startsWith(u"cell:") ? window->toothCells()[name.mid(5).toInt()] : control(name);
        QVERIFY(widget);
        const QFont font = widget->font();
        // The Windows family is asked for where it is installed, else its stand-in by name.
        const QString asked = QString::fromLatin1(design.family);
        QCOMPARE(font.family(), QFontDatabase::families().contains(asked) ? asked : QString::fromLatin1(design.standIn));
        QCOMPARE(font.pixelSize(), design.pixelSize);
        QCOMPARE(font.bold(), design.bold);
        // font.family() only repeats what was asked for, while QFontInfo tells which family was
        // matched. Both are checked, so a silent substitution by a third font is caught.
        const QString shown = QFontInfo(font).family();
        QVERIFY2(shown == QLatin1StringView(design.family) || shown == QLatin1StringView(design.standIn),
                 qPrintable(QStringLiteral("drawn in %1").arg(shown)));
        // Each kind of widget draws its text with a different palette role, so the colour has to
        // be read from the right one. The expert list is neither a button nor a line edit and is
        // checked with the role used for labels.
        const QPalette::ColorRole role = qobject_cast<QAbstractButton *>(widget) ? QPalette::ButtonText
                                         : qobject_cast<QLineEdit *>(widget)    ? QPalette::Text
                                                                                : QPalette::WindowText;
        QCOMPARE(widget->palette().color(role).rgb(), design.colour);
        if (auto *label = qobject_cast<QLabel *>(widget))
            QVERIFY2(!label->autoFillBackground(), "labels let the picture behind them show");
    }

    // Every text the window shows is drawn by its own font's face: no box for a missing glyph.
    void everyTextHasItsGlyphs()
    {
        // Problems are collected and reported together at the end, so one run names every text at
        // fault instead of stopping at the first.
        QStringList problems;
        auto check = [&problems](const QString &where, const QFont &font, const QString &text) {
            const QString missing = missingGlyphs(font, text);
            if (!missing.isEmpty())
                problems << QStringLiteral("%1 (%2): %3").arg(where, QFontInfo(font).family(), missing);
        };
        // Counts the widgets that had text. Without it the test would also pass if the search
        // found nothing to examine.
        int checked = 0;
        // The search goes through all depths and so also meets the parts Qt builds inside compound
        // controls, such as the line edit of the editable expert list.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            QString text;
            // The first matching class supplies the text. For a combo box all entries are joined
            // into one string, since only the characters matter here and not where one entry ends.
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                text = button->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                text = edit->text();
            else if (auto *combo = qobject_cast<QComboBox *>(widget))
                for (int i = 0; i < combo->count(); ++i)
                    text += combo->itemText(i);
            if (!text.isEmpty()) {
                check(widget->objectName(), widget->font(), text);
                ++checked;
            }
        }
        // The cells are blank once the window is up; the codes they take must be drawable too.
        check(QStringLiteral("cells"), window->toothCells()[0]->font(), u16(u"ABCСкKсКжФПлКрООуПбК0123456789"));
        // The shortcut is added to the item's text because the menu draws both. Only the direct
        // items of each menu are visited, not those of a submenu.
        for (QAction *menu : window->menuBar()->actions()) {
            check(menu->text(), window->menuBar()->font(), menu->text());
            for (QAction *item : menu->menu()->actions())
                check(item->objectName(), menu->menu()->font(), item->text() + item->shortcut().toString());
        }
        // The title belongs to no widget inside the window, so the application's font is used to
        // judge it.
        check(QStringLiteral("caption"), QApplication::font(), window->windowTitle());
        QVERIFY(checked > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; ")));
    }

    void focusPolicies_data()
    {
        // The two flags are kept apart because a control can accept focus without being a Tab
        // stop. The expert list is the case in this table: the Tab key passes it by, yet it can
        // still take focus.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tabStop");
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("tooth button") << "tooth11" << true << true;
        QTest::newRow("last tooth button") << "tooth38" << true << true;
        QTest::newRow("age field") << "ageField" << true << true;
        QTest::newRow("expert list") << "expertBox" << false << true;
        QTest::newRow("speed button F1") << "wearAButton" << false << false;
        QTest::newRow("speed button Ins") << "removedButton" << false << false;
        QTest::newRow("speed button F12") << "cariesButton" << false << false;
        QTest::newRow("about tool") << "aboutToolButton" << false << false;
        QTest::newRow("print tool") << "printToolButton" << false << false;
        QTest::newRow("splitter") << "splitter" << false << false;
    }

    void focusPolicies()
    {
        QFETCH(QString, name);
        QFETCH(bool, tabStop);
        QFETCH(bool, takesFocus);
        QWidget *widget = control(name);
        QVERIFY(widget);
        // A focus policy is a set of bits. Testing the Tab bit alone also accepts the combined
        // policies that include it, such as StrongFocus, so the table need not say which of them a
        // control has.
        QCOMPARE(bool(widget->focusPolicy() & Qt::TabFocus), tabStop);
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, takesFocus);
    }

    void tabWalksTeethThenAgeField()
    {
        showRestored();
        // Key focus exists only in an active window. Without this step focusWidget() could be null
        // when the keys are sent.
        QVERIFY(testsupport::activate(window.get()));
        control("tooth11")->setFocus(Qt::OtherFocusReason);
        QStringList walked;
        // Starting on tooth index 0, 31 presses visit the other teeth, the 32nd reaches the age
        // field and the 33rd returns to the start. The last press shows that the chain closes with
        // nothing else in it. The focused widget is asked for anew each time, since each press
        // moves it.
        for (int i = 0; i < 33; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QStringList expected;
        // The order is that of the tooth indexes, so the walk goes through 12 to 18, 41 to 48, 21
        // to 28 and 31 to 38, not round the mouth.
        for (int tooth = 1; tooth < 32; ++tooth)
            expected << toothButtonName(tooth);
        expected << QStringLiteral("ageField") << QStringLiteral("tooth11");
        QCOMPARE(walked, expected);
    }

    void menus_data()
    {
        // The lists for items, captions and shortcuts run in parallel, one entry for each action.
        // A separator is an action too and shows up as an empty entry in all three, so an item
        // added to a menu needs an entry at the same place in each list.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("menuTitle");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::newRow("file") << "fileMenu" << u16(u"&Файл")
                              << QStringList{"actionNewChart", "actionOpenChart", "actionRecentCharts", "actionSaveChart",
                                             "actionSaveChartAs", "actionCaseDetails", "", "actionRegister",
                                             "actionSaveToRegister", "actionFindMatches", "", "actionPrint", "actionExit"}
                              << QStringList{u16(u"&Новая карта"), u16(u"&Открыть карту…"), u16(u"Пос&ледние карты"),
                                             u16(u"&Сохранить карту"),
                                             u16(u"Сохранить карту &как…"), u16(u"Св&едения о деле…"), "",
                                             u16(u"Карто&тека…"), u16(u"Сохранить в к&артотеку"),
                                             u16(u"По&иск совпадений…"), "",
                                             u16(u"&Печать…"), u16(u"&Выход")}
                              << QStringList{"Ctrl+N", "Ctrl+O", "", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+I", "", "Ctrl+K",
                                             "Ctrl+Shift+K", "Ctrl+F", "", "Ctrl+P", "Alt+X"};
        // The first thirteen shortcuts, F1 to F12 and Ins, are the keys printed on the button
        // strip. A key changed here has to be changed in the captions of speedButtons_data too.
        QTest::newRow("edit") << "editMenu" << u16(u"&Редактирование")
                              << QStringList{"actionWearA", "actionWearB", "actionWearC", "actionChip",
                                             "actionGreyCrown", "actionYellowCrown", "actionFacet", "actionPlastic",
                                             "actionRoot", "actionAbsent", "actionFilling", "actionCaries",
                                             "actionRemoved", "actionUnknownTooth", "", "actionUndo", "actionRedo"}
                              << QStringList{u16(u"A - норм. зуб"), u16(u"B - норм. зуб"), u16(u"C - норм. зуб"),
                                             u16(u"Скол"), u16(u"Коронка серая"), u16(u"Коронка желтая"),
                                             u16(u"Фасетка"), u16(u"Пластмасс."), u16(u"Корень"),
                                             u16(u"Отсутсвует"), u16(u"Пломба"), u16(u"Кариес"),
                                             u16(u"Отсутсвует-удален"), u16(u"Нет сведений"), "",
                                             u16(u"&Отменить"), u16(u"&Повторить")}
                              << QStringList{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Ins",
                                             "Ctrl+F12", "", "Ctrl+Z", "Ctrl+Y"};
        QTest::newRow("help") << "helpMenu" << u16(u"&Помощь") << QStringList{"actionHelp", "actionAbout"}
                              << QStringList{u16(u"&Справка"), u16(u"&О программе")}
                              << QStringList{"Shift+F1", QString()};
    }

    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, menuTitle);
        QFETCH(QStringList, items);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, shortcuts);
        auto *popup = control<QMenu>(menu);
        QVERIFY(popup);
        QCOMPARE(popup->title(), menuTitle);
        // A menu can exist under the window without hanging on the bar, so finding it by name is
        // not enough.
        QVERIFY(window->menuBar()->actions().contains(popup->menuAction()));
        QStringList names, texts, keys;
        for (QAction *action : popup->actions()) {
            names << action->objectName();
            texts << action->text();
            // PortableText writes "Ctrl+S" on every platform and in every language, while the
            // native form could be translated or use symbols.
            keys << action->shortcut().toString(QKeySequence::PortableText);
        }
        QCOMPARE(names, items);
        QCOMPARE(texts, captions);
        QCOMPARE(keys, shortcuts);
        // Alt and a letter reach one item of the menu.
        QCOMPARE(testsupport::clashingMnemonics(texts), QStringList());
    }

    void expertListRows()
    {
        auto *experts = control<QComboBox>("expertBox");
        QVERIFY(experts);
        QVERIFY(experts->isEditable());
        // Has to come before the loop, which would otherwise pass without checking a single row.
        QVERIFY(experts->count() > 0);
        QCOMPARE(experts->currentText(), experts->itemText(0));
        for (int row = 0; row < experts->count(); ++row)
            QCOMPARE(experts->view()->sizeHintForRow(row), 16);
    }

    // The menus test only asks whether each menu is on the bar. This one fixes their order and
    // that there are no others.
    void menuBarOrder()
    {
        QStringList titles;
        for (QAction *action : window->menuBar()->actions())
            titles << action->text();
        // The extra parentheses keep the commas of the list from being read as separate arguments
        // of the macro.
        QCOMPARE(titles, (QStringList{u16(u"&Файл"), u16(u"&Редактирование"), u16(u"&Помощь")}));
    }

    void speedButtons_data()
    {
        // The last column names another button whose picture must be the same; left empty, it asks
        // for no such comparison. The captions are compared character by character, so the uneven
        // spacing round the dashes and the space that ends the F4 caption count.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hasGlyph");
        QTest::addColumn<QString>("sameGlyphAs");
        QTest::newRow("F1") << "wearAButton" << "F1 - A" << true << QString();
        QTest::newRow("F2") << "wearBButton" << "F2 - B" << true << QString();
        QTest::newRow("F3") << "wearCButton" << "F3 - C" << true << QString();
        QTest::newRow("F4") << "chipButton" << u16(u"F4 - Скол ") << true << "wearCButton";
        QTest::newRow("F5") << "greyCrownButton" << u16(u"F5-Корон.сер.") << true << QString();
        QTest::newRow("F6") << "yellowCrownButton" << u16(u"F6-Корон.желт.") << true << "greyCrownButton";
        QTest::newRow("F7") << "facetButton" << u16(u"F7 - Фасетка") << true << QString();
        QTest::newRow("F8") << "plasticButton" << u16(u"F8 - Пластм.") << true << QString();
        QTest::newRow("F9") << "rootButton" << u16(u"F9 - Корень") << true << QString();
        QTest::newRow("F10") << "absentButton" << u16(u"F10-Отсутсв") << true << QString();
        QTest::newRow("F11") << "fillingButton" << u16(u"F11 -Пломба") << true << QString();
        QTest::newRow("F12") << "cariesButton" << u16(u"F12 - Кариес") << true << QString();
        QTest::newRow("Ins") << "removedButton" << u16(u"Ins-Оу") << false << QString();
    }

    void speedButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, hasGlyph);
        QFETCH(QString, sameGlyphAs);
        auto *button = control<GlyphButton>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QVERIFY(button->autoRaise());
        QVERIFY(!button->isCheckable());
        QCOMPARE(button->glyph().isNull(), !hasGlyph);
        // The button without a picture has nothing further to check, and the lines below would
        // work on a null image.
        if (!hasGlyph)
            return;
        const QImage glyph = button->glyph().toImage();
        // One glyph holds two 16 by 16 images side by side, the first for the enabled button and
        // the second for the disabled one.
        QCOMPARE(glyph.size(), QSize(32, 16));
        QVERIFY2(distinctColours(glyph) <= 16, "a 16-colour glyph");
        const QImage shown = button->shownGlyph().toImage();
        QCOMPARE(shown.size(), QSize(16, 16));
        // In a 16 by 16 image (0, 15) is the bottom left corner, which must be fully see-through.
        QCOMPARE(qAlpha(shown.pixel(0, 15)), 0);
        if (!sameGlyphAs.isEmpty())
            QCOMPARE(glyph, control<GlyphButton>(sameGlyphAs)->glyph().toImage());
        // Disabled, the button shows the glyph's second image.
        button->setEnabled(false);
        // QImage treats images of different formats as unequal even when they look alike, so both
        // sides are brought to the same format first.
        QCOMPARE(button->shownGlyph().toImage().convertToFormat(QImage::Format_ARGB32),
                 components::splitGlyph(glyph).disabled.convertToFormat(QImage::Format_ARGB32));
        button->setEnabled(true);
    }

    // F4 shows the picture of F3 and F6 that of F5; every other glyph is a picture of its own.
    void glyphsDifferExceptSharedOnes()
    {
        // Each pair is stored in one order only, while the loops below meet it in both, hence the
        // two lookups.
        const QSet<QString> sharing{QStringLiteral("wearCButton+chipButton"),
                                     QStringLiteral("greyCrownButton+yellowCrownButton")};
        QList<GlyphButton *> buttons;
        for (GlyphButton *button : window->findChildren<GlyphButton *>())
            if (!button->glyph().isNull())
                buttons << button;
        // The strip has thirteen buttons, and the one for Ins has no picture.
        QCOMPARE(buttons.size(), 12);
        for (GlyphButton *a : buttons) {
            for (GlyphButton *b : buttons) {
                if (a == b)
                    continue;
                const bool shared = sharing.contains(a->objectName() + u'+' + b->objectName())
                                    || sharing.contains(b->objectName() + u'+' + a->objectName());
                // Compares equality with the expected sharing, so it fails both ways: when a
                // shared pair differs and when two unrelated buttons show the same picture.
                QVERIFY2((a->glyph().toImage() == b->glyph().toImage()) == shared,
                         qPrintable(a->objectName() + u' ' + b->objectName()));
            }
        }
    }

    void pictures_data()
    {
        // A colour limit of 0 means the file is not held to a palette and must carry an alpha
        // channel instead.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("maxColours");
        QTest::newRow("cool bar") << "coolbar.bmp" << QSize(128, 128) << 256;
        QTest::newRow("brown stone") << "stone_brown.bmp" << QSize(128, 128) << 256;
        QTest::newRow("grey-green stone") << "stone_green.bmp" << QSize(160, 160) << 256;
        QTest::newRow("About picture") << "about.bmp" << QSize(240, 180) << 16;
        QTest::newRow("window icon") << "quarnelis.ico" << QSize(32, 32) << 16;
        QTest::newRow("image list") << "imagelist_normal.png" << QSize(48, 16) << 0;
        QTest::newRow("hot image list") << "imagelist_hot.png" << QSize(48, 16) << 0;
    }

    void pictures()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, maxColours);
        // Comes before the reader, which opens a path in the program's built-in resources and not
        // a file on disk.
        loadPictures();
        QImageReader reader(QStringLiteral(":/pictures/") + file);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        if (maxColours > 0) {
            // Bitmaps keep their palette; the icon is read as true colour, so count what it uses.
            if (image.colorCount() > 0)
                QVERIFY2(image.colorCount() <= maxColours, qPrintable(QStringLiteral("%1 colours").arg(image.colorCount())));
            QVERIFY2(distinctColours(image) <= maxColours, qPrintable(QStringLiteral("%1 colours").arg(distinctColours(image))));
        } else {
            QVERIFY2(image.hasAlphaChannel(), "image lists carry masks");
        }
        // A picture, not a flat placeholder: many pixels differ from the first.
        int differing = 0;
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != first;
        // More than a tenth of the pixels must differ from the first. With integer division a 128
        // by 128 picture needs at least 1639 of its 16384 pixels, and the 32 by 32 icon at least
        // 103 of 1024.
        QVERIFY(differing > image.width() * image.height() / 10);
    }

    void backgroundPictures()
    {
        // The pictures are recognised by size alone. 160 by 160 fits only stone_green.bmp among
        // the files in pictures_data, while 128 by 128 fits both coolbar.bmp and stone_brown.bmp.
        auto *background = control<PictureWidget>("background");
        auto *strip = control<PictureWidget>("buttonStrip");
        auto *band = control<ToolBand>("toolBand");
        QVERIFY(background && strip && band);
        QVERIFY(background->transparent());
        QVERIFY(!strip->transparent());
        QCOMPARE(background->picture().size(), QSize(160, 160));
        QCOMPARE(strip->picture().size(), QSize(128, 128));
        QCOMPARE(band->bitmap().size(), QSize(128, 128));
    }

    void toothButtonsNamedForScreenReaders_data()
    {
        // The last two rows lie just outside the valid range of 0 to 31 on either side and expect
        // an empty name.
        QTest::addColumn<int>("tooth");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper right 1") << 0 << u16(u"Зуб 1, правая сторона, верхняя челюсть");
        QTest::newRow("upper right 8") << 7 << u16(u"Зуб 8, правая сторона, верхняя челюсть");
        QTest::newRow("lower right 1") << 8 << u16(u"Зуб 1, правая сторона, нижняя челюсть");
        QTest::newRow("upper left 3") << 18 << u16(u"Зуб 3, левая сторона, верхняя челюсть");
        QTest::newRow("lower left 8") << 31 << u16(u"Зуб 8, левая сторона, нижняя челюсть");
        QTest::newRow("outside the chart") << 32 << QString();
        QTest::newRow("not a tooth") << -1 << QString();
    }

    void toothButtonsNamedForScreenReaders()
    {
        QFETCH(int, tooth);
        QFETCH(QString, name);
        QCOMPARE(toothAccessibleName(tooth), name);
        // Rows outside the chart end here, since there is no button for them and toothButtonName
        // only works for 0 to 31.
        if (tooth < 0 || tooth > 31)
            return;
        auto *button = control<FocusButton>(toothButtonName(tooth));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), name);
        // Nothing visible changes: the caption is still the position's digit.
        QCOMPARE(button->text(), QString::number(tooth % 8 + 1));
    }

    void wideWindowStretchesOnlyTheTopRegion_data()
    {
        // The smallest size is narrower than the layout. Teeth at x = 620 and beyond are then cut
        // off, and the test expects them to stay where they are instead of being squeezed in.
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("wide screen") << QSize(1600, 860);
        QTest::newRow("design size") << QSize(793, 518);
        QTest::newRow("narrower than designed") << QSize(600, 400);
    }

    void wideWindowStretchesOnlyTheTopRegion()
    {
        QFETCH(QSize, clientSize);
        showRestored();
        QHash<QWidget *, QRect> before;
        for (QWidget *widget : designPlacedControls())
            before.insert(widget, widget->geometry());
        // Guards the loop at the end, which would prove little if the list of controls had come
        // out almost empty.
        QVERIFY(before.size() > 100);

        window->resize(clientSize.width(), clientSize.height() + barsHeight());
        QTRY_COMPARE(client()->size(), clientSize);
        // Three of the regions keep their heights and take the full width; the background also
        // takes the height that is left. For the 1600 by 860 row it is 860 - 132 = 728 high and
        // the tool bar 1600 - 17 = 1583 wide. At the design width the same sum gives 793 - 17 =
        // 776, as in controlBounds_data.
        const int w = clientSize.width();
        QCOMPARE(control("toolBand")->geometry(), QRect(0, 0, w, 45));
        QCOMPARE(control("buttonStrip")->geometry(), QRect(0, 45, w, 84));
        QCOMPARE(control("splitter")->geometry(), QRect(0, 129, w, 3));
        QCOMPARE(control("background")->geometry(), QRect(0, 132, w, clientSize.height() - 132));
        QCOMPARE(control("toolBar")->width(), w - 17);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
    }

    void maximisedFillsTheScreen()
    {
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Only growth beyond the design width is demanded, because on Windows the width of the
        // screen is not known beforehand.
        QTRY_VERIFY(client()->width() > 793);
        QCOMPARE(control("background")->width(), client()->width());
        QCOMPARE(control("toolBand")->width(), client()->width());
        QCOMPARE(control("tooth38")->pos(), QPoint(700, 340));
        QCOMPARE(control("ageField")->pos(), QPoint(416, 482));
        // The inner call is the widget's own grab, which renders the window; the outer one is the
        // helper above, which saves the picture.
        grab(window->grab().toImage(), QStringLiteral("mainwindow-maximised.png"));
    }

    void splitterMovesOnlyTheBackgroundTop_data()
    {
        // The strip starts 84 pixels high, so a drag of 40 gives 124 and one of -20 gives 64. A
        // drag of -200 would give -116, and the strip stops at the splitter's smallest size
        // instead.
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("stripHeight");
        QTest::newRow("down") << 40 << 124;
        QTest::newRow("up a little") << -20 << 64;
        QTest::newRow("up past the smallest strip") << -200 << SplitterBar::MinSize;
    }

    void splitterMovesOnlyTheBackgroundTop()
    {
        QFETCH(int, drag);
        QFETCH(int, stripHeight);
        showRestored();
        QHash<QWidget *, QRect> before;
        for (QWidget *widget : designPlacedControls())
            before.insert(widget, widget->geometry());

        QWidget *splitter = control("splitter");
        QCOMPARE(splitter->cursor().shape(), Qt::SizeVerCursor);
        // One pixel down is the middle of the three-pixel bar. The height is taken once, before
        // the drag, so that the later events measure from a fixed point and not from the moving
        // splitter.
        const int startY = splitter->mapToGlobal(QPoint(0, 1)).y();
        sendMouse(splitter, QEvent::MouseButtonPress, startY, Qt::LeftButton);
        sendMouse(splitter, QEvent::MouseMove, startY + drag, Qt::LeftButton);
        sendMouse(splitter, QEvent::MouseButtonRelease, startY + drag, Qt::NoButton);

        // Checked at once, without letting further events run, so the regions must have been laid
        // out while the mouse events were handled.
        QCOMPARE(control("buttonStrip")->height(), stripHeight);
        QCOMPARE(splitter->y(), 45 + stripHeight);
        QCOMPARE(control("background")->y(), 45 + stripHeight + 3);
        // Whatever the strip gains, the background loses. For the drag of 40 the background starts
        // at 45 + 124 + 3 = 172 and is 518 - 172 = 346 high, so its lower edge stays at 518.
        QCOMPARE(control("background")->height(), 518 - 45 - stripHeight - 3);
        QCOMPARE(control("toolBand")->geometry(), QRect(0, 0, 793, 45));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
    }

    // Each mark is drawn in its own cell and changes nothing else on the window; the
    // picture is kept for a person to look at.
    void screenshotAtDesignSize()
    {
        showRestored();
        const QImage before = window->grab().toImage();
        // The marks touch all four quadrants: teeth 0, 13, 18 and 26 lie in the upper right, lower
        // right, upper left and lower left. Tooth 0 gets two, so that two rows of one column are
        // filled together.
        const std::pair<int, QString> marks[] = {
            {chart::cellIndex(0, chart::StatusRow), QStringLiteral("A")},   {chart::cellIndex(0, chart::FillingRow), u16(u"Пб")},
            {chart::cellIndex(18, chart::StatusRow), u16(u"Кж")},           {chart::cellIndex(26, chart::CariesRow), u16(u"К")},
            {chart::cellIndex(13, chart::StatusRow), u16(u"Оу")},
        };
        QList<QRect> cells;
        for (const auto &[index, code] : marks) {
            AutoSizeLabel *cell = window->toothCells()[index];
            QVERIFY(cell);
            // Measured in window coordinates, because the grabbed picture includes the menu bar
            // above the client area. The area before the change is joined with the one after it,
            // since the label resizes with its caption and both areas may have been repainted.
            const QRect empty(cell->mapTo(window.get(), QPoint()), cell->size());
            cell->setCaption(code);
            cells.append(empty.united(QRect(cell->mapTo(window.get(), QPoint()), cell->size())));
        }
        const QImage after = window->grab().toImage();
        grab(after, QStringLiteral("mainwindow-design.png"));

        // Starts from the marked picture and puts the old pixels back inside the marked cells. If
        // the result equals the first picture, nothing outside those cells has changed.
        QImage restored = after;
        {
            // The painter lives in a scope of its own, so it has finished with the image before
            // the image is compared.
            QPainter painter(&restored);
            // Source mode copies the old pixels as they are, alpha included. The default mode
            // would blend them with the new ones wherever they were not opaque.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &cell : std::as_const(cells)) {
                // Without this check the test would pass even if a mark had not been drawn at all.
                QVERIFY2(after.copy(cell) != before.copy(cell), qPrintable(QString::number(cell.x())));
                painter.drawImage(cell.topLeft(), before.copy(cell));
            }
        }
        QVERIFY(restored == before);
    }
};

// A wide screen at 96 dots per inch, so that maximising shows what a wide monitor shows.
// On Windows the test keeps the Windows platform and its real fonts, on the screen
// it is given.
int main(int argc, char **argv)
{
    // Declared before the application object and so destroyed after it. The folder and the screen
    // description in it are there for as long as the application runs.
    QTemporaryDir dir;
    const QString config = dir.path() + QStringLiteral("/screen.json");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens":[{"name":"wide","x":0,"y":0,"width":1600,"height":900,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    // Closing writes out what is still buffered, so the platform plugin finds the complete
    // description when it reads the file.
    file.close();
#ifndef Q_OS_WIN
    // The platform plugin is chosen while QApplication is being constructed, so this must be set
    // before that line. It replaces any value already in the environment. The described screen has
    // a pixel ratio of 1, which makes grabbed pixels match widget coordinates, as
    // screenshotAtDesignSize needs.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
#endif
    QApplication app(argc, argv);
    TestChartWindowLayout test;
    // QTEST_MAIN would include this by itself; a main written by hand has to name it, so that
    // QtTest knows the folder of this source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartwindowlayout.moc"
