#pragma once

// Chart files into the register and out of it, for a bureau's scripts: the charts of
// the years before the register, or of a PC that had none, filed in one go; and the
// register's charts written as chart files, to be sent on or kept elsewhere.
//
// Each file is one chart and one transaction of its own, so that a file refused leaves
// the others filed. A file is never merged into a chart the register already has: a
// case number that is there for the file's kind of chart refuses the file. What was done
// and what was not, and why, is told file by file in Russian, for the person who reads
// the script's output.

#include <optional>

#include <QList>
#include <QString>

#include "chartregister.h"

namespace chartregister {

// One file read into the register, or one chart written out of it.
struct TransferItem {
    bool done = false;
    QString fileName; // the file read, or the file written (empty when none was)
    qint64 chartId = 0; // the chart filed or written; 0 when none
    QString text;     // one sentence or two for the summary
};

struct TransferSummary {
    enum class Direction { Import, Export };
    Direction direction = Direction::Import;
    QList<TransferItem> items;
    // A failure that concerns no single file: the folder cannot be read, the register
    // cannot be read or stopped answering. Empty when there was none.
    QString failure;
    // What there was nothing to do for ("В папке … нет карт"); empty otherwise.
    QString note;

    int doneCount() const;
    int notDoneCount() const;
    bool allDone() const { return failure.isEmpty() && notDoneCount() == 0; }
    // The items' lines, the note, and the count of what was done and what not. The
    // failure is not in it: it is an error, told apart.
    QString text() const;
};

// Files the chart of a chart file, or of every *.zfchart file in a folder (in the order
// of their names; not those of its subfolders, and not through a symbolic link), each as
// a new chart in a transaction of its own. A file without a case number (the chart
// file's first version has none) takes its name without the extension as the case
// number and is a post-mortem chart, as such charts were. When the register itself
// fails (it stopped answering, the login may not add), the files after it are not
// tried, and the failure says so.
TransferSummary importCharts(ChartRegister &chartRegister, const QString &fileOrFolder);

struct ExportRequest {
    // Only the charts of this case number (of either kind); none: every chart.
    std::optional<QString> caseNumber;
    // This version of each, not the latest; 0: the latest.
    int version = 0;
};

// Writes the charts asked for, each into a new chart file in the folder, which must be
// there. A file is never written over: when the name is taken, the next free of
// "12 (2).zfchart", "12 (3).zfchart" … is used. The file's time of saving is the time
// the version was saved in the register.
TransferSummary exportCharts(ChartRegister &chartRegister, const QString &folder, const ExportRequest &request);

// The name (without the extension) a chart is written under: its case number, made
// safe for every file system the program runs on. A character that cannot be in a file
// name on Linux or Windows (a path separator, one of < > : " | ? *, a control
// character) becomes "_"; blanks and dots at the ends go (Windows drops those at the end
// itself, one at the start hides the file); a name that Windows keeps for a device
// (CON, NUL, COM1 …, also with an extension) gets "_" in front; a long one is cut to
// 200 bytes of UTF-8. A case number of which nothing is left gives "карта <chartId>".
QString exportFileBaseName(const QString &caseNumber, qint64 chartId);

} // namespace chartregister
