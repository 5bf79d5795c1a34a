// Speed and memory of the program against a bare Qt main window, in one run:
// start-up to the first painted main window (offscreen and, given a display, under X11),
// peak memory at that moment, a marking command from key press to the new age text,
// and the printed page: preparing it, showing it in the preview, saving it as PDF.
//
//   quarnelis_bench [--runs N] [--display :N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <map>
#include <cstdio>
#include <optional>
#include <vector>

#include "autosizelabel.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "focusbutton.h"
#include "markcommands.h"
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

QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown");
}

struct StartupRun {
    double ms = 0;
    long peakKb = 0;
    QMap<QByteArray, double> steps; // ms since the child's main(), where it tells them
};

// One start of a child up to its first painted window, timed from here.
std::optional<StartupRun> startOnce(const QString &program, const QProcessEnvironment &environment,
                                    QString *error)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {});
    QByteArray output;
    while (!output.contains('\n')) {
        if (!child.waitForReadyRead(30000)) {
            child.kill();
            child.waitForFinished();
            *error = QStringLiteral("%1 did not report a painted window: %2")
                         .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
            return std::nullopt;
        }
        output += child.readAllStandardOutput();
    }
    const double ms = msSince(clock);
    if (!child.waitForFinished(30000))
        child.kill();
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.size() < 3 || words[0] != "painted") {
        *error = QStringLiteral("unexpected report: ") + QString::fromUtf8(output);
        return std::nullopt;
    }
    StartupRun run{ms, words[2].toLong(), {}};
    for (const QByteArray &word : words.mid(4)) {
        const int equals = word.indexOf('=');
        if (equals > 0)
            run.steps.insert(word.left(equals), word.mid(equals + 1).toDouble());
    }
    return run;
}

struct StartupResult {
    Stats bareMs, programMs;
    Stats bareKb, programKb;
    Stats controlsMs, controlsKb; // the reference window with the controls and fonts the design needs
    std::vector<std::pair<QByteArray, Stats>> programSteps; // each step's own time
    Stats bareApplication, bareWindow, bareMain;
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

std::optional<StartupResult> measureStartup(const QString &platform, const QString &display, int runs)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString bare = dir + QStringLiteral("/quarnelis_bench_bare");
    const QString program = dir + QStringLiteral("/quarnelis_bench_program");
    const QString controls = dir + QStringLiteral("/quarnelis_bench_controls");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);

    std::vector<double> bareMs, programMs, bareKb, programKb, controlsMs, controlsKb;
    std::map<QByteArray, std::vector<double>> steps;
    std::vector<double> bareApplication, bareWindow, bareMain;
    QString error;
    // One unmeasured start of each first: it fills the font cache and the page cache.
    for (int run = -1; run < runs; ++run) {
        const auto b = startOnce(bare, environment, &error);
        const auto p = startOnce(program, environment, &error);
        const auto c = startOnce(controls, environment, &error);
        if (!b || !p || !c) {
            std::printf("  start-up on %s: FAILED, %s\n", qPrintable(platform), qPrintable(error));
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
        double previous = 0;
        for (const auto &[step, name] : ProgramSteps) {
            const double at = p->steps.value(step, previous);
            steps[step].push_back(at - previous);
            previous = at;
        }
        steps["main"].push_back(p->ms - previous);
        const double application = b->steps.value("application");
        const double painted = b->steps.value("painted", application);
        bareApplication.push_back(application);
        bareWindow.push_back(painted - application);
        bareMain.push_back(b->ms - painted);
    }
    StartupResult result{statsOf(bareMs),     statsOf(programMs),  statsOf(bareKb), statsOf(programKb),
                         statsOf(controlsMs), statsOf(controlsKb), {},              {},
                         {},                  {}};
    for (const auto &[step, name] : ProgramSteps)
        result.programSteps.emplace_back(step, statsOf(steps[step]));
    result.programSteps.emplace_back("main", statsOf(steps["main"]));
    result.bareApplication = statsOf(bareApplication);
    result.bareWindow = statsOf(bareWindow);
    result.bareMain = statsOf(bareMain);
    return result;
}

// Prints the two start-up rows and says whether both goals are met.
bool printStartup(const char *label, const StartupResult &r)
{
    constexpr double TimeGoal = 1.25;
    constexpr double MemoryGoal = 1.3;
    const double timeRatio = r.programMs.median / r.bareMs.median;
    const double memoryRatio = r.programKb.median / r.bareKb.median;
    std::printf("| start-up to first paint, %-9s | %8.1f ms | %8.1f ms | %5.2fx | <= 1.25x | %s |\n", label,
                r.bareMs.median, r.programMs.median, timeRatio, timeRatio <= TimeGoal ? "met" : "MISSED");
    std::printf("| peak memory (VmHWM), %-13s | %8.1f MB | %8.1f MB | %5.2fx | <= 1.3x  | %s |\n", label,
                r.bareKb.median / 1024, r.programKb.median / 1024, memoryRatio,
                memoryRatio <= MemoryGoal ? "met" : "MISSED");
    return timeRatio <= TimeGoal && memoryRatio <= MemoryGoal;
}

// Not a goal: how far a window with only the controls and fonts the design needs already
// is from the bare one, next to the program's own distance.
void printReference(const char *label, const StartupResult &r)
{
    std::printf("Reference, %s: a bare window with only the controls and fonts the design needs (menu bar, "
                "editable combo box, line edit, seven labels) %.1f ms, %.1f MB (%.2fx, %.2fx the bare window); "
                "the program %.2fx, %.2fx that reference.\n",
                label, r.controlsMs.median, r.controlsKb.median / 1024, r.controlsMs.median / r.bareMs.median,
                r.controlsKb.median / r.bareKb.median, r.programMs.median / r.controlsMs.median,
                r.programKb.median / r.controlsKb.median);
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
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(target, Qt::Key(command.key));
        const double elapsed = clock.nsecsElapsed() / 1e3;
        if (cell->caption() == before || age->text().isEmpty()) {
            std::printf("  marking: the key %s did not act\n", qPrintable(QKeySequence(command.key).toString()));
            return {};
        }
        us.push_back(elapsed);
        // Let the repaint happen between presses, as it does between a person's presses.
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    return statsOf(us);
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
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        auto *button = w.window.findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
        QTest::mouseClick(button, Qt::LeftButton);
        w.window.runMarkCommand(commands[size_t(tooth % 10)]);
        w.window.runMarkCommand(commands[10]);
        w.window.runMarkCommand(commands[11]);
    }

    PageResult result;
    std::vector<double> previewMs, prepareMs, pdfMs;
    // "Печать": from the press to the preview window showing the prepared page.
    QElapsedTimer clock;
    double shownAfter = -1;
    Report::setPreviewHook([&](ReportPreview *preview) {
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
    Report::setPreviewHook({});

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

} // namespace

int main(int argc, char **argv)
{
    int runs = 10;
    QString display;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (arg == "--display" && i + 1 < argc)
            display = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--display :N]\n", argv[0]);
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
                qPrintable(cpuModel()), QThread::idealThreadCount(), QThread::idealThreadCount(),
                qPrintable(QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion()),
                qVersion(), QT_VERSION_STR,
#ifdef NDEBUG
                "optimised"
#else
                "UNOPTIMISED (debug)"
#endif
    );
    std::printf("Start-up: median of %d starts of each after one unmeasured start, alternating.\n\n", runs);

    bool allMet = true;
    std::printf("| measure | bare Qt window | program | ratio | goal | |\n|---|---:|---:|---:|---|---|\n");
    const auto offscreen = measureStartup(QStringLiteral("offscreen"), QString(), runs);
    allMet = offscreen && printStartup("offscreen", *offscreen) && allMet;
    std::optional<StartupResult> x11;
    if (!display.isEmpty()) {
        x11 = measureStartup(QStringLiteral("xcb"), display, runs);
        allMet = x11 && printStartup("Xvfb", *x11) && allMet;
    } else {
        std::printf("| start-up under X11 | not measured: no --display given | | | | |\n");
    }
    std::printf("\n");
    if (offscreen)
        printReference("offscreen", *offscreen);
    if (x11)
        printReference("Xvfb", *x11);
    if (offscreen)
        printSteps("offscreen", *offscreen);
    if (x11)
        printSteps("Xvfb", *x11);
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
    std::printf("\n%s\n", allMet ? "All goals met." : "Some goals MISSED (see the rows marked so).");
    return allMet ? 0 : 1;
}
