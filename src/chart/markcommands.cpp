#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", 0, "A1", u"A - норм. зуб", Qt::Key_F1, "ButtonA", u"F1 - A"},
        {"wearB", u"B", 0, "B1", u"B - норм. зуб", Qt::Key_F2, "ButtonB", u"F2 - B"},
        {"wearC", u"C", 0, "C1", u"C - норм. зуб", Qt::Key_F3, "ButtonC", u"F3 - C"},
        {"chip", u"Ск", 0, "N9", u"Скол", Qt::Key_F4, "SpeedButton1", u"F4 - Скол "},
        {"greyCrown", u"K\u0441", 0, "N2", u"Коронка серая", Qt::Key_F5, "ButtonK", u"F5-Корон.сер."},
        {"yellowCrown", u"Кж", 0, "N10", u"Коронка желтая", Qt::Key_F6, "SpeedButton2", u"F6-Корон.желт."},
        {"facet", u"Ф", 0, "N3", u"Фасетка", Qt::Key_F7, "SpeedButton5", u"F7 - Фасетка"},
        {"plastic", u"Пл", 0, "N4", u"Пластмасс.", Qt::Key_F8, "SpeedButton6", u"F8 - Пластм."},
        {"root", u"Кр", 0, "N5", u"Корень", Qt::Key_F9, "SpeedButton8", u"F9 - Корень"},
        {"absent", u"О", 0, "N6", u"Отсутсвует", Qt::Key_F10, "SpeedButton7", u"F10-Отсутсв"},
        {"filling", u"Пб", 1, "N7", u"Пломба", Qt::Key_F11, "SpeedButton9", u"F11 -Пломба"},
        {"caries", u"К", 2, "N8", u"Кариес", Qt::Key_F12, "SpeedButton10", u"F12 - Кариес"},
        {"removed", u"Оу", 0, "N11", u"Отсутсвует-удален", Qt::Key_Insert, "SpeedButton3", u"Ins-Оу"},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
