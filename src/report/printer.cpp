/*
 * Copies the printer set-up between PrinterSettings and a QPrinter, and draws prepared pages on
 * that printer. printPages hands a native print straight to printToDevice, while a PDF with a file
 * name is drawn into a temporary directory and its bytes are then saved under the real name. The
 * page range is read from the printer itself, so the settings have to be applied before printing.
 */
#include "printer.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "filestore.h"

namespace printout {

void applyPrinterSettings(QPrinter &printer, const PrinterSettings &settings)
{
    // A file name decides the matter: when it is set, printerName is not looked at.
    if (!settings.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.outputFileName);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!settings.printerName.isEmpty())
            printer.setPrinterName(settings.printerName);
    }
    // With no valid paper chosen, the printer keeps the page size it already has.
    if (settings.paper.isValid())
        printer.setPageSize(settings.paper);
    printer.setCopyCount(settings.copies);
    printer.setPageOrientation(settings.orientation);
    printer.setFromTo(settings.firstPage, settings.lastPage);
    // Only 0 to 0 means all pages; 2 to 4, for example, becomes a page range.
    printer.setPrintRange(settings.firstPage == 0 && settings.lastPage == 0 ? QPrinter::AllPages
                                                                             : QPrinter::PageRange);
}

PrinterSettings printerSettingsOf(const QPrinter &printer)
{
    PrinterSettings settings;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        settings.outputFileName = printer.outputFileName();
    else
        settings.printerName = printer.printerName();
    settings.paper = printer.pageLayout().pageSize();
    settings.copies = printer.copyCount();
    settings.orientation = printer.pageLayout().orientation();
    // Without a page range both numbers stay 0, which applyPrinterSettings turns back into all
    // pages.
    if (printer.printRange() == QPrinter::PageRange) {
        settings.firstPage = printer.fromPage();
        settings.lastPage = printer.toPage();
    }
    return settings;
}

namespace {
// fileName: the file the print goes to, as its messages name it; empty for a printer.
QString printToDevice(QPrinter &printer, const QList<PreparedPage> &pages, const PrintProgress &progress,
                      const QString &fileName)
{
    const QList<int> selected = pagesInRange(int(pages.size()), printer.fromPage(), printer.toPage());
    if (selected.isEmpty())
        return QStringLiteral("В заданном диапазоне нет страниц.");
    // Puts the origin at the corner of the sheet instead of the printable area, so positions in
    // millimetres count from the paper's edge.
    printer.setFullPage(true);
    // The first selected page sets the paper for the whole job, and this must be done before the
    // painter begins.
    const QPageLayout paper = paperLayoutOf(pages[selected.first()]);
    printer.setPageSize(paper.pageSize());
    printer.setPageOrientation(paper.orientation());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (!fileName.isEmpty())
            return QStringLiteral("Не удалось создать файл %1.").arg(files::quotedFileName(fileName));
        if (printer.printerName().isEmpty())
            return QStringLiteral("Принтер не готов к печати.");
        return QStringLiteral("Принтер «%1» не готов к печати.").arg(printer.printerName());
    }
    // An inch is 25.4 mm, so 600 dots per inch give about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    int done = 0;
    for (int index : selected) {
        if (progress && !progress(done, int(selected.size()))) {
            // A file cannot take a print back: a cancelled print leaves no half-written file.
            const bool aborted = printer.abort();
            // The painter has to end before the removal below, so that the file is no longer being
            // written. The empty text returned is the same as for success; printPages tells a
            // cancel by the file being absent.
            painter.end();
            if (!aborted && !printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
            return {};
        }
        // Beginning the painter already opened the first page, so a new one is needed only between
        // pages.
        if (done > 0)
            printer.newPage();
        drawPage(painter, pages[index], dotsPerMm);
        ++done;
    }
    if (progress)
        progress(done, int(selected.size()));
    if (!painter.end())
        return QStringLiteral("Печать не удалась.");
    return {};
}
} // namespace

QString printPages(QPrinter &printer, const QList<PreparedPage> &pages, const PrintProgress &progress)
{
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return printToDevice(printer, pages, progress, {});
    // Printed to a file, the page is saved as every file is: printed aside first, so that
    // a full disk or a cancel never leaves the file that was there half overwritten.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("Не удалось создать файл %1: нет места для временной копии").arg(files::quotedFileName(target));
    const QString aside = scratch.filePath(QStringLiteral("print.pdf"));
    printer.setOutputFileName(aside);
    const QString error = printToDevice(printer, pages, progress, target);
    // The real name is put back before the error is looked at, so the caller's printer keeps it on
    // failure and cancel too.
    printer.setOutputFileName(target);
    if (!error.isEmpty())
        return error;
    QFile printed(aside);
    if (!printed.exists())
        return {}; // cancelled
    if (!printed.open(QIODevice::ReadOnly))
        return QStringLiteral("Не удалось создать файл %1.").arg(files::quotedFileName(target));
    return saveFileBytes(target, printed.readAll());
}

} // namespace printout
