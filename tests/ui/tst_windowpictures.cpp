/*
 * Compares the pictures the windows hold and paint with the picture files themselves, pixel by
 * pixel. pictureFile() names the file for a ratio, finerFile() loads the one for ratio 2, and
 * comparePictures() sets it against a pixmap taken from a widget. Two data-driven tests check the
 * choice of file and the sizes of both sets. The last two build the real windows and find their
 * widgets by object name, so those names must match the ones the windows set. initTestCase() runs
 * first, and when it fails QtTest skips the rest.
 */
#include <QtTest>

#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "aboutbox.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "glyphbutton.h"
#include "picturewidget.h"
#include "toolband.h"
#include "windowdesign.h"

// The windows' pictures on a screen scaled to 200 % (this test runs with QT_SCALE_FACTOR=2):
// every one must come from the set drawn at twice the pixels, and be drawn from it pixel
// for pixel, not from the design's own pixels blown up.

namespace {

// Premultiplied, so that a transparent pixel compares the same whatever colour it hides.
QImage argb(const QImage &image)
{
    // One common format is needed as well, because images of different formats compare as unequal
    // even when they look the same.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A file that cannot be loaded gives a null image here, not a failure, so the caller has to check
// for null on its own side.
QImage finerFile(const char *file)
{
    return argb(QImage(pictureFile(file, 2.0)));
}

// Two pictures are the same when their pixels, sizes and device pixel ratios are.
void comparePictures(const QPixmap &shown, const char *file)
{
    // Checked first, since a null pixmap would otherwise equal the null image of a missing file. A
    // failed check returns from this function only; the calling test runs on, already marked as
    // failed.
    QVERIFY2(!shown.isNull(), file);
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(argb(shown.toImage()), finerFile(file));
}

} // namespace

class TestWindowPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the scaled screen the rest would prove nothing.
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    // The rows fix where the sets change over: 1.0 takes the design file, and 1.25 already takes
    // the @2x file, so that a picture is scaled down rather than up in between. QtTest pairs this
    // slot with the test by its _data suffix.
    void fileForEachRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("expected");
        QTest::newRow("100 %") << 1.0 << QStringLiteral(":/pictures/glyph_bin.bmp");
        QTest::newRow("125 %") << 1.25 << QStringLiteral(":/pictures/glyph_bin@2x.bmp");
        QTest::newRow("150 %") << 1.5 << QStringLiteral(":/pictures/glyph_bin@2x.bmp");
        QTest::newRow("200 %") << 2.0 << QStringLiteral(":/pictures/glyph_bin@2x.bmp");
    }
    void fileForEachRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(QString, expected);
        QCOMPARE(pictureFile("glyph_bin.bmp", ratio), expected);
    }

    // Each finer picture covers the same room as its design picture, at twice the pixels.
    void finerSetMatchesTheDesign_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"coolbar.bmp", "stone_brown.bmp", "stone_green.bmp", "glyph_lamp_yellow.bmp",
                                 "glyph_lamp_green.bmp", "glyph_lamp_red.bmp", "glyph_bin.bmp", "glyph_basket.bmp",
                                 "glyph_text_window.bmp", "glyph_globe.bmp", "glyph_prohibition.bmp", "glyph_tools.bmp",
                                 "glyph_gears.bmp", "glyph_ok.bmp", "imagelist_normal.png", "imagelist_hot.png",
                                 "about.bmp"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void finerSetMatchesTheDesign()
    {
        QFETCH(QString, file);
        // The temporary byte array lives until the end of the declaration, long enough for the
        // call. A pointer kept from it in a variable would dangle.
        const QImage design(pictureFile(file.toLatin1().constData(), 1.0));
        const QImage finer(pictureFile(file.toLatin1().constData(), 2.0));
        // Two null images both have the size 0 by 0 and would pass the size comparison below, so
        // both are ruled out first.
        QVERIFY(!design.isNull());
        QVERIFY(!finer.isNull());
        QCOMPARE(finer.size(), design.size() * 2);
        QCOMPARE(finer.devicePixelRatio(), 2.0);
    }

    void mainWindowPictures()
    {
        // Declared before the window that takes its address, and therefore destroyed after it.
        ChartPage page;
        ChartWindow window(&page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        comparePictures(window.findChild<PictureWidget *>(QStringLiteral("background"))->picture(), "stone_green.bmp");
        comparePictures(window.findChild<PictureWidget *>(QStringLiteral("buttonStrip"))->picture(), "stone_brown.bmp");
        comparePictures(window.findChild<ToolBand *>(QStringLiteral("toolBand"))->bitmap(), "coolbar.bmp");

        // Object name of the button and the file its glyph must come from. Some buttons share a
        // file.
        const std::pair<const char *, const char *> glyphs[] = {
            {"wearAButton", "glyph_lamp_yellow.bmp"}, {"wearBButton", "glyph_lamp_green.bmp"},
            {"wearCButton", "glyph_lamp_red.bmp"},    {"chipButton", "glyph_lamp_red.bmp"},
            {"greyCrownButton", "glyph_bin.bmp"},     {"yellowCrownButton", "glyph_bin.bmp"},
            {"facetButton", "glyph_basket.bmp"},      {"plasticButton", "glyph_text_window.bmp"},
            {"rootButton", "glyph_globe.bmp"},        {"absentButton", "glyph_prohibition.bmp"},
            {"fillingButton", "glyph_tools.bmp"},     {"cariesButton", "glyph_gears.bmp"},
        };
        for (const auto &[name, file] : glyphs) {
            auto *button = window.findChild<GlyphButton *>(QLatin1StringView(name));
            QVERIFY2(button, name);
            comparePictures(button->glyph(), file);

            // On the screen the glyph keeps its design size and shows the finer pixels one
            // for one: the button's own picture holds them where the glyph is not transparent.
            const QPixmap shown = button->shownGlyph();
            QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(16, 16));
            const QImage painted = argb(button->grab().toImage());
            QCOMPARE(painted.devicePixelRatio(), 2.0);
            const QImage glyph = argb(shown.toImage());
            // The place is worked out again in logical pixels from the button's size, text and
            // font. These inputs must stay the same as those the button paints with, or the loop
            // below looks at the wrong spot.
            const QRect place = components::placeGlyph(button->size(), QSize(16, 16),
                                                       QSize(button->fontMetrics().horizontalAdvance(button->text()),
                                                             button->fontMetrics().height()),
                                                       GlyphButton::Spacing, false)
                                    .glyph;
            int opaque = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    // A partly transparent pixel is blended with the button's face when painted,
                    // so only fully opaque ones can be compared exactly.
                    if (qAlpha(glyph.pixel(x, y)) != 255)
                        continue;
                    ++opaque;
                    // The place is logical and the image has two pixels to each unit: with the
                    // glyph placed at x = 5, its pixel 3 is found at 5 * 2 + 3 = 13.
                    const QRgb onScreen = painted.pixel(place.x() * 2 + x, place.y() * 2 + y);
                    if (onScreen != glyph.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: pixel %2,%3 is %4, the glyph has %5")
                                             .arg(QLatin1StringView(name))
                                             .arg(x)
                                             .arg(y)
                                             .arg(onScreen, 8, 16)
                                             .arg(glyph.pixel(x, y), 8, 16)));
                }
            }
            // Without this count a wholly transparent glyph would pass with nothing compared.
            QVERIFY2(opaque > 0, name);
        }

        // The tool bar's icons take the finer picture of their strip on this screen.
        const struct {
            const char *button;
            // Position of the icon in the strip, counted from 0.
            int index;
        } tools[] = {{"aboutToolButton", 0}, {"printToolButton", 1}};
        for (const auto &tool : tools) {
            auto *button = window.findChild<QToolButton *>(QLatin1StringView(tool.button));
            QVERIFY2(button, tool.button);
            const QIcon icon = button->icon();
            const std::pair<QIcon::Mode, const char *> modes[] = {{QIcon::Normal, "imagelist_normal.png"},
                                                                  {QIcon::Active, "imagelist_hot.png"}};
            for (const auto &[mode, file] : modes) {
                const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0, mode);
                QCOMPARE(pixmap.devicePixelRatio(), 2.0);
                // An icon of 16 logical pixels is 32 wide in the finer strip, so index 1 is cut
                // from x = 32 to 63.
                QCOMPARE(argb(pixmap.toImage()), finerFile(file).copy(tool.index * 32, 0, 32, 32));
            }
        }
    }

    void aboutBoxPictures()
    {
        // The box is not shown: its pictures must be in place once it is constructed.
        AboutBox box;
        comparePictures(box.findChild<PictureWidget *>(QStringLiteral("programPicture"))->picture(), "about.bmp");
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("okButton"));
        QVERIFY(ok);
        QCOMPARE(ok->iconSize(), QSize(16, 16));
        const QPixmap pixmap = ok->icon().pixmap(QSize(16, 16), 2.0);
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // The file is split first, because the button's icon is expected to hold just the normal
        // picture of it.
        QCOMPARE(argb(pixmap.toImage()), argb(components::splitGlyph(finerFile("glyph_ok.bmp")).normal));
    }
};

QTEST_MAIN(TestWindowPictures)
#include "tst_windowpictures.moc"
