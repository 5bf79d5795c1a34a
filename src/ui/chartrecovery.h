#pragma once

// Keeping a chart's changes through a crash, a power cut or a log-off. While the chart in
// the main window has changes that are not saved, a copy of it (with what it is a copy
// of: its chart file or its register chart, and the chart as that had it) is kept aside
// in a recovery file of this run's own in the user's data folder, written a few seconds
// after the last change, and at once when the session ends. Saving the changes, or the
// program ending normally (the window closed, asked or not), removes it. A run that dies
// leaves it behind; the next start offers to give it back.

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "chartfile.h"
#include "chartwindow.h"
#include "testhook.h"

class QLockFile;

namespace recovery {

inline constexpr char RecoveryFileFormat[] = "quarnelis-recovery";
constexpr int RecoveryFileVersion = 1;
inline constexpr char RecoveryFileSuffix[] = ".zfrecovery";
inline constexpr char LockFileSuffix[] = ".lock";
// Two charts (as shown and as kept) at the chart file's own limit, and the rest.
constexpr qsizetype RecoveryFileMaxSize = 2 * chart::ChartFileMaxSize + 64 * 1024;

// What gives the window back as it was.
struct RecoveredChart {
    chart::ChartRecord shown; // as the window showed it
    chart::ChartRecord kept;  // as its file or its register version has it, or as the window started
    QString chartFileName;    // the chart file it belongs to; empty for none
    std::optional<ChartWindow::RegisterChart> registerChart; // or the register chart
    QDateTime changedAt;      // the last change, UTC

    friend bool operator==(const RecoveredChart &, const RecoveredChart &) = default;
};

// UTF-8 JSON: the two charts in the chart file's own form, so that what the reader takes
// from them is exactly what it takes from a chart file.
QByteArray recoveryFileBytes(const RecoveredChart &chart);

struct ReadResult {
    QString reason; // what is wrong, in the user's words; empty when read
    RecoveredChart chart;

    bool ok() const { return reason.isEmpty(); }
};

// Takes nothing on trust: the file could have been damaged, or written by a newer program.
ReadResult parseRecoveryFile(const QByteArray &bytes);

} // namespace recovery

// Gives the folder of the copies instead of the user's: the tests of the whole program keep
// theirs in folders of their own.
using RecoveryFolderHook = TestHook<struct RecoveryFolderTag, QString()>;

// Keeps the window's chart aside for as long as it has changes not saved, and offers at
// start the charts of runs that died. Each run has its own file, held by a lock file while
// the run lives: a running copy of the program never sees its file offered to another,
// and the lock of a run that died (or of a PC that was switched off) is found stale.
class ChartRecovery : public QObject
{
    Q_OBJECT

public:
    // The folder in the user's data folder (not roamed to other PCs on Windows), or the
    // one RecoveryFolderHook gives.
    static QString defaultFolder();

    // Nothing is made in the folder until the window first has changes to keep.
    ChartRecovery(ChartWindow *window, const QString &folder, QObject *parent = nullptr);
    // A run that ends other than by the main window closing (the session ending, the
    // message loop stopped) leaves its file for the next start.
    ~ChartRecovery() override;

    // At start: asks about each chart that a run that died left here, the one changed last
    // first, until one is given back to the window; "Нет" removes it. A file that cannot be
    // read is named in a message and put aside under another name, and the start goes on.
    // True when a chart was given back.
    bool offerRestore();

    // Writes the file now when the window has changes not saved (and removes it when it
    // has none); the message of what failed, or nothing. The timer and the end of the
    // session call it.
    QString keepNow();

    // This run's recovery file, whether written yet or not.
    QString fileName() const { return m_fileName; }

signals:
    // The file was written.
    void kept();

private:
    struct Found;
    void chartChanged();
    void windowClosed();
    void programEnding();
    void removeOwnFile();
    bool takeOwnLock(QString *whyNot);
    std::vector<Found> findLeftBehind();
    void setAside(const QString &fileName, const QString &reason);

    ChartWindow *m_window;
    QString m_folder;
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    QElapsedTimer m_pendingSince; // the first change not yet written
    QDateTime m_changedAt;
    bool m_written = false;
    bool m_failureShown = false;
    bool m_windowClosed = false;
    bool m_sessionEnding = false;
};
