// The yardstick for start-up: a bare main window, shown maximised like the program's,
// timed at the same steps.
#include <QApplication>
#include <QMainWindow>

#include "startup_common.h"

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray steps;
    auto mark = [&](const char *step) {
        steps += QByteArray(step) + '=' + QByteArray::number(clock.nsecsElapsed() / 1e6, 'f', 2) + ' ';
    };

    QApplication app(argc, argv);
    mark("application");
    QMainWindow window;
    bench::FirstPaint watch(&window, [&] {
        mark("painted");
        return steps;
    });
    window.showMaximized();
    return app.exec();
}
