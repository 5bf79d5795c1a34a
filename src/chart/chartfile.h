#pragma once

// The chart file: the marks of one chart, its age text and its expert, kept with the case
// and opened again later, on this PC or another.
//
// It is UTF-8 JSON, read and written with Qt's JSON classes; the README describes it for
// people. Like the page file it may come from anywhere, so the reader takes nothing on
// trust: a file that breaks any rule is refused as a whole, with what is wrong, and the
// chart it was to replace stays as it is.

#include <array>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "casedetails.h"
#include "chartmodel.h"
#include "filestore.h"
#include "programnames.h"
#include "textlimit.h"

namespace chart {

inline constexpr char ChartFileFormat[] = "quarnelis-chart";
// Version 1 holds the teeth, the age and the expert; version 2 adds the case details and
// the teeth of which nothing is known. A chart without either is written in version 1,
// byte for byte as before, so that a program that reads only that opens it still.
constexpr int ChartFileFirstVersion = 1;
constexpr int ChartFileVersion = 2; // the newest this program reads
// The most the age field and the expert box hold, kept whole by the chart file.
using files::MaxFieldLength;
// What the writer writes, the reader reads: the largest chart the window can hold is
// both texts at their limit with every unit escaped by JSON ("\u001f", six bytes),
// the case details likewise, and the teeth with their longest codes take under 16 KiB
// beside them. Anything larger is no chart.
constexpr qsizetype ChartFileMaxSize = 512 * 1024;
static_assert(ChartFileMaxSize
              >= 2 * MaxFieldLength * 6 + (7 * MaxCaseTextLength + MaxCaseNotesLength) * 6 + 16 * 1024 + 2 * 1024);
// The chart file's extension. One word, not ".zf.json": Windows and the file managers
// tie a double-click to the text after the last dot, and ".json" belongs to others.
inline constexpr char ChartFileSuffix[] = "." QUARNELIS_CHART_EXTENSION;

// What the window shows of a chart; the cells in the chart's own order (cellIndex()).
// A tooth in unknownTeeth has all three cells empty.
struct ChartRecord {
    std::array<QString, CellCount> cells;
    QString age;
    QString expert;
    CaseDetails details;
    UnknownTeeth unknownTeeth;

    friend bool operator==(const ChartRecord &, const ChartRecord &) = default;
};

// True when putting `kept` (the chart last saved or opened) back on the screen would
// lose something the person entered in `shown`: a mark, a tooth of which nothing is
// known, the case details, the expert, or an age they typed. An age the program estimated from the marks (with this decimal separator)
// is no entry: the marks give it back.
bool losesEntries(const ChartRecord &shown, const ChartRecord &kept, const QString &decimalSeparator);

enum class ChartFileError {
    None,
    CannotRead,
    TooLarge,
    NotJson,
    NotAChart,
    NewerVersion,
    BadField,     // a field missing, of the wrong kind, or one the format does not have
    NoSuchTooth,
    UnknownCode,
    CodeInWrongRow,
    TextTooLong,
    MarkOnUnknownTooth, // a tooth of which nothing is known carries a mark
    BadCaseDetails,     // the details break a rule of their own (checkCaseDetails())
};

struct ChartFileResult {
    ChartFileError error = ChartFileError::None;
    QString reason;       // what is wrong, in the user's words; empty when read
    ChartRecord record;   // empty unless read
    QDateTime savedAt;    // UTC
    files::FileStamp stamp; // what the file held, as read by readChartFile()

    bool ok() const { return error == ChartFileError::None; }
};

// The file's bytes; savedAt is written in UTC to the second. Version 1 unless the record
// has case details or a tooth of which nothing is known.
QByteArray chartFileBytes(const ChartRecord &record, const QDateTime &savedAt);

// What makes the record one the reader would refuse although the window can hold it,
// in the words of a message, or nothing: a mark on a tooth of which nothing is known,
// or case details that checkCaseDetails() finds wrong.
QString checkChartRecord(const ChartRecord &record);

// Reads a chart from a file's bytes; touches nothing but the bytes it is given.
ChartFileResult parseChartFile(const QByteArray &data);

// Reads the file; a file that cannot be read, is no regular file (a folder, a pipe, a
// device) or is over the size limit is refused before its content is looked at.
ChartFileResult readChartFile(const QString &fileName);

// Writes the file through a temporary file in the same folder that then replaces the
// old one, so that a failure leaves the old file as it was. Returns the message of what
// failed, or nothing.
QString writeChartFile(const QString &fileName, const ChartRecord &record, const QDateTime &savedAt);

struct ChartWriteResult {
    QString message;        // what failed, or nothing
    bool nameTaken = false; // written only as a new file, and something has the name
    files::FileStamp written; // what the file holds now, when it was written

    bool ok() const { return message.isEmpty(); }
};

// The same, either replacing what has the name (as above) or only as a new file: the name
// is taken only where nothing has it at that moment, so that a file that someone made
// after the person was told there was none is not replaced unasked.
ChartWriteResult writeChartFile(const QString &fileName, const ChartRecord &record, const QDateTime &savedAt,
                                bool onlyNew);

// The message for a file that was not read: the file's name and the reason.
QString chartFileOpenMessage(const QString &fileName, const ChartFileResult &result);

} // namespace chart
