#pragma once

// The printed report of one comparison: which two charts (and which versions of them in
// the register), every tooth's states and outcome, the counts and the score, the ages,
// the settings of the search, and that the list only helps to sort. Laid out directly
// as prepared pages, so that the preview shows, prints and saves it (PDF, text, page
// file) as it does the form, through the same drawing and the same checked writing.

#include <QDateTime>
#include <QList>
#include <QString>

#include "comparison.h"
#include "preparedpage.h"

namespace comparisonreport {

struct ReportData {
    chart::ChartKind queryKind = chart::ChartKind::PostMortem;
    QString queryChart;     // the chart searched for: which case, which version
    QString candidateChart; // the candidate: which case, which version
    QString personName;     // of the ante-mortem chart, when it names one
    compare::Comparison comparison;
    int place = 0;  // in the list of candidates, from 1; 0 for one excluded
    int listed = 0; // candidates in the list
    int compared = 0; // charts compared
    compare::CompareSettings settings;
    QString registerName;
    QDateTime madeAt; // local time
};


QList<printout::PreparedPage> reportPages(const ReportData &data);

} // namespace comparisonreport
