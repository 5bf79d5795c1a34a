// The program's own start-up, as its entry point does it: the library search made safe,
// the application object, the three long-lived objects in their order, the main window
// shown maximised, the loop. The only additions are the report of the first paint, the
// time each step took and, once the loop has ended, which of the register's libraries
// the process holds (none: the register is loaded when it is first used).
#include "application.h"
#include "chartwindow.h"
#include "startup.h"

#include "startup_common.h"

int main(int argc, char **argv)
{
    restrictLibrarySearch();
    bench::Steps steps;
    Application app(argc, argv);
    steps.mark("application");
    CreationHook::set([&](const char *objectName) { steps.mark(QByteArray("before-").append(objectName).constData()); });
    Program program;
    steps.mark("created");
    bench::FirstPaint watch(program.window.get(), [&] { return steps.painted(); });
    program.window->showMaximized();
    steps.mark("shown");
    const int code = app.exec();
    // After the report, so that looking costs the start-up nothing.
    if (const QByteArray libraries = bench::registerLibraries(); !libraries.isEmpty())
        std::printf("%s\n", libraries.constData());
    return code;
}
