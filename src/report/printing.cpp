/*
 * Turns prepared pages into PDF or plain text files, and works out the paper, page range and
 * printer checks that printing needs. Both writers build their whole content in memory and pass it
 * to saveFileBytes, which leaves the writing to files::writeWholeFile. Nothing here keeps state
 * between calls.
 */
#include "printing.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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
    // Sizes are matched upright: a 297 by 210 mm page is looked up as 210 by 297, found to be A4
    // and returned as landscape A4. A square page counts as portrait.
    const QSizeF portrait = landscape ? page.paper.transposed() : page.paper;
    const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    // A size that matches no standard one keeps its own millimetres.
    const QPageSize size = id == QPageSize::Custom ? QPageSize(portrait, QPageSize::Millimeter) : QPageSize(id);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QList<PreparedPage> pagesOnChosenPaper(const QList<PreparedPage> &pages, const PrinterSettings &settings)
{
    if (!settings.paper.isValid())
        return pages;
    const QSizeF paper = settings.paper.size(QPageSize::Millimeter);
    // The chosen paper is turned to the sheet's real shape, so landscape A4 becomes 297 by 210 mm.
    const QSizeF sheet = settings.orientation == QPageLayout::Landscape ? paper.transposed() : paper;
    QList<PreparedPage> out;
    out.reserve(pages.size());
    for (const PreparedPage &page : pages)
        out.append(placedOnPaper(page, sheet));
    return out;
}

QList<int> pagesInRange(int pageCount, int firstPage, int lastPage)
{
    int first = 1;
    int last = pageCount;
    // Of 5 pages, 2 to 9 gives indexes 1 to 4, and 3 to 0 runs to the end, giving 2 to 4. A range
    // past the end, such as 7 to 9, gives an empty list, which printToDevice reports as an error.
    if (firstPage != 0 || lastPage != 0) {
        first = qMax(1, firstPage);
        last = lastPage == 0 ? pageCount : qMin(pageCount, lastPage);
    }
    QList<int> out;
    // Ranges count pages from 1, the list of pages from 0.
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
    // An empty name stands for the system's default printer and is not looked up.
    if (!settings.printerName.isEmpty() && !installedPrinters.contains(settings.printerName))
        return printerNotFoundMessage(settings.printerName);
    return {};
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
    // The first page's layout must be set before the painter begins, as that opens the page.
    writer.setPageLayout(paperLayoutOf(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new layout takes effect from the next page, so it is set before newPage.
            writer.setPageLayout(paperLayoutOf(pages[i]));
            writer.newPage();
        }
        drawPage(painter, pages[i], dotsPerMm);
    }
    // Ending the painter completes the document, so the buffer is read only after it.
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
        // Form feeds stand only between pages: three pages get two, and none follows the last.
        if (i > 0)
            text += QLatin1Char('\f');
        text += pageText(pages[i]);
    }
    return saveFileBytes(fileName, text.toUtf8());
}

} // namespace printout
