// Speed and memory of the program, in one run: start-up to the first painted main window
// and peak memory at that moment, against a reference window with only the controls and
// fonts the design needs (and, for comparison, a bare Qt main window), offscreen and,
// given a display, under X11 and, given the children built for Windows, under Wine;
// a marking command from key press to the new age text; the printed page: preparing
// it, showing it in the preview, saving it as PDF; the memory of previews closed out of
// the order they were opened in; and the register: its list, opening a
// chart and saving one, with none and with many charts in it, on a SQLite file and, given
// a cluster of tests/register/pg-cluster.sh, on PostgreSQL.
//
//   quarnelis_bench [--runs N] [--display :N [--wine CHILDREN-DIR WINEPREFIX | --wine-skipped WHY]]
//                   [--charts N] [--postgres CLUSTER-DIR | --postgres-skipped WHY]
//
// The Wine prefix must be ready (wineboot) and its server running before: the first
// start in a new prefix takes many seconds, and a server started by a child would hold
// this process's pipes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "autosizelabel.h"
#include "chartfiledialogs.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "focusbutton.h"
#include "machine.h"
#include "markcommands.h"
#include "markcontrols.h"
#include "printing.h"
#include "reportpreview.h"
#include "startup_common.h"

namespace {

struct Stats {
    double median = 0, p99 = 0, min = 0, max = 0;
    int count = 0;
};

Stats statsOf(std::vector<double> values)
{
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.count = int(values.size());
    s.min = values.front();
    s.max = values.back();
    s.median = values.size() % 2 ? values[values.size() / 2]
                                 : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    s.p99 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
    return s;
}

double msSince(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

// The goals, each against the reference window: Qt's own floor for this design.
constexpr double StartupGoal = 1.25; // program's start-up to first paint ÷ the reference's
constexpr double MemoryGoal = 1.15;  // program's peak memory ÷ the reference's

// Where and how the three children are started.
struct Platform {
    const char *label;    // as the rows name it
    QString directory;    // of the children
    QString suffix;       // of their file names
    QString launcher;     // the program that runs them, or empty for none
    QProcessEnvironment environment;
};

struct StartupRun {
    double ms = 0;
    long peakKb = 0;
    QMap<QByteArray, double> steps; // ms since the child's main(), where it tells them
    QByteArray registerLibraries;   // the program's child: those it held, "none", or empty where not told
};

// One start of a child up to its first painted window, timed from here.
std::optional<StartupRun> startOnce(const Platform &platform, const char *name, QString *error)
{
    const QString path = platform.directory + QLatin1Char('/') + QLatin1StringView(name) + platform.suffix;
    QProcess child;
    child.setProcessEnvironment(platform.environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    if (platform.launcher.isEmpty())
        child.start(path, {});
    else
        child.start(platform.launcher, {path});
    QByteArray output;
    while (!output.contains('\n')) {
        if (!child.waitForReadyRead(60000)) {
            child.kill();
            child.waitForFinished();
            *error = QStringLiteral("%1 did not report a painted window: %2")
                         .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
            return std::nullopt;
        }
        output += child.readAllStandardOutput();
    }
    const double ms = msSince(clock);
    if (!child.waitForFinished(30000))
        child.kill();
    output += child.readAllStandardOutput();
    // Windows programs end their lines with "\r\n".
    const QList<QByteArray> words = output.left(output.indexOf('\n')).trimmed().split(' ');
    if (words.size() < 3 || words[0] != "painted" || words[2].toLong() <= 0) {
        *error = QStringLiteral("%1: unexpected report: %2").arg(QFileInfo(path).fileName(), QString::fromUtf8(output));
        return std::nullopt;
    }
    StartupRun run{ms, words[2].toLong(), {}, {}};
    for (const QByteArray &word : words.mid(4)) {
        const int equals = word.indexOf('=');
        if (equals > 0)
            run.steps.insert(word.left(equals), word.mid(equals + 1).toDouble());
    }
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith("register-libraries "))
            run.registerLibraries = line.mid(int(qstrlen("register-libraries "))).trimmed();
    return run;
}

struct StartupResult {
    Stats bareMs, controlsMs, programMs; // the controls child is the reference window
    Stats bareKb, controlsKb, programKb;
    Stats bareInside, controlsInside, programInside; // main() to the first paint, in the child
    std::vector<std::pair<QByteArray, Stats>> programSteps; // each step's own time
    Stats bareApplication, bareWindow, bareMain;
    QByteArray registerLibraries; // what the program's child held in any start, "none", or empty where not told
};

// The program's steps in order, each timed from the end of the one before.
const std::pair<const char *, const char *> ProgramSteps[] = {
    {"application", "the application object"},
    {"before-chartPage", "(nothing)"},
    {"before-chartWindow", "the page (ChartPage)"},
    {"before-aboutBox", "the main window (ChartWindow)"},
    {"created", "the About box"},
    {"shown", "showing the main window"},
    {"painted", "the first paint"},
};

std::optional<StartupResult> measureStartup(const Platform &platform, int runs)
{
    std::vector<double> bareMs, programMs, bareKb, programKb, controlsMs, controlsKb;
    std::vector<double> bareInside, controlsInside, programInside;
    std::map<QByteArray, std::vector<double>> steps;
    std::vector<double> bareApplication, bareWindow, bareMain;
    QByteArray registerLibraries;
    QString error;
    // One unmeasured start of each first: it fills the font cache and the page cache.
    for (int run = -1; run < runs; ++run) {
        const auto b = startOnce(platform, "quarnelis_bench_bare", &error);
        const auto p = b ? startOnce(platform, "quarnelis_bench_program", &error) : std::nullopt;
        const auto c = p ? startOnce(platform, "quarnelis_bench_controls", &error) : std::nullopt;
        if (!b || !p || !c) {
            std::printf("  start-up, %s: FAILED, %s\n", platform.label, qPrintable(error));
            return std::nullopt;
        }
        if (run < 0)
            continue;
        bareMs.push_back(b->ms);
        programMs.push_back(p->ms);
        bareKb.push_back(double(b->peakKb));
        programKb.push_back(double(p->peakKb));
        controlsMs.push_back(c->ms);
        controlsKb.push_back(double(c->peakKb));
        bareInside.push_back(b->steps.value("painted"));
        controlsInside.push_back(c->steps.value("painted"));
        programInside.push_back(p->steps.value("painted"));
        double previous = 0;
        for (const auto &[step, name] : ProgramSteps) {
            const double at = p->steps.value(step, previous);
            steps[step].push_back(at - previous);
            previous = at;
        }
        steps["main"].push_back(p->ms - previous);
        if (registerLibraries.isEmpty() || registerLibraries == "none")
            registerLibraries = p->registerLibraries;
        const double application = b->steps.value("application");
        const double painted = b->steps.value("painted", application);
        bareApplication.push_back(application);
        bareWindow.push_back(painted - application);
        bareMain.push_back(b->ms - painted);
    }
    StartupResult result;
    result.bareMs = statsOf(bareMs);
    result.controlsMs = statsOf(controlsMs);
    result.programMs = statsOf(programMs);
    result.bareKb = statsOf(bareKb);
    result.controlsKb = statsOf(controlsKb);
    result.programKb = statsOf(programKb);
    result.bareInside = statsOf(bareInside);
    result.controlsInside = statsOf(controlsInside);
    result.programInside = statsOf(programInside);
    for (const auto &[step, name] : ProgramSteps)
        result.programSteps.emplace_back(step, statsOf(steps[step]));
    result.programSteps.emplace_back("main", statsOf(steps["main"]));
    result.bareApplication = statsOf(bareApplication);
    result.bareWindow = statsOf(bareWindow);
    result.bareMain = statsOf(bareMain);
    result.registerLibraries = registerLibraries;
    return result;
}

// Prints the two start-up rows and says whether both goals are met.
bool printStartup(const char *label, const StartupResult &r)
{
    const double timeRatio = r.programMs.median / r.controlsMs.median;
    const double memoryRatio = r.programKb.median / r.controlsKb.median;
    const bool timeMet = timeRatio <= StartupGoal;
    const bool memoryMet = memoryRatio <= MemoryGoal;
    // The register is loaded when it is first used: nothing of it at start-up.
    const bool registerMet = r.registerLibraries.isEmpty() || r.registerLibraries == "none";
    std::printf("| start-up to first paint, %-9s | %8.1f ms | %8.1f ms | %8.1f ms | %5.2fx | <= %.2fx | %s |\n", label,
                r.bareMs.median, r.controlsMs.median, r.programMs.median, timeRatio, StartupGoal,
                timeMet ? "met" : "MISSED");
    std::printf("| peak memory, %-21s | %8.1f MB | %8.1f MB | %8.1f MB | %5.2fx | <= %.2fx | %s |\n", label,
                r.bareKb.median / 1024, r.controlsKb.median / 1024, r.programKb.median / 1024, memoryRatio, MemoryGoal,
                memoryMet ? "met" : "MISSED");
    if (!r.registerLibraries.isEmpty())
        std::printf("| the register's libraries at start-up, %-9s | | | %s | | none | %s |\n", label,
                    r.registerLibraries.constData(), registerMet ? "met" : "MISSED");
    return timeMet && memoryMet && registerMet;
}

// Not goals: the same runs against the bare window, and timed inside each child alone,
// from its main() to its first paint, without the start of the process.
void printComparison(const char *label, const StartupResult &r)
{
    std::printf("%s: against the bare window, the reference %.2fx and the program %.2fx in time, %.2fx and %.2fx "
                "in memory. In the child, main() to the first paint: bare %.1f ms, reference %.1f ms, program "
                "%.1f ms (program %.2fx the reference).\n",
                label, r.controlsMs.median / r.bareMs.median, r.programMs.median / r.bareMs.median,
                r.controlsKb.median / r.bareKb.median, r.programKb.median / r.bareKb.median, r.bareInside.median,
                r.controlsInside.median, r.programInside.median, r.programInside.median / r.controlsInside.median);
}

void printSteps(const char *label, const StartupResult &r)
{
    std::printf("Where the program's start-up goes, %s (medians):", label);
    for (const auto &[step, stats] : r.programSteps) {
        const char *name = "starting the process up to main() and ending the loop";
        for (const auto &[key, text] : ProgramSteps)
            if (step == key)
                name = text;
        if (step != "before-chartPage")
            std::printf(" %s %.1f ms;", name, stats.median);
    }
    std::printf("\n");
    std::printf("The bare window's, %s (medians): the application object %.1f ms; the window, showing it and "
                "its first paint %.1f ms; starting the process up to main() and ending the loop %.1f ms;\n",
                label, r.bareApplication.median, r.bareWindow.median, r.bareMain.median);
}

// The main window, in this process, on the offscreen platform.
struct Window {
    ChartPage page;
    ChartWindow window{&page};
};

Stats measureMarking(Window &w, int presses)
{
    std::vector<double> us;
    us.reserve(size_t(presses));
    QRandomGenerator random(7);
    const auto &commands = chart::markCommands();
    QLineEdit *age = w.window.ageField();
    for (int i = 0; i < presses; ++i) {
        // Move to a random tooth, untimed, now and then.
        if (i % 8 == 0) {
            const int tooth = random.bounded(0, 24);
            auto *button = w.window.findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        const chart::MarkCommand &command = commands[random.bounded(int(commands.size()))];
        AutoSizeLabel *cell = w.window.toothCells()[chart::cellIndex(w.window.currentTooth(), command.row)];
        const QString before = cell->caption();
        age->setText(QString()); // so that a new text can be told from the old one
        QWidget *target = QApplication::focusWidget();
        const QKeyCombination key = w.window.findChild<QAction *>(markActionName(command))->shortcut()[0];
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        const double elapsed = clock.nsecsElapsed() / 1e3;
        if (cell->caption() == before || age->text().isEmpty()) {
            std::printf("  marking: the key %s did not act\n", qPrintable(QKeySequence(key).toString()));
            return {};
        }
        us.push_back(elapsed);
        // Let the repaint happen between presses, as it does between a person's presses.
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    return statsOf(us);
}

struct ChartFileResult {
    double firstSaveMs = 0, firstOpenMs = 0;
    Stats saveMs, openMs;
    qint64 bytes = 0;
};

// "Сохранить карту как…" and opening it again, through the window, of the chart as it
// stands (measurePage has filled every cell), the file dialog answered at once.
std::optional<ChartFileResult> measureChartFile(Window &w, int runs, const QString &workDir)
{
    const QString fileName = workDir + QStringLiteral("/full.zfchart");
    // Every run after the first replaces the file, so the question is answered "Да".
    SaveDialogHook::set([&](const QString &, const QString &) { return SaveName{fileName, 0}; });
    MessageBoxHook::set([](MessageBoxKind, const QString &, const QString &) { return true; });
    w.window.ageField()->setText(QStringLiteral("около 53,32"));
    const chart::ChartRecord full = w.window.currentChart();
    ChartFileResult result;
    std::vector<double> saveMs, openMs;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        w.window.saveChartAs();
        const double saved = msSince(clock);
        clock.start();
        const bool opened = w.window.openChartFile(fileName);
        const double read = msSince(clock);
        if (!opened || !(w.window.currentChart() == full)) {
            std::printf("  chart file: the saved chart did not open as it was\n");
            SaveDialogHook::set({});
            MessageBoxHook::set({});
            return std::nullopt;
        }
        if (run == 0) {
            result.firstSaveMs = saved;
            result.firstOpenMs = read;
        } else {
            saveMs.push_back(saved);
            openMs.push_back(read);
        }
    }
    SaveDialogHook::set({});
    MessageBoxHook::set({});
    result.saveMs = statsOf(saveMs);
    result.openMs = statsOf(openMs);
    result.bytes = QFileInfo(fileName).size();
    return result;
}

struct PageResult {
    double firstPrepareMs = 0, firstPdfMs = 0, firstPreviewMs = 0;
    Stats prepareMs, pdfMs, previewMs;
    qint64 pdfBytes = 0;
};

std::optional<PageResult> measurePage(Window &w, int runs, const QString &workDir)
{
    // A full chart: every tooth with a status, a filling and caries.
    const auto &commands = chart::markCommands();
    const auto rowCommand = [&commands](int row) -> const chart::MarkCommand & {
        return *std::find_if(commands.begin(), commands.end(), [row](const chart::MarkCommand &c) { return c.row == row; });
    };
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        auto *button = w.window.findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
        QTest::mouseClick(button, Qt::LeftButton);
        w.window.runMarkCommand(commands[size_t(tooth % 10)]);
        w.window.runMarkCommand(rowCommand(chart::FillingRow));
        w.window.runMarkCommand(rowCommand(chart::CariesRow));
    }

    PageResult result;
    std::vector<double> previewMs, prepareMs, pdfMs;
    // "Печать": from the press to the preview window showing the prepared page.
    QElapsedTimer clock;
    double shownAfter = -1;
    Report::PreviewHook::set([&](ReportPreview *preview) {
        shownAfter = msSince(clock);
        preview->close();
    });
    for (int run = 0; run <= runs; ++run) {
        shownAfter = -1;
        clock.start();
        w.window.openPrintPreview();
        if (shownAfter < 0) {
            std::printf("  page: the print command showed no preview\n");
            return std::nullopt;
        }
        (run == 0 ? result.firstPreviewMs : previewMs.emplace_back()) = shownAfter;
    }
    Report::PreviewHook::set({});

    const QString pdf = workDir + QStringLiteral("/page.pdf");
    for (int run = 0; run <= runs; ++run) {
        clock.start();
        const std::optional<printout::PreparedPage> page = w.page.prepare();
        const double prepared = msSince(clock);
        if (!page || page->items.isEmpty()) {
            std::printf("  page: nothing was prepared\n");
            return std::nullopt;
        }
        clock.start();
        const QString failure = printout::writePdf(pdf, {*page});
        const double written = msSince(clock);
        if (!failure.isEmpty()) {
            std::printf("  page: %s\n", qPrintable(failure));
            return std::nullopt;
        }
        if (run == 0) {
            result.firstPrepareMs = prepared;
            result.firstPdfMs = written;
        } else {
            prepareMs.push_back(prepared);
            pdfMs.push_back(written);
        }
    }
    result.pdfBytes = QFileInfo(pdf).size();
    result.prepareMs = statsOf(prepareMs);
    result.pdfMs = statsOf(pdfMs);
    result.previewMs = statsOf(previewMs);
    return result;
}

struct PreviewMemory {
    bench::Memory none, oneOpen, lastOpen, allClosed;
    int aliveOne = -1, aliveLast = -1, aliveAll = -1;
};

// Ten presses of "Печать", each from the wait of the preview before it, as a person
// prints the chart again while a preview is open, and each preview closed once the next
// one is up: never more than two open, but the previews' waits, one inside the other,
// end last in, first out, so none of them can end before the tenth. What is alive and
// the memory held, at each step.
std::optional<PreviewMemory> measurePreviews(Window &w)
{
    constexpr int Count = 10;
    PreviewMemory result;
    QList<QPointer<ReportPreview>> previews;
    // What the event loop has done by the time the person looks again.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    const Report::PreviewHook::Scoped hook([&](ReportPreview *preview) {
        previews.append(preview);
        const qsizetype shown = previews.size();
        if (shown == 1) {
            result.oneOpen = bench::memoryNow();
            result.aliveOne = ReportPreview::liveCount();
        }
        QTimer::singleShot(0, &w.window, [&, shown] {
            if (shown > 1 && previews[shown - 2])
                previews[shown - 2]->close();
            if (shown < Count) {
                w.window.openPrintPreview();
                return;
            }
            QTimer::singleShot(0, &w.window, [&] {
                settle();
                result.lastOpen = bench::memoryNow();
                result.aliveLast = ReportPreview::liveCount();
                if (previews.last())
                    previews.last()->close();
            });
        });
    });
    QCoreApplication::processEvents();
    result.none = bench::memoryNow();
    w.window.openPrintPreview();
    settle();
    result.allClosed = bench::memoryNow();
    result.aliveAll = ReportPreview::liveCount();
    if (previews.size() != Count || result.aliveLast < 0) {
        std::printf("  previews: %d of %d were shown\n", int(previews.size()), Count);
        return std::nullopt;
    }
    return result;
}

// The register, measured by quarnelis_bench_register: a child that fills a register and
// another that measures it, so that the memory the list takes is that of a process that
// did nothing before it.
struct RegisterResult {
    int charts = 0;
    double fillMs = 0, openMs = 0, firstListMs = 0;
    Stats listMs, loadMs, saveVersionMs, saveNewMs;
    Stats listCpuMs; // the processor time of the lists, the first among them
    double firstWindowMs = 0;
    Stats windowMs;  // the register window made, filled and shown, to its first paint
    Stats filterMs;  // a key pressed in its search field, to the table painted anew
    long windowKb = 0;   // resident memory the window with its list added
    long listKb = 0;     // resident memory the list added
    long listPeakKb = 0; // the most the process took while reading it, over what it had before
    qint64 fileBytes = -1;
};

// A register's goals, each against the median.
constexpr double WindowGoalMs = 300;     // the window opened and filled with the list
constexpr double FilterGoalMs = 50;      // a keystroke in its search field
constexpr double LoadGoalMs = 20;        // a chart opened from the list
constexpr double SaveVersionGoalMs = 30; // a version saved
constexpr double ListMemoryGoal = 1.5;   // the window with the list ÷ the window with none

Stats statsOfList(const QByteArray &text)
{
    std::vector<double> values;
    for (const QByteArray &value : text.split(','))
        if (!value.isEmpty())
            values.push_back(value.toDouble());
    return statsOf(values);
}

// The child's report "word key=value ...", or nothing and why.
std::optional<QMap<QByteArray, QByteArray>> runRegisterChild(const QStringList &arguments, QString *error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quarnelis_bench_register"), arguments);
    // Filling a hundred thousand charts takes some seconds, a server's some ten.
    if (!child.waitForFinished(20 * 60 * 1000)) {
        child.kill();
        child.waitForFinished();
        *error = QStringLiteral("quarnelis_bench_register %1 did not end").arg(arguments.join(u' '));
        return std::nullopt;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QByteArray report = lines.value(lines.size() - 1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || report.startsWith("failed")) {
        *error = QStringLiteral("quarnelis_bench_register %1: %2 %3")
                     .arg(arguments.value(0), QString::fromUtf8(report),
                          QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    QMap<QByteArray, QByteArray> values;
    for (const QByteArray &word : report.split(' ')) {
        const int equals = word.indexOf('=');
        if (equals > 0)
            values.insert(word.left(equals), word.mid(equals + 1));
    }
    return values;
}

// Fills a register with `charts` charts and measures it; `where` names it for the child.
std::optional<RegisterResult> measureRegister(const QStringList &where, int charts, int runs, const QString &sqliteFile,
                                              QString *error)
{
    QElapsedTimer clock;
    clock.start();
    if (!runRegisterChild(QStringList{QStringLiteral("fill"), QString::number(charts)} + where, error))
        return std::nullopt;
    RegisterResult result;
    result.fillMs = msSince(clock);
    if (!sqliteFile.isEmpty())
        result.fileBytes = QFileInfo(sqliteFile).size();
    const auto values = runRegisterChild(QStringList{QStringLiteral("measure"), QString::number(runs)} + where, error);
    if (!values)
        return std::nullopt;
    result.charts = values->value("charts").toInt();
    if (result.charts != charts) {
        *error = QStringLiteral("the list of a register of %1 charts held %2").arg(charts).arg(result.charts);
        return std::nullopt;
    }
    result.openMs = values->value("open").toDouble();
    result.firstListMs = values->value("list-first").toDouble();
    result.listMs = statsOfList(values->value("list"));
    result.listCpuMs = statsOfList(values->value("list-cpu"));
    result.loadMs = statsOfList(values->value("load"));
    result.saveVersionMs = statsOfList(values->value("save-version"));
    result.saveNewMs = statsOfList(values->value("save-new"));
    result.firstWindowMs = values->value("window-first").toDouble();
    result.windowMs = statsOfList(values->value("window"));
    result.filterMs = statsOfList(values->value("filter"));
    result.windowKb = values->value("rss-window").toLong() - values->value("rss-before-window").toLong();
    result.listKb = values->value("rss-list").toLong() - values->value("rss-before").toLong();
    result.listPeakKb = values->value("peak-list").toLong() - values->value("rss-before").toLong();
    return result;
}

struct EngineResult {
    const char *label;
    RegisterResult empty, full;
};

// The rows of one engine, side by side with none and with all the charts; says whether
// every goal is met. `windowKb`: the program's memory at its first paint, against which
// the list's memory is weighed until the window's own list is measured.
bool printRegister(const EngineResult &r, double windowKb)
{
    bool allMet = true;
    const auto verdict = [&allMet](bool met) {
        allMet = allMet && met;
        return met ? "met" : "MISSED";
    };
    const char *label = r.label;
    std::printf("| opening the register (`open`) | %s | %.1f ms | %.1f ms | | |\n", label, r.empty.openMs, r.full.openMs);
    std::printf("| the list (`listCharts`): median, first | %s | %.1f ms, %.1f ms | %.1f ms, %.1f ms | | |\n", label,
                r.empty.listMs.median, r.empty.firstListMs, r.full.listMs.median, r.full.firstListMs);
    std::printf("| the register window opened and filled: median, first | %s | %.1f ms, %.1f ms | %.1f ms, %.1f ms | "
                "<= %.0f ms | %s |\n",
                label, r.empty.windowMs.median, r.empty.firstWindowMs, r.full.windowMs.median, r.full.firstWindowMs,
                WindowGoalMs, verdict(std::max(r.empty.windowMs.median, r.full.windowMs.median) <= WindowGoalMs));
    std::printf("| a keystroke in the window's search: median, the most | %s | %.1f ms, %.1f ms | %.1f ms, %.1f ms | "
                "<= %.0f ms | %s |\n",
                label, r.empty.filterMs.median, r.empty.filterMs.max, r.full.filterMs.median, r.full.filterMs.max,
                FilterGoalMs, verdict(std::max(r.empty.filterMs.median, r.full.filterMs.median) <= FilterGoalMs));
    std::printf("| the list's processor time: median, the most | %s | %.1f ms, %.1f ms | %.1f ms, %.1f ms | | |\n", label,
                r.empty.listCpuMs.median, r.empty.listCpuMs.max, r.full.listCpuMs.median, r.full.listCpuMs.max);
    std::printf("| opening a chart (`loadChart`): median, 99th percentile | %s | %.2f ms, %.2f ms | %.2f ms, %.2f ms | "
                "<= %.0f ms | %s |\n",
                label, r.empty.loadMs.median, r.empty.loadMs.p99, r.full.loadMs.median, r.full.loadMs.p99, LoadGoalMs,
                verdict(std::max(r.empty.loadMs.median, r.full.loadMs.median) <= LoadGoalMs));
    std::printf("| saving a version (`saveVersion`): median, 99th percentile | %s | %.2f ms, %.2f ms | %.2f ms, %.2f ms "
                "| <= %.0f ms | %s |\n",
                label, r.empty.saveVersionMs.median, r.empty.saveVersionMs.p99, r.full.saveVersionMs.median,
                r.full.saveVersionMs.p99, SaveVersionGoalMs,
                verdict(std::max(r.empty.saveVersionMs.median, r.full.saveVersionMs.median) <= SaveVersionGoalMs));
    std::printf("| saving a new chart (`saveNewChart`): median, 99th percentile | %s | %.2f ms, %.2f ms | %.2f ms, "
                "%.2f ms | | |\n",
                label, r.empty.saveNewMs.median, r.empty.saveNewMs.p99, r.full.saveNewMs.median, r.full.saveNewMs.p99);
    std::printf("| memory the list holds (resident growth; peak while read) | %s | %.1f MB; %.1f MB | %.1f MB, %.0f bytes "
                "a chart; %.1f MB | | |\n",
                label, r.empty.listKb / 1024.0, r.empty.listPeakKb / 1024.0, r.full.listKb / 1024.0,
                r.full.listKb * 1024.0 / std::max(1, r.full.charts), r.full.listPeakKb / 1024.0);
    // The program with its register window open: its memory at its first paint with the
    // window's (and the window's list's) on top.
    const double ratio = (windowKb + double(r.full.windowKb)) / (windowKb + double(std::max(0L, r.empty.windowKb)));
    std::printf("| memory of the register window with its list (resident growth) | %s | %.1f MB | %.1f MB | "
                "program with the window <= %.1fx with an empty one: %.2fx | %s |\n",
                label, r.empty.windowKb / 1024.0, r.full.windowKb / 1024.0, ListMemoryGoal, ratio,
                verdict(ratio <= ListMemoryGoal));
    return allMet;
}

// Every register row: SQLite, and PostgreSQL when a cluster is given. The program's
// memory at its first paint (offscreen) is what the window's is weighed against.
bool runRegister(int runs, int charts, const QString &workDir, const QString &postgresCluster,
                 const QString &postgresSkipped, double windowKb)
{
    std::vector<EngineResult> engines;
    bool allMet = true;
    QString error;
    const auto measureBoth = [&](const char *label, const std::function<QStringList(int)> &where,
                                 const std::function<QString(int)> &file) {
        EngineResult engine{label, {}, {}};
        const auto empty = measureRegister(where(0), 0, runs, file(0), &error);
        const auto full = empty ? measureRegister(where(charts), charts, runs, file(charts), &error) : std::nullopt;
        if (!full) {
            std::printf("  register, %s: FAILED, %s\n", label, qPrintable(error));
            allMet = false;
            return;
        }
        engine.empty = *empty;
        engine.full = *full;
        engines.push_back(engine);
    };
    const auto sqliteFile = [&workDir](int count) { return workDir + QStringLiteral("/register-%1.sqlite").arg(count); };
    measureBoth("SQLite", [&](int count) { return QStringList{QStringLiteral("--sqlite"), sqliteFile(count)}; },
                sqliteFile);
    if (!postgresCluster.isEmpty())
        measureBoth(
            "PostgreSQL",
            [&](int count) {
                return QStringList{QStringLiteral("--postgres"), postgresCluster + QStringLiteral("/cluster.env"),
                                   QStringLiteral("quarnelis_bench_%1").arg(count)};
            },
            [](int) { return QString(); });

    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().split(' ').value(0) : QByteArray("unknown");
    std::printf("\n| register | engine | empty | %d charts | goal | |\n|---|---|---:|---:|---|---|\n", charts);
    for (const EngineResult &engine : engines)
        allMet = printRegister(engine, windowKb) && allMet;
    if (postgresCluster.isEmpty())
        std::printf("| the register on PostgreSQL | not measured: %s | | | | |\n",
                    postgresSkipped.isEmpty() ? "no cluster given (--postgres)" : qPrintable(postgresSkipped));
    std::printf("\nRegister: each time the median of %d lists, %d register windows opened (offscreen), 14 keys "
                "pressed in the window's search (\"12-3\" and \"сём\" typed and taken back), %d charts opened and %d "
                "versions saved (of charts picked at random), and %d new charts; the memory measured in a process of "
                "its own.",
                runs, runs, runs * 10, runs * 3, runs);
    for (const EngineResult &engine : engines) {
        std::printf(" %s: %d charts made in %.1f s", engine.label, charts, engine.full.fillMs / 1000);
        if (engine.full.fileBytes >= 0)
            std::printf(", a file of %.1f MB", engine.full.fileBytes / 1048576.0);
        std::printf(".");
    }
    std::printf(" The program's memory with the window is estimated as its memory at its first paint (%.1f MB) "
                "with the window's on top. Load average when the register's rows were done: %s.\n",
                windowKb / 1024, load.constData());
    return allMet;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 10;
    int charts = 100000;
    QString display, wineChildren, winePrefix, wineSkipped, postgresCluster, postgresSkipped;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (arg == "--display" && i + 1 < argc)
            display = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--wine" && i + 2 < argc) {
            wineChildren = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
            winePrefix = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        } else if (arg == "--wine-skipped" && i + 1 < argc) {
            wineSkipped = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--charts" && i + 1 < argc) {
            charts = std::max(1, atoi(argv[++i]));
        } else if (arg == "--postgres" && i + 1 < argc) {
            postgresCluster = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        } else if (arg == "--postgres-skipped" && i + 1 < argc) {
            postgresSkipped = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--display :N [--wine CHILDREN-DIR WINEPREFIX | --wine-skipped WHY]]\n"
                         "       [--charts N] [--postgres CLUSTER-DIR | --postgres-skipped WHY]\n",
                         argv[0]);
            return 2;
        }
    }
    // This process measures in-process work on the offscreen platform; the start-up
    // children get their platform each.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says so at every window it shows; nothing to learn from here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s%s\n", type >= QtWarningMsg ? "warning: " : "", qPrintable(message));
    });
    qputenv("XDG_CONFIG_DIRS", "/nonexistent-quarnelis-bench");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());

    std::printf("Machine: %s, %d cores (nproc %d), %s; Qt %s (built against %s); %s build\n",
                qPrintable(bench::cpuModel()), QThread::idealThreadCount(), QThread::idealThreadCount(),
                qPrintable(QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion()),
                qVersion(), QT_VERSION_STR,
#ifdef NDEBUG
                "optimised"
#else
                "UNOPTIMISED (debug)"
#endif
    );
    std::printf("Start-up: median of %d starts of each after one unmeasured start, alternating.\n\n", runs);

    const QString here = QCoreApplication::applicationDirPath();
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    std::vector<Platform> platforms;
    Platform offscreen{"offscreen", here, {}, {}, inherited};
    offscreen.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    platforms.push_back(offscreen);
    if (!display.isEmpty()) {
        Platform x11{"Xvfb", here, {}, {}, inherited};
        x11.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        x11.environment.insert(QStringLiteral("DISPLAY"), display);
        platforms.push_back(x11);
    }
    if (!wineChildren.isEmpty() && !display.isEmpty()) {
        // A prefix of the benchmark's own; no prompts for Mono or Gecko, which would
        // otherwise be offered the first time; the locale of the experts' PCs.
        Platform wine{"Wine", wineChildren, QStringLiteral(".exe"), QStringLiteral("wine"), inherited};
        wine.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        wine.environment.insert(QStringLiteral("DISPLAY"), display);
        wine.environment.insert(QStringLiteral("WINEPREFIX"), winePrefix);
        wine.environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        wine.environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        wine.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        platforms.push_back(wine);
    }

    bool allMet = true;
    std::vector<std::pair<const char *, StartupResult>> startups;
    std::printf("| measure | bare Qt window | reference window | program | program / reference | goal | |\n"
                "|---|---:|---:|---:|---:|---|---|\n");
    for (const Platform &platform : platforms) {
        const auto result = measureStartup(platform, runs);
        allMet = result && printStartup(platform.label, *result) && allMet;
        if (result)
            startups.emplace_back(platform.label, *result);
    }
    if (display.isEmpty())
        std::printf("| start-up under X11 and Wine | not measured: no --display given | | | | | |\n");
    else if (wineChildren.isEmpty())
        std::printf("| start-up under Wine | not measured: %s | | | | | |\n",
                    wineSkipped.isEmpty() ? "no Windows build of the children given (--wine)" : qPrintable(wineSkipped));
    std::printf("\n");
    for (const auto &[label, result] : startups)
        printComparison(label, result);
    for (const auto &[label, result] : startups)
        printSteps(label, result);
    std::printf("\n");

    QTemporaryDir work;
    Window w;
    w.window.show();
    w.window.activateWindow();
    if (!QTest::qWaitForWindowActive(&w.window)) {
        std::printf("the main window did not become active\n");
        return 1;
    }
    const Stats marking = measureMarking(w, 20000);
    std::printf("| measure | median | 99th percentile | max | first | goal | |\n|---|---:|---:|---:|---:|---|---|\n");
    if (marking.count) {
        std::printf("| marking command, key press to new age text | %.1f us | %.1f us | %.1f us | | well under 1 ms | %s |\n",
                    marking.median, marking.p99, marking.max, marking.p99 < 250 ? "met" : "MISSED");
        allMet = allMet && marking.p99 < 250;
    } else {
        allMet = false;
    }

    const auto page = measurePage(w, runs, work.path());
    if (page) {
        auto row = [&](const char *what, const Stats &s, double first) {
            const bool met = s.median < 100 && first < 100;
            allMet = allMet && met;
            std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | < 100 ms | %s |\n", what, s.median, s.p99, s.max,
                        first, met ? "met" : "MISSED");
        };
        row("preparing the page", page->prepareMs, page->firstPrepareMs);
        row("saving the page as PDF", page->pdfMs, page->firstPdfMs);
        row("\"Печать\" to the preview showing the page", page->previewMs, page->firstPreviewMs);
        std::printf("\nPDF of a full chart: %lld bytes. Marking: %d presses.\n", static_cast<long long>(page->pdfBytes),
                    marking.count);
    } else {
        allMet = false;
    }

    if (const auto previews = measurePreviews(w)) {
        // A closed preview is freed when it closes: with the tenth open, the nine closed
        // before it hold nothing.
        const bool met = previews->aliveLast == 1 && previews->aliveAll == 0;
        allMet = allMet && met;
        const auto mb = [](const bench::Memory &m) { return m.currentKb / 1024.0; };
        std::printf("\n| ten previews, each closed once the next is up | no preview | the first open | "
                    "the tenth open, nine closed | all closed | goal | |\n|---|---:|---:|---:|---:|---|---|\n");
        std::printf("| preview windows alive | 0 | %d | %d | %d | 1, then 0 | %s |\n", previews->aliveOne,
                    previews->aliveLast, previews->aliveAll, met ? "met" : "MISSED");
        std::printf("| memory (resident) | %.1f MB | %.1f MB | %.1f MB | %.1f MB | | |\n", mb(previews->none),
                    mb(previews->oneOpen), mb(previews->lastOpen), mb(previews->allClosed));
    } else {
        allMet = false;
    }

    if (const auto file = measureChartFile(w, runs, work.path())) {
        auto row = [&](const char *what, const Stats &s, double first) {
            const bool met = s.median < 100 && first < 100;
            allMet = allMet && met;
            std::printf("| %s | %.2f ms | %.2f ms | %.2f ms | %.2f ms | < 100 ms | %s |\n", what, s.median, s.p99, s.max,
                        first, met ? "met" : "MISSED");
        };
        std::printf("\n| measure | median | 99th percentile | max | first | goal | |\n|---|---:|---:|---:|---:|---|---|\n");
        row("saving a full chart (\"Сохранить карту как…\")", file->saveMs, file->firstSaveMs);
        row("opening a full chart", file->openMs, file->firstOpenMs);
        std::printf("\nChart file of a full chart: %lld bytes.\n", static_cast<long long>(file->bytes));
    } else {
        allMet = false;
    }
    allMet = runRegister(runs, charts, work.path(), postgresCluster, postgresSkipped,
                         startups.empty() ? 0 : startups.front().second.programKb.median)
        && allMet;

    std::printf("\n%s%s\n", allMet ? "All goals met." : "Some goals MISSED (see the rows marked so).",
                platforms.size() < 3 ? " Start-up was not measured on every platform (see above)." : "");
    return allMet ? 0 : 1;
}
