#pragma once

#include <optional>

#include <QObject>

#include "preparedpage.h"
#include "printing.h"

// What a preview window asks of the report whose page it shows: the printer set-up,
// which stays with the report from one preview to the next. The report provides it; the
// preview sees nothing else of the report, and prints the page it shows.
class PageSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const printout::PrinterSettings &printerSettings() const = 0;
    virtual void setPrinterSettings(const printout::PrinterSettings &settings) = 0;
};
