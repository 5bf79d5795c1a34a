#pragma once

#include <QList>
#include <QString>

#include "preparedpage.h"
#include "printing.h"

class QPrinter;

// A printer and its set-up. Apart from the rest of printing.h because Qt's QPrinter lives
// in Qt Print Support, which needs Qt Widgets: what reads or writes page files stays free
// of both.
namespace printout {

void applyPrinterSettings(QPrinter &printer, const PrinterSettings &settings);
PrinterSettings printerSettingsOf(const QPrinter &printer);

// Returns what failed, or the empty text when all went well. Printed to a file, the file
// is written whole or not at all: on a failure the old file stays as it was.
QString printPages(QPrinter &printer, const QList<PreparedPage> &pages, const PrintProgress &progress = {});

} // namespace printout
