// The whole program, quitting while previews wait: closing the main window from inside
// an open preview must end every waiting print command, delete every preview window and
// end the program by the way out its main window's closing takes, with no error on the
// way and no window left. It runs the real start-up, so it has a main of its own.

#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "application.h"
#include "chartrecovery.h"
#include "chartwindow.h"
#include "messagebox.h"
#include "report.h"
#include "reportpreview.h"

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++failures;
}

ChartWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ChartWindow *>(widget))
            return window;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    // The program's copies of charts go to a folder of this test's own.
    const QTemporaryDir recoveryDir;
    const RecoveryFolderHook::Scoped recoveryFolder([&recoveryDir] { return recoveryDir.path(); });

    // runProgram() returns 0 whichever way it ends; a failure on the way shows in the
    // error box instead, and a loop ended otherwise than by the main window closing
    // (or not at all) shows in what was seen on the way.
    QStringList boxes;
    const MessageBoxHook::Scoped errorBoxes([&boxes](MessageBoxKind, const QString &, const QString &text) {
        boxes << text;
        return true;
    });
    bool mainWindowClosed = false;

    // Two presses of "Печать", the second from inside the first preview; the second
    // preview closes the main window, as a user would by Alt+X, while both wait.
    int shown = 0;
    QStringList returns;
    const Report::PreviewHook::Scoped previewHook([&](ReportPreview *) {
        ++shown;
        ChartWindow *window = mainWindow();
        if (!window)
            return;
        if (shown == 1) {
            window->findChild<QToolButton *>(QStringLiteral("printToolButton"))->click();
            returns << QStringLiteral("second press returned");
        } else {
            window->close();
        }
    });
    QTimer::singleShot(0, &app, [&] {
        ChartWindow *window = mainWindow();
        check(window != nullptr, "the main window is up");
        if (!window) {
            QCoreApplication::quit();
            return;
        }
        QObject::connect(window, &ChartWindow::closed, window, [&mainWindowClosed] { mainWindowClosed = true; });
        window->findChild<QToolButton *>(QStringLiteral("printToolButton"))->click();
        returns << QStringLiteral("first press returned");
        check(ReportPreview::liveCount() == 0, "no preview window is left once the presses have returned");
    });
    // Should the loops not end, the test fails by itself instead of hanging.
    QTimer::singleShot(60000, &app, [] {
        std::printf("FAIL: the program did not end\n");
        std::fflush(stdout);
        std::_Exit(2);
    });

    runProgram(app);
    check(mainWindowClosed, "the main window closed, which is what ends the program");
    check(boxes.isEmpty(), "no error box was shown");
    for (const QString &text : std::as_const(boxes))
        std::printf("  the box said: %s\n", qPrintable(text));
    check(shown == 2, "both previews were shown");
    check(returns == QStringList({QStringLiteral("second press returned"), QStringLiteral("first press returned")}),
          "the presses return last in, first out");
    check(ReportPreview::liveCount() == 0, "every preview window is deleted");
    const QWidgetList left = QApplication::topLevelWidgets();
    check(left.isEmpty(), "no window is left: the main window and the About box are freed");
    for (const QWidget *widget : left)
        std::printf("  left: %s %s\n", widget->metaObject()->className(), qPrintable(widget->objectName()));
    return failures == 0 ? 0 : 1;
}
