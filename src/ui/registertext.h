#pragma once

// How the register's charts and versions are named on the screen and on the page.

#include <QDateTime>
#include <QString>

#include "casedetails.h"
#include "chartregister.h"

namespace registertext {

// "17.12.2026 12:30": a moment the register keeps in UTC, in the PC's own time.
QString momentText(const QDateTime &utc);
// "17.12.2026 в 12:30": the same within a sentence.
QString momentInSentence(const QDateTime &utc);

// "Дело 12-345", with the kind for an ante-mortem chart ("Дело 12-345, прижизненная
// карта"), so that the two charts of one case are told apart.
QString caseTitle(chart::ChartKind kind, const QString &caseNumber);

// The page's footer line of a register chart: "Дело 12-345, версия 3, сохранена
// 17.12.2026 12:30", and when the chart shown differs from that version, that its
// changes are not in the register.
QString footerLine(const QString &caseNumber, const chartregister::VersionInfo &version, bool changed);

} // namespace registertext
