#include "printing.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include "filestore.h"

namespace printout {

QString saveFileBytes(const QString &fileName, const QByteArray &bytes)
{
    const QString reason = files::writeWholeFile(fileName, bytes);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Страница не сохранена в файл %1: %2").arg(files::quotedFileName(fileName), reason);
}

QPageLayout paperLayoutOf(const PreparedPage &page)
{
    const bool landscape = page.paper.width() > page.paper.height();
    const QSizeF portrait = landscape ? page.paper.transposed() : page.paper;
    const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    const QPageSize size = id == QPageSize::Custom ? QPageSize(portrait, QPageSize::Millimeter) : QPageSize(id);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QList<PreparedPage> pagesOnChosenPaper(const QList<PreparedPage> &pages, const PrinterSettings &settings)
{
    if (!settings.paper.isValid())
        return pages;
    const QSizeF paper = settings.paper.size(QPageSize::Millimeter);
    const QSizeF sheet = settings.orientation == QPageLayout::Landscape ? paper.transposed() : paper;
    QList<PreparedPage> out;
    out.reserve(pages.size());
    for (const PreparedPage &page : pages)
        out.append(placedOnPaper(page, sheet));
    return out;
}

void applyPrinterSettings(QPrinter &printer, const PrinterSettings &settings)
{
    if (!settings.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(settings.outputFileName);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!settings.printerName.isEmpty())
            printer.setPrinterName(settings.printerName);
    }
    if (settings.paper.isValid())
        printer.setPageSize(settings.paper);
    printer.setCopyCount(settings.copies);
    printer.setPageOrientation(settings.orientation);
    printer.setFromTo(settings.firstPage, settings.lastPage);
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
    if (printer.printRange() == QPrinter::PageRange) {
        settings.firstPage = printer.fromPage();
        settings.lastPage = printer.toPage();
    }
    return settings;
}

QList<int> pagesInRange(int pageCount, int firstPage, int lastPage)
{
    int first = 1;
    int last = pageCount;
    if (firstPage != 0 || lastPage != 0) {
        first = qMax(1, firstPage);
        last = lastPage == 0 ? pageCount : qMin(pageCount, lastPage);
    }
    QList<int> out;
    for (int p = first; p <= last; ++p)
        out.append(p - 1);
    return out;
}

QString printerNotFoundMessage(const QString &printerName)
{
    return QStringLiteral("Принтер «%1» не найден. Выберите другой в настройке принтера "
                          "или сохраните страницу в файл PDF (Ctrl+S).")
        .arg(printerName);
}

QString printerProblem(const PrinterSettings &settings, const QStringList &installedPrinters)
{
    if (!settings.outputFileName.isEmpty())
        return {};
    if (installedPrinters.isEmpty())
        return QStringLiteral("В системе не установлен ни один принтер. "
                              "Страницу можно сохранить в файл PDF (Ctrl+S).");
    if (!settings.printerName.isEmpty() && !installedPrinters.contains(settings.printerName))
        return printerNotFoundMessage(settings.printerName);
    return {};
}

namespace {
// fileName: the file the print goes to, as its messages name it; empty for a printer.
QString printToDevice(QPrinter &printer, const QList<PreparedPage> &pages, const PrintProgress &progress,
                      const QString &fileName)
{
    const QList<int> selected = pagesInRange(int(pages.size()), printer.fromPage(), printer.toPage());
    if (selected.isEmpty())
        return QStringLiteral("В заданном диапазоне нет страниц.");
    printer.setFullPage(true);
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
    const double dotsPerMm = printer.resolution() / 25.4;
    int done = 0;
    for (int index : selected) {
        if (progress && !progress(done, int(selected.size()))) {
            // A file cannot take a print back: a cancelled print leaves no half-written file.
            const bool aborted = printer.abort();
            painter.end();
            if (!aborted && !printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
            return {};
        }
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

std::optional<QByteArray> pdfBytes(const QList<PreparedPage> &pages)
{
    if (pages.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Quarnelis"));
    writer.setResolution(1200);
    writer.setPageLayout(paperLayoutOf(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(paperLayoutOf(pages[i]));
            writer.newPage();
        }
        drawPage(painter, pages[i], dotsPerMm);
    }
    if (!painter.end())
        return std::nullopt;
    return buffer.data();
}

QString writePdf(const QString &fileName, const QList<PreparedPage> &pages)
{
    if (pages.isEmpty())
        return QStringLiteral("Нет страниц для сохранения.");
    // Made whole in memory first: the file on the disk is only ever replaced by a whole document.
    const std::optional<QByteArray> bytes = pdfBytes(pages);
    if (!bytes)
        return QStringLiteral("Страница не сохранена в файл %1: документ PDF не удалось составить")
            .arg(files::quotedFileName(fileName));
    return saveFileBytes(fileName, *bytes);
}

QString writeText(const QString &fileName, const QList<PreparedPage> &pages)
{
    QString text;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\f');
        text += pageText(pages[i]);
    }
    return saveFileBytes(fileName, text.toUtf8());
}

} // namespace printout
