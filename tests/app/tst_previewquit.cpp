// The whole program, quitting while previews wait: closing the main window from inside
// an open preview must end every waiting print command, delete every preview window and
// make the program return 0. It runs the real start-up, so it has a main of its own.

#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "chartwindow.h"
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

    // Two presses of "Печать", the second from inside the first preview; the second
    // preview closes the main window, as a user would by Alt+X, while both wait.
    int shown = 0;
    QStringList returns;
    Report::PreviewHook::set([&](ReportPreview *) {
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

    const int code = runProgram(app);
    check(code == 0, "the program returns 0");
    check(shown == 2, "both previews were shown");
    check(returns == QStringList({QStringLiteral("second press returned"), QStringLiteral("first press returned")}),
          "the presses return last in, first out");
    check(ReportPreview::liveCount() == 0, "every preview window is deleted");
    Report::PreviewHook::set({});
    return failures == 0 ? 0 : 1;
}
