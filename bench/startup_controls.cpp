// A reference, not the yardstick: the bare main window plus only the kinds of Qt controls
// and fonts the program's window cannot do without (a menu bar with a menu, an editable
// combo box, a line edit, and one Russian label in each of the seven fonts and sizes the
// window shows), built straight from Qt with no pictures and none of the program's code.
// The distance from the bare window to this one is Qt's own first-use price for those
// controls and fonts: the font database, each font opened, the style's icons.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

#include "startup_common.h"

int main(int argc, char **argv)
{
    bench::Steps steps;
    QApplication app(argc, argv);
    steps.mark("application");
    QMainWindow window;
    QFont windowFont(QStringLiteral("DejaVu Sans"));
    windowFont.setPixelSize(13);
    window.setFont(windowFont);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Файл"));
    menu->addAction(QStringLiteral("Выход"));
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);
    auto *experts = new QComboBox(central);
    experts->setEditable(true);
    experts->addItems({QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П.")});
    experts->move(10, 400);
    auto *age = new QLineEdit(QStringLiteral("39,48"), central);
    age->move(200, 400);

    struct Face {
        const char *family;
        int pixelSize;
        bool bold;
    };
    constexpr Face faces[] = {{"DejaVu Sans", 13, false},      {"DejaVu Sans", 16, true},      {"DejaVu Sans", 19, true},
                              {"Liberation Serif", 16, true}, {"Liberation Serif", 19, true}, {"Liberation Serif", 27, true},
                              {"Liberation Sans", 19, true}};
    int y = 10;
    for (const Face &face : faces) {
        auto *label = new QLabel(QStringLiteral("ЛЕВАЯ СТОРОНА 12 ПКС"), central);
        QFont font(QLatin1StringView(face.family));
        font.setPixelSize(face.pixelSize);
        font.setBold(face.bold);
        label->setFont(font);
        label->move(10, y);
        y += 40;
    }
    bench::FirstPaint watch(&window, [&] { return steps.painted(); });
    window.showMaximized();
    return app.exec();
}
