// The yardstick for start-up: a bare main window, shown maximised like the program's.
#include <QApplication>
#include <QMainWindow>

#include "startup_common.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    bench::FirstPaint watch(&window);
    window.showMaximized();
    return app.exec();
}
