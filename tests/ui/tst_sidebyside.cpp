#include <QtTest>

#include <QImage>
#include <QPainter>

#include "comparetext.h"
#include "sidebyside.h"
#include "testsupport.h"

using compare::Outcome;
using compare::ToothState;
using testsupport::u16;

Q_DECLARE_METATYPE(compare::ToothState)
Q_DECLARE_METATYPE(compare::Outcome)

namespace {

int toothOf(int fdi)
{
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (chart::fdiNumber(tooth) == fdi)
            return tooth;
    return -1;
}

// A candidate with one tooth of each outcome: 16 crowned in both charts (a match), 26
// filled later (explainable), 11 filled in the record and untreated in the remains (a
// mismatch), nothing known of 48; the other teeth untreated in both (matches).
compare::Comparison fixture()
{
    compare::Comparison comparison;
    for (compare::ToothComparison &tooth : comparison.teeth)
        tooth = {ToothState::Sound, ToothState::Sound, Outcome::Match, 0};
    const auto set = [&comparison](int fdi, ToothState am, ToothState pm) {
        comparison.teeth[std::size_t(toothOf(fdi))] = {am, pm, compare::outcomeOf(am, pm), 0};
    };
    set(16, ToothState::YellowCrown, ToothState::YellowCrown);
    set(26, ToothState::Sound, ToothState::Filled);
    set(11, ToothState::Filled, ToothState::Sound);
    set(48, ToothState::Unknown, ToothState::Unknown);
    return comparison;
}

int darkPixels(const QImage &image, const QRectF &area)
{
    int dark = 0;
    // Clear of the box's edges and of the heavy midline beside 11, 21, 31 and 41.
    const QRect inside = area.toAlignedRect().adjusted(8, 2, -8, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

} // namespace

// The two charts of a comparison as drawn in the search window: each tooth where the
// paper chart has it, its codes, and its outcome's colour and symbol.
class TestSideBySide : public QObject
{
    Q_OBJECT

private slots:
    // Seen from the front: the person's right on the viewer's left, the upper jaw on top.
    void places_data()
    {
        QTest::addColumn<int>("fdi");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("jaw");
        QTest::newRow("18") << 18 << 0 << 0;
        QTest::newRow("16") << 16 << 2 << 0;
        QTest::newRow("11") << 11 << 7 << 0;
        QTest::newRow("21") << 21 << 8 << 0;
        QTest::newRow("26") << 26 << 13 << 0;
        QTest::newRow("28") << 28 << 15 << 0;
        QTest::newRow("48") << 48 << 0 << 1;
        QTest::newRow("43") << 43 << 5 << 1;
        QTest::newRow("41") << 41 << 7 << 1;
        QTest::newRow("31") << 31 << 8 << 1;
        QTest::newRow("35") << 35 << 12 << 1;
        QTest::newRow("38") << 38 << 15 << 1;
    }

    void places()
    {
        QFETCH(int, fdi);
        QFETCH(int, column);
        QFETCH(int, jaw);

        const int tooth = toothOf(fdi);
        QVERIFY(tooth >= 0);
        QCOMPARE(sidebyside::columnOf(tooth), column);
        QCOMPARE(sidebyside::jawOf(tooth), jaw);

        // Sixteen columns of 100 on 1600: a column's left edge is 100 times its number.
        const QRectF area(0, 0, 1600, 800);
        const sidebyside::Layout layout = sidebyside::layoutFor(area);
        const auto &ante = layout.teeth[0][std::size_t(tooth)];
        const auto &post = layout.teeth[1][std::size_t(tooth)];
        const auto &upperAnte = layout.teeth[0][std::size_t(toothOf(18))];
        for (const sidebyside::ToothPlace *place : {&ante, &post}) {
            QCOMPARE(place->box.left(), 100.0 * column);
            QCOMPARE(place->box.width(), 100.0);
            QVERIFY(area.contains(place->box));
            // Number over codes over band, all in the box, the band at its foot.
            QVERIFY(place->box.contains(place->number) && place->box.contains(place->codes)
                    && place->box.contains(place->band));
            QVERIFY(place->number.bottom() <= place->codes.top());
            QVERIFY(place->codes.bottom() <= place->band.top());
            QCOMPARE(place->band.bottom(), place->box.bottom());
        }
        // The ante-mortem chart in the upper half, the post-mortem one below it.
        QVERIFY(ante.box.bottom() <= area.center().y());
        QVERIFY(post.box.top() >= area.center().y());
        QCOMPARE(post.box.top() - ante.box.top(), area.height() / 2);
        // Upper jaw boxes in one row, the lower jaw's right under them.
        if (jaw == 0)
            QCOMPARE(ante.box.top(), upperAnte.box.top());
        else
            QCOMPARE(ante.box.top(), upperAnte.box.bottom());
        // Clear of both titles.
        QVERIFY(!ante.box.intersects(layout.titles[0]) && !ante.box.intersects(layout.titles[1]));
        QVERIFY(!post.box.intersects(layout.titles[0]) && !post.box.intersects(layout.titles[1]));
    }

    // No two boxes of the 64 overlap: every tooth has a place of its own.
    void noOverlaps()
    {
        const sidebyside::Layout layout = sidebyside::layoutFor(QRectF(10, 20, 800, 300));
        QList<QRectF> boxes;
        for (const auto &chartTeeth : layout.teeth)
            for (const sidebyside::ToothPlace &place : chartTeeth)
                boxes.append(place.box.adjusted(0.01, 0.01, -0.01, -0.01));
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }

    // What a tooth's box says in each chart, and the outcome's symbol in its band.
    void labels_data()
    {
        QTest::addColumn<int>("fdi");
        QTest::addColumn<ToothState>("anteMortem");
        QTest::addColumn<ToothState>("postMortem");
        QTest::addColumn<QString>("anteText");
        QTest::addColumn<QString>("postText");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("crown matches") << 16 << ToothState::YellowCrown << ToothState::YellowCrown << u16(u"Кж")
                                       << u16(u"Кж") << u16(u"=");
        QTest::newRow("filled later") << 26 << ToothState::Sound << ToothState::Filled << QString() << u16(u"Пб")
                                      << u16(u"~");
        QTest::newRow("filling gone") << 11 << ToothState::Filled << ToothState::Sound << u16(u"Пб") << QString()
                                      << u16(u"\u00d7");
        QTest::newRow("nothing known") << 48 << ToothState::Unknown << ToothState::Root << u16(u"нет сведений")
                                       << u16(u"Кр") << u16(u"?");
        QTest::newRow("caries treated") << 37 << ToothState::FilledCarious << ToothState::Removed << u16(u"Пб К")
                                        << u16(u"Оу") << u16(u"~");
        QTest::newRow("grey crown, Latin K") << 44 << ToothState::GreyCrown << ToothState::Absent << u16(u"K\u0441")
                                             << u16(u"О") << u16(u"~");
        QTest::newRow("wisdom tooth not seen") << 38 << ToothState::WisdomNotSeen << ToothState::Sound
                                               << u16(u"О/Оу") << QString() << u16(u"~");
    }

    void labels()
    {
        QFETCH(int, fdi);
        QFETCH(ToothState, anteMortem);
        QFETCH(ToothState, postMortem);
        QFETCH(QString, anteText);
        QFETCH(QString, postText);
        QFETCH(QString, symbol);

        compare::Comparison comparison;
        const int tooth = toothOf(fdi);
        comparison.teeth[std::size_t(tooth)] = {anteMortem, postMortem, compare::outcomeOf(anteMortem, postMortem), 0};
        const sidebyside::ToothLabels labels = sidebyside::labelsOf(comparison, tooth);
        QCOMPARE(labels.number, QString::number(fdi));
        QCOMPARE(labels.anteMortem, anteText);
        QCOMPARE(labels.postMortem, postText);
        QCOMPARE(labels.symbol, symbol);
        // The per-tooth table's symbol and colour: one table for both.
        QCOMPARE(labels.symbol, comparetext::outcomeSymbol(compare::outcomeOf(anteMortem, postMortem)));
        QCOMPARE(labels.colour, comparetext::outcomeColour(compare::outcomeOf(anteMortem, postMortem)));
    }

    // Drawn into an image: each outcome's colour in the band of its tooth in both charts,
    // a symbol on it, the codes written in the box, nothing in the box of an untreated tooth.
    void rendering_data()
    {
        QTest::addColumn<int>("fdi");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("codesInAnte");
        QTest::addColumn<bool>("codesInPost");
        QTest::newRow("match") << 16 << Outcome::Match << true << true;
        QTest::newRow("explainable") << 26 << Outcome::Explainable << false << true;
        QTest::newRow("mismatch") << 11 << Outcome::Mismatch << true << false;
        QTest::newRow("no data") << 48 << Outcome::NoData << true << true;
        QTest::newRow("untreated") << 33 << Outcome::Match << false << false;
    }

    void rendering()
    {
        QFETCH(int, fdi);
        QFETCH(Outcome, outcome);
        QFETCH(bool, codesInAnte);
        QFETCH(bool, codesInPost);

        const QRectF area(0, 0, 1600, 800);
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::red); // the drawing paints all of its area
        {
            QPainter painter(&image);
            sidebyside::paint(painter, area, fixture());
        }
        const sidebyside::Layout layout = sidebyside::layoutFor(area);
        for (const QRectF &title : layout.titles)
            QCOMPARE(image.pixel(title.center().toPoint().x(), int(title.top()) + 3), qRgb(255, 255, 255));
        const int tooth = toothOf(fdi);
        // The four tints as the per-tooth table shows them.
        // In the order of compare::Outcome: match, explainable, mismatch, no data.
        const std::array<QRgb, compare::OutcomeCount> tints{qRgb(0xc8, 0xe0, 0xf4), qRgb(0xf8, 0xec, 0xb0),
                                                            qRgb(0xf4, 0xbe, 0xa8), qRgb(0xe4, 0xe4, 0xe4)};
        for (int c = 0; c < sidebyside::ChartCount; ++c) {
            const sidebyside::ToothPlace &place = layout.teeth[std::size_t(c)][std::size_t(tooth)];
            const QPoint corner = (place.band.topLeft() + QPointF(4, 4)).toPoint();
            QCOMPARE(image.pixel(corner), tints[std::size_t(outcome)]);
            QVERIFY2(darkPixels(image, place.band) > 20, "no symbol in the band");
            QVERIFY2(darkPixels(image, place.number) > 20, "no number");
            const bool codes = c == 0 ? codesInAnte : codesInPost;
            QCOMPARE(darkPixels(image, place.codes) > 20, codes);
        }
    }
};

QTEST_MAIN(TestSideBySide)
#include "tst_sidebyside.moc"
