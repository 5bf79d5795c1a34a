#include <QtTest>

#include <QPrinter>
#include <QTemporaryDir>

#include "chartpage.h"
#include "pagefile.h"
#include "printer.h"
#include "printing.h"
#include "reportlabel.h"
#include "reporttesting.h"

using namespace reporttesting;

// The plain functions under the preview window: page ranges, the printer path with its
// cancel, and the page's text in reading order.
class TestPrinting : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work;

    static printout::PageItem text(double left, double top, const QString &s, double height = 5)
    {
        printout::PageItem item;
        item.kind = printout::ItemKind::Text;
        item.box = QRectF(left, top, 10, height);
        item.text = s;
        item.font = {QStringLiteral("Arial"), 12, false, false};
        return item;
    }

private slots:
    void pagesInRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all of one") << 1 << 0 << 0 << QList<int>{0};
        QTest::newRow("all of three") << 3 << 0 << 0 << QList<int>{0, 1, 2};
        QTest::newRow("second only") << 3 << 2 << 2 << QList<int>{1};
        QTest::newRow("from the second on") << 3 << 2 << 0 << QList<int>{1, 2};
        QTest::newRow("past the end clipped") << 3 << 2 << 9 << QList<int>{1, 2};
        QTest::newRow("beyond the pages") << 1 << 2 << 3 << QList<int>{};
        QTest::newRow("reversed") << 3 << 3 << 1 << QList<int>{};
    }

    void pagesInRange()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, pages);
        QCOMPARE(printout::pagesInRange(count, first, last), pages);
    }

    void printerSettingsRoundTrip()
    {
        printout::PrinterSettings settings;
        settings.outputFileName = work.filePath(QStringLiteral("out.pdf"));
        settings.paper = QPageSize(QPageSize::A4);
        settings.copies = 3;
        settings.orientation = QPageLayout::Landscape;
        settings.firstPage = 1;
        settings.lastPage = 1;
        QPrinter printer(QPrinter::HighResolution);
        printout::applyPrinterSettings(printer, settings);
        QCOMPARE(printout::printerSettingsOf(printer), settings);
    }

    // Where the form goes on a paper other than its own. The margin box of the layout
    // (Letter, 10 mm on each side) goes into the paper's, shrunk only when it must be,
    // centred across, its top on the top margin.
    void placementOnPaper_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        const QSizeF letter(215.9, 279.4);
        const double a4 = 190 / 195.9; // the width decides: A4 is narrower, and taller
        QTest::newRow("Letter: as laid out") << letter << 1.0 << QPointF(0, 0);
        QTest::newRow("A4") << QSizeF(210, 297) << a4 << QPointF(10 - 10 * a4, 10 - 10 * a4);
        const double a4Landscape = 190 / 259.4; // the height decides, the page is centred across
        QTest::newRow("A4 landscape") << QSizeF(297, 210) << a4Landscape
                                      << QPointF(10 + (277 - 195.9 * a4Landscape) / 2 - 10 * a4Landscape,
                                                 10 - 10 * a4Landscape);
        QTest::newRow("Legal: taller, never enlarged") << QSizeF(215.9, 355.6) << 1.0 << QPointF(0, 0);
        QTest::newRow("A3: centred across") << QSizeF(297, 420) << 1.0 << QPointF((297 - 215.9) / 2, 0);
        const double a6 = 85 / 195.9;
        QTest::newRow("A6") << QSizeF(105, 148) << a6 << QPointF(10 - 10 * a6, 10 - 10 * a6);
        const double label = 12 / 279.4; // no room for margins: the whole sheet shrunk to the paper
        QTest::newRow("a label too small for the margins")
            << QSizeF(15, 12) << label << QPointF((15 - 215.9 * label) / 2, 0);
    }

    void placementOnPaper()
    {
        QFETCH(QSizeF, paper);
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        const printout::Placement placement = printout::placementOnPaper(QSizeF(215.9, 279.4), paper);
        QVERIFY2(qAbs(placement.scale - scale) < 1e-9, qPrintable(QString::number(placement.scale)));
        QVERIFY2((placement.offset - offset).manhattanLength() < 1e-9,
                 qPrintable(QStringLiteral("%1, %2").arg(placement.offset.x()).arg(placement.offset.y())));
    }

    // The form itself on other papers: every box inside the paper's margins, the texts'
    // sizes shrunk with the boxes, and on its own paper the page not touched at all.
    void formOnOtherPapers_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("Letter") << QSizeF(215.9, 279.4);
        QTest::newRow("A4") << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << QSizeF(297, 210);
        QTest::newRow("A5") << QSizeF(148, 210);
        QTest::newRow("B5 (JIS)") << QSizeF(182, 257);
        QTest::newRow("Legal") << QSizeF(215.9, 355.6);
    }

    void formOnOtherPapers()
    {
        QFETCH(QSizeF, paper);
        ChartPage report;
        const printout::PreparedPage page = *report.prepare();
        const printout::PreparedPage placed = printout::placedOnPaper(page, paper);
        QCOMPARE(placed.paper, paper);
        QCOMPARE(placed.items.size(), page.items.size());
        if (paper == page.paper)
            QCOMPARE(placed, page);
        const QRectF room = QRectF(QPointF(0, 0), paper).marginsRemoved(QMarginsF(10, 10, 10, 10));
        const double scale = printout::placementOnPaper(page.paper, paper).scale;
        for (qsizetype i = 0; i < page.items.size(); ++i) {
            const printout::PageItem &item = placed.items[i];
            QVERIFY2(room.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(item.box),
                     qPrintable(QStringLiteral("%1 at %2, %3 to %4, %5")
                                    .arg(item.text)
                                    .arg(item.box.left())
                                    .arg(item.box.top())
                                    .arg(item.box.right())
                                    .arg(item.box.bottom())));
            QCOMPARE(item.text, page.items[i].text);
            QVERIFY(qAbs(item.font.pointSize - page.items[i].font.pointSize * scale) < 1e-9);
        }
        QCOMPARE(printout::pageText(placed), printout::pageText(page));
    }

    // Printed and saved on the chosen paper: the PDF's page is that paper, named so a
    // printer takes it from its tray, and every word of the form keeps the margin.
    void chosenPaperPrintedAndSaved_data()
    {
        QTest::addColumn<QPageSize>("paper"); // invalid: none chosen
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QSizeF>("sheet");
        QTest::newRow("none chosen: Letter") << QPageSize() << QPageLayout::Portrait << QSizeF(215.9, 279.4);
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << QPageLayout::Portrait << QSizeF(215.9, 279.4);
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << QPageLayout::Portrait << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << QPageSize(QPageSize::A4) << QPageLayout::Landscape << QSizeF(297, 210);
        QTest::newRow("A5") << QPageSize(QPageSize::A5) << QPageLayout::Portrait << QSizeF(148, 210);
    }

    void chosenPaperPrintedAndSaved()
    {
        QFETCH(QPageSize, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QSizeF, sheet);
        ChartPage report;
        const printout::PreparedPage prepared = *report.prepare();
        printout::PrinterSettings settings;
        settings.paper = paper;
        settings.orientation = orientation;
        const QList<printout::PreparedPage> pages = printout::pagesOnChosenPaper({prepared}, settings);
        QCOMPARE(pages.size(), 1);
        QVERIFY(qAbs(pages[0].paper.width() - sheet.width()) < 0.1 && qAbs(pages[0].paper.height() - sheet.height()) < 0.1);
        if (!paper.isValid())
            QCOMPARE(pages[0], prepared);
        const QPageLayout layout = printout::paperLayoutOf(pages[0]);
        QCOMPARE(layout.pageSize().id(), paper.isValid() ? paper.id() : QPageSize::Letter);
        QCOMPARE(layout.orientation(), orientation);

        const QString printed = work.filePath(QStringLiteral("printed-%1.pdf").arg(QTest::currentDataTag()));
        settings.outputFileName = printed;
        QPrinter printer(QPrinter::HighResolution);
        printout::applyPrinterSettings(printer, settings);
        QCOMPARE(printout::printPages(printer, pages), QString());
        const QString saved = work.filePath(QStringLiteral("saved-%1.pdf").arg(QTest::currentDataTag()));
        QCOMPARE(printout::writePdf(saved, pages), QString());
        QUARNELIS_REQUIRE_PDF_READER();
        for (const QString &file : {printed, saved}) {
            const QString problem = printedPageProblem(file, sheet.width(), sheet.height(), printout::DesignMarginMm);
            QVERIFY2(problem.isEmpty(), qPrintable(file + QLatin1String(": ") + problem));
        }
    }

    void printerProblem_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("told"); // a part of the message; empty: no problem
        const QStringList two{QStringLiteral("Office"), QStringLiteral("Lab")};
        QTest::newRow("none installed") << QString() << QString() << QStringList() << u16(u"не установлен ни один принтер");
        QTest::newRow("none installed, the way out") << QString() << QString() << QStringList() << QStringLiteral("Ctrl+S");
        QTest::newRow("chosen one installed") << QStringLiteral("Lab") << QString() << two << QString();
        QTest::newRow("the system's default") << QString() << QString() << two << QString();
        QTest::newRow("chosen one gone, named") << QStringLiteral("Old") << QString() << two << u16(u"Принтер «Old» не найден");
        QTest::newRow("to a file, no printer needed") << QString() << QStringLiteral("/tmp/x.pdf") << QStringList() << QString();
    }

    void printerProblem()
    {
        QFETCH(QString, printer);
        QFETCH(QString, file);
        QFETCH(QStringList, installed);
        QFETCH(QString, told);
        printout::PrinterSettings settings;
        settings.printerName = printer;
        settings.outputFileName = file;
        const QString problem = printout::printerProblem(settings, installed);
        if (told.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(told), qPrintable(problem));
    }

    void printPagesAndCancel_data()
    {
        QTest::addColumn<int>("cancelAfter"); // -1: never
        QTest::addColumn<bool>("written");
        QTest::newRow("printed") << -1 << true;
        QTest::newRow("cancelled before the first page") << 0 << false;
        QTest::newRow("cancelled after the first page") << 1 << false;
    }

    void printPagesAndCancel()
    {
        QFETCH(int, cancelAfter);
        QFETCH(bool, written);
        ChartPage report;
        const printout::PreparedPage page = *report.prepare();
        const QString out = work.filePath(QStringLiteral("print-%1.pdf").arg(cancelAfter));
        QPrinter printer(QPrinter::HighResolution);
        printout::PrinterSettings settings;
        settings.outputFileName = out;
        printout::applyPrinterSettings(printer, settings);
        QList<int> progress;
        const QString error = printout::printPages(printer, {page, page}, [&](int done, int total) {
            progress << done;
            return !(cancelAfter >= 0 && done >= cancelAfter) || total == 0;
        });
        QCOMPARE(error, QString());
        if (written) {
            QCOMPARE(progress, (QList<int>{0, 1, 2}));
            QVERIFY(QFile::exists(out));
            QUARNELIS_REQUIRE_PDF_READER();
            const PdfWords pdf = readPdfWords(out);
            QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
            QCOMPARE(pdf.pages, 2);
            QVERIFY(qAbs(pdf.pageWidth - 215.9) < 0.5 && qAbs(pdf.pageHeight - 279.4) < 0.5);
        } else {
            QCOMPARE(progress.last(), cancelAfter);
            QVERIFY(!QFile::exists(out));
        }
    }

    void readingOrder_data()
    {
        QTest::addColumn<QList<printout::PageItem>>("items");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line, drawn right to left")
            << QList<printout::PageItem>{text(50, 10, QStringLiteral("b")), text(10, 10.5, QStringLiteral("a"))}
            << QStringLiteral("a b\n");
        QTest::newRow("lines top down")
            << QList<printout::PageItem>{text(10, 30, QStringLiteral("low")), text(10, 10, QStringLiteral("high"))}
            << QStringLiteral("high\nlow\n");
        QTest::newRow("empty texts left out")
            << QList<printout::PageItem>{text(10, 10, QString()), text(20, 10, QStringLiteral("x")), text(10, 20, QString())}
            << QStringLiteral("x\n");
        QTest::newRow("below half a line starts the next")
            << QList<printout::PageItem>{text(10, 10, QStringLiteral("a")), text(5, 13, QStringLiteral("b"))}
            << QStringLiteral("a\nb\n");
        printout::PageItem frame;
        frame.kind = printout::ItemKind::Rectangle;
        frame.box = QRectF(0, 0, 100, 100);
        QTest::newRow("shapes have no text") << QList<printout::PageItem>{frame} << QString();
    }

    void readingOrder()
    {
        QFETCH(QList<printout::PageItem>, items);
        QFETCH(QString, expected);
        printout::PreparedPage page;
        page.paper = QSizeF(215.9, 279.4);
        page.items = items;
        QCOMPARE(printout::pageText(page), expected);
    }

    void textFileIsUtf8()
    {
        ChartPage report;
        report.expertLabel()->setCaption(u16(u"Ёлкин Ё.Ё."));
        const QString out = work.filePath(QStringLiteral("page.txt"));
        QCOMPARE(printout::writeText(out, {*report.prepare()}), QString());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(u16(u"Судебно-медицинский эксперт Ёлкин Ё.Ё.\n").toUtf8()));
        QVERIFY(bytes.startsWith(u16(u"Медико - криминалистическое").toUtf8()));
    }

    void unwritableFileReported()
    {
        ChartPage report;
        const QString nowhere = work.filePath(QStringLiteral("missing-dir/page"));
        QVERIFY(!printout::writeText(nowhere + QStringLiteral(".txt"), {*report.prepare()}).isEmpty());
        QVERIFY(!printout::writePageFile(nowhere + QStringLiteral(".qrp"), {*report.prepare()}).isEmpty());
        QVERIFY(!printout::writePdf(nowhere + QStringLiteral(".pdf"), {*report.prepare()}).isEmpty());
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
