#include <QtTest>

#include <QImage>
#include <QPainter>

#include "chartpage.h"
#include "reportlabel.h"
#include "reportshape.h"
#include "reporttesting.h"
#include "textfit.h"

using namespace reporttesting;
using printout::ItemKind;
using printout::PageItem;
using printout::PreparedPage;

namespace {

QRectF pxToMm(const QRectF &px)
{
    return {px.left() * MmPerPx, px.top() * MmPerPx, px.width() * MmPerPx, px.height() * MmPerPx};
}

// The design box of a cell, from the page's table of columns and rows.
QRectF cellBoxMm(int tooth, int row)
{
    return pxToMm(QRectF(cellLeftPx(tooth), cellTopPx(tooth, row), 10, 19));
}

// Inside the margins, give or take what the sums in millimetres round.
const QRectF Printable = QRectF(10, 10, 215.9 - 20, 279.4 - 20).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);

double overlap(const QRectF &a, const QRectF &b)
{
    const QRectF shared = a.intersected(b);
    return shared.width() * shared.height();
}

// The page's items that its design does not have: those after the design's own.
QList<PageItem> addedItems(const PreparedPage &page, const PreparedPage &design)
{
    return page.items.mid(design.items.size());
}

// The line of the page's text that starts so.
QString lineStarting(const PreparedPage &page, const QString &start)
{
    for (const QString &line : printout::pageText(page).split(u'\n'))
        if (line.startsWith(start))
            return line;
    return {};
}

} // namespace

// What a chart adds to the printed form: hatched cells for the teeth of which nothing is
// known, the case's numbers, a footer. Without them the page is the design's.
class TestChartPageCase : public QObject
{
    Q_OBJECT

private:
    PreparedPage design;

    // Every cell blank, as the window fills them for a chart with no marks.
    static void blankCells(ChartPage &page)
    {
        for (ReportLabel *label : page.findChildren<ReportLabel *>())
            if (label->tag() >= 0 && label->tag() < 32)
                label->setCaption(QString());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        ChartPage page;
        design = *page.prepare();
    }

    void nothingAddedIsTheDesign_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("no unknown teeth") << 0;
        QTest::newRow("unknown teeth set and taken back") << 1;
        QTest::newRow("numbers set and taken back") << 2;
        QTest::newRow("footer set and taken back") << 3;
        QTest::newRow("a tag no cell has") << 4;
    }

    // Component for component, item for item.
    void nothingAddedIsTheDesign()
    {
        QFETCH(int, what);
        ChartPage page;
        const qsizetype components = page.findChildren<QObject *>().size();
        switch (what) {
        case 0:
            page.setUnknownTeeth({});
            page.setCaseNumbers({}, {});
            page.setFooterLine({});
            break;
        case 1:
            page.setUnknownTeeth({0, 31});
            page.setUnknownTeeth({});
            break;
        case 2:
            page.setCaseNumbers(QStringLiteral("12"), QStringLiteral("345"));
            page.setCaseNumbers({}, {});
            break;
        case 3:
            page.setFooterLine(QStringLiteral("Дело 12, версия 1"));
            page.setFooterLine({});
            break;
        case 4:
            page.setUnknownTeeth({32, -1});
            break;
        }
        QCOMPARE(page.findChildren<QObject *>().size(), components);
        QCOMPARE(*page.prepare(), design);
    }

    void unknownToothHatched_data()
    {
        QTest::addColumn<int>("tooth");
        // A corner of every quadrant, the middle of the chart, a tooth between two others.
        for (int tooth : {0, 7, 8, 15, 16, 23, 24, 31, 19})
            QTest::addRow("tooth index %d", tooth) << tooth;
    }

    // The tooth's three cells lie in one hatched box that touches nothing else of the
    // form: not the neighbours' cells, the position numbers, the rules, the legend. The
    // legend gains the hatching's meaning on a line of its own.
    void unknownToothHatched()
    {
        QFETCH(int, tooth);
        ChartPage page;
        page.setUnknownTeeth({tooth});
        const PreparedPage prepared = *page.prepare();
        QCOMPARE(prepared.items.mid(0, design.items.size()), design.items);
        const QList<PageItem> added = addedItems(prepared, design);
        QCOMPARE(added.size(), 3);
        const PageItem &hatch = added[0];
        QCOMPARE(hatch.kind, ItemKind::HatchedBox);
        QVERIFY(Printable.contains(hatch.box));
        QList<QRectF> own;
        for (int row = 0; row < 3; ++row) {
            own.append(cellBoxMm(tooth, row));
            QVERIFY2(hatch.box.contains(own.last()), qPrintable(QString::number(row)));
        }
        for (const PageItem &item : design.items) {
            if (item.kind == ItemKind::Rectangle) {
                // Inside its quadrant's frame, or clear of a frame altogether.
                QVERIFY(item.box.contains(hatch.box) || overlap(item.box, hatch.box) == 0);
                continue;
            }
            if (!own.contains(item.box))
                QVERIFY2(overlap(item.box, hatch.box) == 0,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(item.text).arg(item.box.left()).arg(item.box.top())));
        }
        // The legend: a hatched sample and its meaning, in the legend, clear of all else.
        QCOMPARE(added[1].kind, ItemKind::HatchedBox);
        QCOMPARE(added[2].kind, ItemKind::Text);
        QCOMPARE(added[2].text, u16(u"- нет сведений о зубе"));
        QCOMPARE(added[2].font, design.items.at(design.items.size() - 1).font); // Arial 12, as the legend's
        const double legendLine = 588 * MmPerPx;
        for (const PageItem &legend : {added[1], added[2]}) {
            QVERIFY(Printable.contains(legend.box));
            QVERIFY(legend.box.top() > legendLine);
            for (const PageItem &item : design.items)
                QVERIFY2(overlap(item.box, legend.box) == 0, qPrintable(item.text));
        }
        QVERIFY(qAbs(added[1].box.center().y() - added[2].box.center().y()) < 1);
        QVERIFY(added[1].box.right() < added[2].box.left());
        QVERIFY(page.textsNotFitting().isEmpty());
    }

    // Each tooth hatched once, the legend line once, however many teeth.
    void severalUnknownTeeth()
    {
        ChartPage page;
        page.setUnknownTeeth({3, 3, 20, 32});
        const QList<PageItem> added = addedItems(*page.prepare(), design);
        QCOMPARE(added.size(), 4);
        QVERIFY(added[0].box.contains(cellBoxMm(3, 1)));
        QVERIFY(added[1].box.contains(cellBoxMm(20, 1)));
        QCOMPARE(printout::pageText(*page.prepare()).count(u16(u"нет сведений")), 1);
        // Another set replaces the first.
        page.setUnknownTeeth({5});
        const QList<PageItem> again = addedItems(*page.prepare(), design);
        QCOMPARE(again.size(), 3);
        QVERIFY(again[0].box.contains(cellBoxMm(5, 0)));
        QVERIFY(!again[0].box.intersects(cellBoxMm(3, 0)));
    }

    // Drawn, the hatching is ink in the unknown tooth's blank cells and none in a known
    // tooth's; lines, not a solid fill.
    void hatchingIsDrawn()
    {
        ChartPage page;
        blankCells(page);
        page.setUnknownTeeth({10});
        const PreparedPage prepared = *page.prepare();
        constexpr double DotsPerMm = 300 / 25.4;
        QImage image(qCeil(215.9 * DotsPerMm), qCeil(279.4 * DotsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        printout::drawPage(painter, prepared, DotsPerMm);
        painter.end();
        const auto inkShare = [&](const QRectF &mm) {
            const QRect px(qRound(mm.left() * DotsPerMm), qRound(mm.top() * DotsPerMm), qRound(mm.width() * DotsPerMm),
                           qRound(mm.height() * DotsPerMm));
            int dark = 0;
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            return double(dark) / (px.width() * px.height());
        };
        for (int row = 0; row < 3; ++row) {
            const double unknown = inkShare(cellBoxMm(10, row));
            QVERIFY2(unknown > 0.03 && unknown < 0.5, qPrintable(QString::number(unknown)));
            QCOMPARE(inkShare(cellBoxMm(11, row)), 0.0);
            QCOMPARE(inkShare(cellBoxMm(9, row)), 0.0);
        }
        const double sample = inkShare(addedItems(prepared, design)[1].box.adjusted(0.3, 0.3, -0.3, -0.3));
        QVERIFY2(sample > 0.03 && sample < 0.5, qPrintable(QString::number(sample)));
    }

    void caseNumbers_data()
    {
        QTest::addColumn<QString>("appendix");
        QTest::addColumn<QString>("conclusion");
        QTest::newRow("both") << QStringLiteral("12") << u16(u"345/2026-МК");
        QTest::newRow("appendix only") << QStringLiteral("2") << QString();
        QTest::newRow("conclusion only") << QString() << u16(u"17 «А»");
        QTest::newRow("long conclusion") << QStringLiteral("3") << u16(u"12345/2026-МК, дополнительное от 17.12.2026");
    }

    // Each number follows its line's "№" after a blank, in the line's font; a long one
    // wraps inside the margins above the next line.
    void caseNumbers()
    {
        QFETCH(QString, appendix);
        QFETCH(QString, conclusion);
        ChartPage page;
        page.setCaseNumbers(appendix, conclusion);
        const PreparedPage prepared = *page.prepare();
        QCOMPARE(prepared.items.mid(0, design.items.size()), design.items);
        QVERIFY(page.textsNotFitting().isEmpty());
        const QList<PageItem> added = addedItems(prepared, design);
        QCOMPARE(added.size(), int(!appendix.isEmpty()) + int(!conclusion.isEmpty()));

        struct Line {
            QString start;
            QString number;
            double top, right, nextTop; // px
        };
        const Line lines[] = {{u16(u"Приложение №"), appendix, 104, 328 + 97, 128},
                              {u16(u"к заключению эксперта ( к акту ) №"), conclusion, 128, 248 + 273, 160}};
        qsizetype next = 0;
        for (const Line &line : lines) {
            if (line.number.isEmpty()) {
                QCOMPARE(lineStarting(prepared, line.start), line.start);
                continue;
            }
            const PageItem &item = added[next++];
            QCOMPARE(item.kind, ItemKind::Text);
            QCOMPARE(item.font.family, QStringLiteral("Courier New"));
            QVERIFY(item.font.pointSize <= 10);
            QCOMPARE(item.box.top(), line.top * MmPerPx);
            // One Courier blank (8 px at 10 pt) after the line's box.
            QVERIFY2(qAbs(item.box.left() - (line.right + 8) * MmPerPx) < 1.5 * MmPerPx,
                     qPrintable(QString::number(item.box.left() / MmPerPx)));
            QVERIFY(Printable.contains(item.box));
            QVERIFY(item.box.bottom() <= line.nextTop * MmPerPx + 1e-9);
            for (qsizetype i = 0; i < prepared.items.size(); ++i)
                if (i != design.items.size() + next - 1 && prepared.items[i].kind != ItemKind::Rectangle)
                    QVERIFY2(overlap(prepared.items[i].box, item.box) < 1e-9, qPrintable(prepared.items[i].text));
            if (!item.text.contains(u'\n')) {
                QCOMPARE(item.font.pointSize, 10.0);
                QCOMPARE(lineStarting(prepared, line.start), line.start + u' ' + line.number);
            } else {
                QCOMPARE(QString(item.text).remove(u'\n').remove(u' '), QString(line.number).remove(u' '));
            }
        }
    }

    // A number far too long for the room its line has is printed whole all the same,
    // and the page names it, as it names any text that does not fit.
    void numberTooLongIsNamed()
    {
        ChartPage page;
        const QString number = QStringLiteral("12345/2026 ").repeated(18).trimmed();
        page.setCaseNumbers({}, number);
        const PreparedPage prepared = *page.prepare();
        QCOMPARE(page.textsNotFitting(), (QList<printout::TextNotFitting>{{QString(), number}}));
        const PageItem &item = prepared.items.last();
        QCOMPARE(item.font.pointSize, printout::SmallestPointSize);
        QCOMPARE(QString(item.text).remove(u'\n').remove(u' '), QString(number).remove(u' '));
    }

    void footerLine_data()
    {
        QTest::addColumn<QString>("expert");
        QTest::newRow("design expert") << QString();
        QTest::newRow("double name") << u16(u"Константинопольская-Старомонастырская А.В.");
        QTest::newRow("three double names")
            << u16(u"Константинопольская-Старомонастырская А.В., Римский-Корсаков Н.А., Петров-Водкин К.С.");
    }

    // The footer stands on the bottom margin at the frames' left edge, the last line of
    // the page, and an expert's name wrapped down stops above it.
    void footerLine()
    {
        QFETCH(QString, expert);
        const QString footer = u16(u"Дело 12-345/2026, версия 3, сохранена 17.12.2026 14:05");
        ChartPage page;
        if (!expert.isEmpty())
            page.expertLabel()->setCaption(expert);
        page.setFooterLine(footer);
        const PreparedPage prepared = *page.prepare();
        QVERIFY(page.textsNotFitting().isEmpty());
        const QList<PageItem> added = addedItems(prepared, design);
        QCOMPARE(added.size(), 1);
        const PageItem &item = added[0];
        QCOMPARE(item.text, footer);
        QCOMPARE(item.font.family, QStringLiteral("Arial"));
        QCOMPARE(item.box.left(), 64 * MmPerPx);
        QVERIFY(Printable.contains(item.box));
        QVERIFY(item.box.bottom() > Printable.bottom() - 1);
        QVERIFY(item.box.top() >= 886 * MmPerPx); // below the expert's design line
        for (const PageItem &other : prepared.items.mid(0, design.items.size()))
            QVERIFY2(overlap(other.box, item.box) < 1e-9, qPrintable(other.text));
        QCOMPARE(printout::pageText(prepared).trimmed().split(u'\n').last(), footer);
        // The page but the footer is as it would be without it.
        ChartPage without;
        if (!expert.isEmpty())
            without.expertLabel()->setCaption(expert);
        const PreparedPage plain = *without.prepare();
        const qsizetype expertIndex = without.findChildren<QObject *>().indexOf(without.expertLabel());
        // Only a name that needed the room the footer now takes is laid out anew.
        if (plain.items[expertIndex].box.bottom() <= item.box.top())
            QCOMPARE(prepared.items.mid(0, design.items.size()), plain.items);
        else
            QVERIFY(prepared.items[expertIndex].box.bottom() <= item.box.top());
    }
};

QTEST_MAIN(TestChartPageCase)
#include "tst_chartpagecase.moc"
