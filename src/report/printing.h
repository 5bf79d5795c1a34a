#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "preparedpage.h"

namespace printout {

// The page's way out: its paper, PDF and plain text, and the printer set-up as plain
// values. A printer itself is reached through printer.h, on the windows' side, as Qt's
// QPrinter comes with Qt Widgets.

// The printer set-up a report keeps for the run: the printer chosen (empty for the
// system's default), its paper (none until a set-up is accepted: the page keeps the paper
// it was laid out for), copies, orientation and page range (0 to 0 for all pages).
struct PrinterSettings {
    QString printerName;
    QString outputFileName; // set when the output goes to a file instead of a printer
    QPageSize paper;
    int copies = 1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int firstPage = 0;
    int lastPage = 0;

    friend bool operator==(const PrinterSettings &, const PrinterSettings &) = default;
};

// The pages as they go on the paper of the printer set-up, turned as it says; as they
// are when it has chosen none. The preview shows these, and prints and saves them.
QList<PreparedPage> pagesOnChosenPaper(const QList<PreparedPage> &pages, const PrinterSettings &settings);

// The paper a page is printed on: a standard size is named as such, so that a printer
// takes it from its own tray, turned the way the page is.
QPageLayout paperLayoutOf(const PreparedPage &page);

// The pages that a range selects: 0 to 0 means all; a range is clipped to the pages there are.
QList<int> pagesInRange(int pageCount, int firstPage, int lastPage);

// Why printing with these settings cannot start, given the printers installed: none at
// all, or the chosen one is gone; the empty text when it can. Output to a file needs none.
QString printerProblem(const PrinterSettings &settings, const QStringList &installedPrinters);
QString printerNotFoundMessage(const QString &printerName);

// Told the pages done so far and the total; returns false to cancel.
using PrintProgress = std::function<bool(int done, int total)>;

// Each of these returns what failed, or the empty text when all went well. A file is
// written whole or not at all: on a failure the old file stays as it was.
QString writePdf(const QString &fileName, const QList<PreparedPage> &pages);
QString writeText(const QString &fileName, const QList<PreparedPage> &pages);

// The pages as a PDF document; nothing when there are none or it cannot be made.
std::optional<QByteArray> pdfBytes(const QList<PreparedPage> &pages);

// Writes the page's file whole, or leaves what was there before; the message when not.
QString saveFileBytes(const QString &fileName, const QByteArray &bytes);

} // namespace printout
