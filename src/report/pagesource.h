#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "preparedpage.h"
#include "printing.h"

// What a preview window asks of the report whose page it shows: the printer set-up and
// the folder pages were last saved to or loaded from, which stay with the report from one
// preview to the next. The report provides them; the preview sees nothing else of the
// report, and prints the page it shows.
class PageSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const printout::PrinterSettings &printerSettings() const = 0;
    virtual void setPrinterSettings(const printout::PrinterSettings &settings) = 0;
    // Empty: none yet, the file dialog starts where the system starts it.
    virtual QString pageFolder() const = 0;
    virtual void setPageFolder(const QString &folder) = 0;
};
