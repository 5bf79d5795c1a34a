#pragma once

// A chart as the register's columns hold it, and back, with the checks a record passes
// before it is saved and after it is read. The register may have been written by any
// tool, so a record read is taken on trust no more than a chart file.

#include <iterator>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include "casedetails.h"
#include "chartfile.h"

namespace chartregister {

struct RecordColumn {
    const char *name;
    bool isDate; // kept as a date; read back as the text "ГГГГ-ММ-ДД"
    bool search; // read by a search that compares the charts (readLatestCharts())
};

// The columns of chart_versions that hold a record (besides the kind and the case
// number, which are the chart's), in the order recordValues() and readRecord() use.
inline constexpr RecordColumn RecordColumns[] = {
    {"appendix_number", false, false}, {"conclusion_number", false, false}, {"examined_on", true, true},
    {"surname", false, true},          {"given_name", false, true},         {"patronymic", false, true},
    {"birth_date", true, true},        {"birth_year", false, true},         {"missing_on", true, true},
    {"source", false, false},          {"source_date", true, true},         {"age", false, false},
    {"expert", false, false},          {"notes", false, false},             {"teeth", false, true},
};
inline constexpr int RecordColumnCount = int(std::size(RecordColumns));

// "postmortem" or "antemortem", as the charts table has the kind.
QString kindText(chart::ChartKind kind);
std::optional<chart::ChartKind> kindOfText(QStringView text);

// The teeth column: the 32 teeth in FDI order (11..18, 21..28, 31..38, 41..48), each
// "status,filling,caries" (a cell empty when it has no mark) or "?" for a tooth of which
// nothing is known, joined by ';'.
QString teethText(const chart::ChartRecord &record);

// What makes the record unfit for the register, in the words of a message, or an empty
// text: every mark a known code in its own row, no mark on a tooth of which nothing is
// known, the age and the expert within their fields, the details as checkCaseDetails()
// wants them, and a case number, which the register files the chart under.
QString recordProblem(const chart::ChartRecord &record);

// The values of RecordColumns for the record, to bind in that order.
QVariantList recordValues(const chart::ChartRecord &record);

// Reads the values of RecordColumns into the record and checks it whole; its kind and
// case number, which are the chart's, are set before. Returns what is wrong, or an
// empty text.
QString readRecord(const QVariantList &values, chart::ChartRecord &record);

// A date as a column holds it: the text "ГГГГ-ММ-ДД" of exactly that form and a real
// day. A null value is no date; std::nullopt, a value that is not such a date.
std::optional<QDate> readDateValue(const QVariant &value);

// The day of a text "ГГГГ-ММ-ДД" of exactly that form, or an invalid QDate. Read by
// hand: Qt's format parser works in the local time zone, which costs a look at the
// zone's file on every call, and the list reads two dates and a moment for each of
// thousands of charts.
QDate dateOfText(QStringView text);

// The moment of a text "ГГГГ-ММ-ДД ЧЧ:ММ:СС" or, with the milliseconds,
// "ГГГГ-ММ-ДД ЧЧ:ММ:СС.ммм", in UTC, as a version's saved_at reads; std::nullopt for a
// text not of that form or no real moment. Read by hand, as the dates are.
std::optional<QDateTime> momentOfText(QStringView moment);

// The number of the `count` digits at `from`, or -1 when any of them is no digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count);

// A text column's value; std::nullopt for a value that is no text.
std::optional<QString> readTextValue(const QVariant &value);

} // namespace chartregister
