#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", 0, "actionWearA", "wearAButton"},
        {"wearB", u"B", 0, "actionWearB", "wearBButton"},
        {"wearC", u"C", 0, "actionWearC", "wearCButton"},
        {"chip", u"Ск", 0, "actionChip", "chipButton"},
        {"greyCrown", u"K\u0441", 0, "actionGreyCrown", "greyCrownButton"},
        {"yellowCrown", u"Кж", 0, "actionYellowCrown", "yellowCrownButton"},
        {"facet", u"Ф", 0, "actionFacet", "facetButton"},
        {"plastic", u"Пл", 0, "actionPlastic", "plasticButton"},
        {"root", u"Кр", 0, "actionRoot", "rootButton"},
        {"absent", u"О", 0, "actionAbsent", "absentButton"},
        {"filling", u"Пб", 1, "actionFilling", "fillingButton"},
        {"caries", u"К", 2, "actionCaries", "cariesButton"},
        {"removed", u"Оу", 0, "actionRemoved", "removedButton"},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
