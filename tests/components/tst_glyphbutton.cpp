/*
 * Checks two functions without showing a widget. The first cuts a strip into a normal and an
 * optional disabled image and makes the key colour transparent; the second computes where glyph
 * and caption go. Both tests are driven by rows, with expected pixels or rectangles written out as
 * numbers.
 */
#include <QtTest>

#include "glyphbutton.h"

// The speed button's glyph: its two images and where glyph and caption stand.
class TestGlyphButton : public QObject
{
    Q_OBJECT

private slots:
    void splitGlyph_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoImages");
        QTest::newRow("normal and disabled side by side") << 32 << true;
        QTest::newRow("one image only") << 16 << false;
    }

    // A glyph leaves out the colour of its bottom-left pixel, wherever that colour stands.
    void splitGlyph()
    {
        QFETCH(int, width);
        QFETCH(bool, twoImages);
        QImage glyph(width, 16, QImage::Format_RGB32);
        const QRgb key = qRgb(255, 0, 255);
        glyph.fill(key);
        glyph.setPixel(3, 4, qRgb(255, 255, 0));
        // The mark at x = 21 of the strip must come out at x = 5 of the second image, as each
        // image is 16 wide.
        if (twoImages)
            glyph.setPixel(16 + 5, 6, qRgb(128, 128, 128));
        const components::GlyphImages images = components::splitGlyph(glyph);
        QCOMPARE(images.normal.size(), QSize(16, 16));
        QCOMPARE(images.normal.pixel(3, 4), qRgb(255, 255, 0));
        QCOMPARE(qAlpha(images.normal.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(images.normal.pixel(0, 15)), 0);
        QCOMPARE(images.disabled.isNull(), !twoImages);
        if (twoImages) {
            QCOMPARE(images.disabled.pixel(5, 6), qRgb(128, 128, 128));
            // The yellow mark belongs to the first image alone; the same place in the second held
            // the key colour.
            QCOMPARE(qAlpha(images.disabled.pixel(3, 4)), 0);
        }
    }

    void placeGlyph_data()
    {
        QTest::addColumn<QSize>("button");
        QTest::addColumn<QSize>("glyph");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QRect>("glyphAt");
        QTest::addColumn<QRect>("textAt");
        // 16 + 4 + 80 = 100 px of content centred in 130: it starts at 15.
        QTest::newRow("glyph left of caption") << QSize(130, 33) << QSize(16, 16) << QSize(80, 21) << false
                                               << QRect(15, 8, 16, 16) << QRect(35, 6, 80, 21);
        QTest::newRow("pressed moves down right") << QSize(130, 33) << QSize(16, 16) << QSize(80, 21) << true
                                                  << QRect(16, 9, 16, 16) << QRect(36, 7, 80, 21);
        // With one part missing no spacing is counted: (65 - 50) / 2 gives 7, where 4 px more
        // would give 5. The missing part's rectangle is null.
        QTest::newRow("caption only") << QSize(65, 33) << QSize() << QSize(50, 21) << false << QRect()
                                      << QRect(7, 6, 50, 21);
        QTest::newRow("glyph only") << QSize(40, 30) << QSize(16, 16) << QSize() << false << QRect(12, 7, 16, 16)
                                    << QRect();
        // Content too wide stays centred and runs over both edges: (60 - 100) / 2 = -20.
        QTest::newRow("caption wider than the button") << QSize(60, 33) << QSize(16, 16) << QSize(80, 21) << false
                                                       << QRect(-20, 8, 16, 16) << QRect(0, 6, 80, 21);
    }

    void placeGlyph()
    {
        QFETCH(QSize, button);
        QFETCH(QSize, glyph);
        QFETCH(QSize, text);
        QFETCH(bool, pressed);
        QFETCH(QRect, glyphAt);
        QFETCH(QRect, textAt);
        const components::GlyphPlacement place = components::placeGlyph(button, glyph, text, GlyphButton::Spacing, pressed);
        QCOMPARE(place.glyph, glyphAt);
        QCOMPARE(place.text, textAt);
        // Checks the struct's own comparison too; the two before it show which rectangle is off.
        QVERIFY(place == (components::GlyphPlacement{glyphAt, textAt}));
    }
};

QTEST_MAIN(TestGlyphButton)
#include "tst_glyphbutton.moc"
