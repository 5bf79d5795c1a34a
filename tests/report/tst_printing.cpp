#include <QtTest>

#include <QPrinter>
#include <QTemporaryDir>

#include "chartpage.h"
#include "pagefile.h"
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
        settings.copies = 3;
        settings.orientation = QPageLayout::Landscape;
        settings.firstPage = 1;
        settings.lastPage = 1;
        QPrinter printer(QPrinter::HighResolution);
        printout::applyPrinterSettings(printer, settings);
        QCOMPARE(printout::printerSettingsOf(printer), settings);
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
            if (!pdfReaderAvailable())
                QSKIP(NoPdfReader);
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
