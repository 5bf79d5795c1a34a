// The yardstick for start-up: a bare main window, shown maximised like the program's,
// timed at the same steps.
#include <QApplication>
#include <QMainWindow>

#include "startup_common.h"

int main(int argc, char **argv)
{
    bench::Steps steps;
    QApplication app(argc, argv);
    steps.mark("application");
    QMainWindow window;
    bench::FirstPaint watch(&window, [&] { return steps.painted(); });
    window.showMaximized();
    return app.exec();
}
