#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", StatusRow},
        {"wearB", u"B", StatusRow},
        {"wearC", u"C", StatusRow},
        {"chip", u"Ск", StatusRow},
        {"greyCrown", u"K\u0441", StatusRow},
        {"yellowCrown", u"Кж", StatusRow},
        {"facet", u"Ф", StatusRow},
        {"plastic", u"Пл", StatusRow},
        {"root", u"Кр", StatusRow},
        {"absent", u"О", StatusRow},
        {"filling", u"Пб", FillingRow},
        {"caries", u"К", CariesRow},
        {"removed", u"Оу", StatusRow},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
