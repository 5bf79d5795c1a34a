#pragma once

#include <optional>

#include <QObject>

#include "preparedpage.h"
#include "printing.h"

// What a preview window asks of the report whose page it shows: the page prepared again
// from the report's labels as they stand, for printing, and the printer set-up, which
// stays with the report from one preview to the next. The report provides it; the
// preview sees nothing else of the report.
class PageSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Nothing while another page is being prepared.
    virtual std::optional<printout::PreparedPage> prepare() = 0;

    virtual const printout::PrinterSettings &printerSettings() const = 0;
    virtual void setPrinterSettings(const printout::PrinterSettings &settings) = 0;
};
