#include <QtTest>

#include "transparentcolour.h"

// The colour a picture leaves out is that of its bottom-left pixel, wherever it stands,
// and only that colour.
class TestTransparentColour : public QObject
{
    Q_OBJECT

private slots:
    void leavesOutOnlyTheKey_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("true colour") << int(QImage::Format_RGB32);
        QTest::newRow("with alpha") << int(QImage::Format_ARGB32);
        QTest::newRow("palette") << int(QImage::Format_Indexed8);
    }

    void leavesOutOnlyTheKey()
    {
        QFETCH(int, format);
        QImage picture(4, 3, QImage::Format_RGB32);
        const QRgb key = qRgb(58, 72, 60);
        picture.fill(key);
        picture.setPixel(1, 1, qRgb(58, 72, 61)); // one step from the key: kept
        picture.setPixel(3, 0, qRgb(0, 128, 0));
        picture = picture.convertToFormat(QImage::Format(format));

        QCOMPARE(components::transparentColour(picture) & RGB_MASK, key & RGB_MASK);
        const QImage shown = components::withTransparentColour(picture);
        QCOMPARE(shown.size(), picture.size());
        QCOMPARE(shown.pixel(1, 1), qRgb(58, 72, 61));
        QCOMPARE(shown.pixel(3, 0), qRgb(0, 128, 0));
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(0, 2)), 0);
        QCOMPARE(qAlpha(shown.pixel(3, 2)), 0);
    }

    // A key taken from elsewhere, as a glyph's second image uses the first one's.
    void keyGivenApart()
    {
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 0, 255));
        picture.setPixel(1, 0, qRgb(1, 2, 3));
        const QImage shown = components::withTransparentColour(picture, qRgba(1, 2, 3, 0));
        QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 255));
        QCOMPARE(qAlpha(shown.pixel(1, 0)), 0);
    }

    void nothingToLeaveOut()
    {
        QVERIFY(components::withTransparentColour(QImage()).isNull());
    }
};

QTEST_GUILESS_MAIN(TestTransparentColour)
#include "tst_transparentcolour.moc"
