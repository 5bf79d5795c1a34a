// The program's own start-up, as its entry point does it: the application object, the
// three long-lived objects in their order, the main window shown maximised, the loop.
// The only additions are the report of the first paint and the time each step took.
#include "application.h"
#include "logomain.h"

#include "startup_common.h"

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray steps;
    auto mark = [&](const char *step) { steps += QByteArray(step) + '=' + QByteArray::number(clock.nsecsElapsed() / 1e6, 'f', 2) + ' '; };

    TApplication app(argc, argv);
    mark("application");
    setCreationHook([&](const char *objectName) { mark(QByteArray("before-") .append(objectName).constData()); });
    Program program;
    mark("created");
    bench::FirstPaint watch(program.FormTooth.get(), [&] {
        mark("painted");
        return steps;
    });
    program.FormTooth->showMaximized();
    mark("shown");
    return app.exec();
}
