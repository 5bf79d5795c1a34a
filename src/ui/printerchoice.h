#pragma once

#include <QString>
#include <QStringList>

#include "printing.h"
#include "userchoices.h"

// The printer set-up as the user's choices keep it from one run to the next: the printer,
// its paper and which way the paper is turned. Not the copies nor the pages, which are a
// single print's, nor a file printed to instead of a printer.
namespace printerchoice {

// The paper's name as kept: Qt's name of a standard paper ("A4"), or the size of another
// one in millimetres ("100x150mm"); and the paper of such a name, none (not valid) for a
// name that is neither.
QString paperName(const QPageSize &paper);
QPageSize paperNamed(const QString &name);

// The set-up taken into the choices; a set-up without a paper (none was accepted) keeps
// none.
void keepPrinterSettings(settings::UserChoices &choices, const printout::PrinterSettings &settings);

// The set-up a run starts with. What was kept, when its printer is still installed (or the
// system's default was kept); otherwise, and when no paper was kept, the set-up as
// designed: the system's default printer and the page on Letter as laid out. A printer
// that has gone is not mentioned: the set-up shows which printer there is, as it does
// the first time.
printout::PrinterSettings keptPrinterSettings(const settings::UserChoices &choices, const QStringList &installedPrinters);

} // namespace printerchoice
