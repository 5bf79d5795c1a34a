#pragma once

// The search for a chart's candidates from the command line (--compare), for a bureau's
// scripts, such as a nightly check of the new dental records against the remains: the
// list the search window shows as it opens, printed as lines of tab-separated fields.

#include <vector>

#include <QString>

#include "chartregister.h"
#include "comparison.h"

struct CommandLine;

// True when --compare's argument is a chart file: it ends in .zfchart, or names a file
// that is there. Anything else is a case number of the register ("12/2026" is a case
// number, not a path, unless such a file is there).
bool namesChartFile(const QString &argument);

// The list as it is printed: a line of the window's column headers, then one line a
// candidate in the list's order, the fields separated by a TAB and the same as the
// window's cells but for the score, which has a point for its decimal separator
// whatever the PC's language. A character in a field that would end a line or a field
// for a script reading it (a control character, a line or paragraph separator) is a
// blank, so that one candidate is always one line.
QString candidateLines(const compare::CandidateSet &candidates, const std::vector<compare::RankedCandidate> &ranked);

struct CompareResult {
    QString lines;   // the header and the candidates; empty when the search was not made
    QString failure; // what stopped it, one sentence or two; empty when it was made
};

// The chart that --compare names (the file, or the case's chart in the register, its
// latest version or the one --chart-version asks for) compared with every chart of the
// other kind in the register, with the settings of the line.
CompareResult compareWithRegister(chartregister::ChartRegister &chartRegister, const CommandLine &line);
