#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", StatusRow, "actionWearA", "wearAButton"},
        {"wearB", u"B", StatusRow, "actionWearB", "wearBButton"},
        {"wearC", u"C", StatusRow, "actionWearC", "wearCButton"},
        {"chip", u"Ск", StatusRow, "actionChip", "chipButton"},
        {"greyCrown", u"K\u0441", StatusRow, "actionGreyCrown", "greyCrownButton"},
        {"yellowCrown", u"Кж", StatusRow, "actionYellowCrown", "yellowCrownButton"},
        {"facet", u"Ф", StatusRow, "actionFacet", "facetButton"},
        {"plastic", u"Пл", StatusRow, "actionPlastic", "plasticButton"},
        {"root", u"Кр", StatusRow, "actionRoot", "rootButton"},
        {"absent", u"О", StatusRow, "actionAbsent", "absentButton"},
        {"filling", u"Пб", FillingRow, "actionFilling", "fillingButton"},
        {"caries", u"К", CariesRow, "actionCaries", "cariesButton"},
        {"removed", u"Оу", StatusRow, "actionRemoved", "removedButton"},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
