#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", 0, "actionWearA", u"A - норм. зуб", Qt::Key_F1, "wearAButton", u"F1 - A"},
        {"wearB", u"B", 0, "actionWearB", u"B - норм. зуб", Qt::Key_F2, "wearBButton", u"F2 - B"},
        {"wearC", u"C", 0, "actionWearC", u"C - норм. зуб", Qt::Key_F3, "wearCButton", u"F3 - C"},
        {"chip", u"Ск", 0, "actionChip", u"Скол", Qt::Key_F4, "chipButton", u"F4 - Скол "},
        {"greyCrown", u"K\u0441", 0, "actionGreyCrown", u"Коронка серая", Qt::Key_F5, "greyCrownButton", u"F5-Корон.сер."},
        {"yellowCrown", u"Кж", 0, "actionYellowCrown", u"Коронка желтая", Qt::Key_F6, "yellowCrownButton", u"F6-Корон.желт."},
        {"facet", u"Ф", 0, "actionFacet", u"Фасетка", Qt::Key_F7, "facetButton", u"F7 - Фасетка"},
        {"plastic", u"Пл", 0, "actionPlastic", u"Пластмасс.", Qt::Key_F8, "plasticButton", u"F8 - Пластм."},
        {"root", u"Кр", 0, "actionRoot", u"Корень", Qt::Key_F9, "rootButton", u"F9 - Корень"},
        {"absent", u"О", 0, "actionAbsent", u"Отсутсвует", Qt::Key_F10, "absentButton", u"F10-Отсутсв"},
        {"filling", u"Пб", 1, "actionFilling", u"Пломба", Qt::Key_F11, "fillingButton", u"F11 -Пломба"},
        {"caries", u"К", 2, "actionCaries", u"Кариес", Qt::Key_F12, "cariesButton", u"F12 - Кариес"},
        {"removed", u"Оу", 0, "actionRemoved", u"Отсутсвует-удален", Qt::Key_Insert, "removedButton", u"Ins-Оу"},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
