// The program's own start-up, as its entry point does it: the library search made safe,
// the application object, the three long-lived objects in their order, the main window
// shown maximised, the loop. The only additions are the report of the first paint and
// the time each step took.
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
    return app.exec();
}
