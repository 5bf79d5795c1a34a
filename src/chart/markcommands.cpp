#include "markcommands.h"

namespace chart {

const std::array<MarkCommand, 13> &markCommands()
{
    // The grey crown's code starts with a Latin K; "Кж" and "Кр" start with a Cyrillic К.
    // F4 shares the red lamp of F3, F6 the waste bin of F5; Ins has no glyph. The captions
    // are the design's, misspellings and blanks included.
    static const std::array<MarkCommand, 13> commands{{
        {"wearA", u"A", StatusRow, Qt::Key_F1, u"A - норм. зуб", u"F1 - A", "glyph_lamp_yellow.bmp", 0},
        {"wearB", u"B", StatusRow, Qt::Key_F2, u"B - норм. зуб", u"F2 - B", "glyph_lamp_green.bmp", 1},
        {"wearC", u"C", StatusRow, Qt::Key_F3, u"C - норм. зуб", u"F3 - C", "glyph_lamp_red.bmp", 2},
        {"chip", u"Ск", StatusRow, Qt::Key_F4, u"Скол", u"F4 - Скол ", "glyph_lamp_red.bmp", 4},
        {"greyCrown", u"K\u0441", StatusRow, Qt::Key_F5, u"Коронка серая", u"F5-Корон.сер.", "glyph_bin.bmp", 3},
        {"yellowCrown", u"Кж", StatusRow, Qt::Key_F6, u"Коронка желтая", u"F6-Корон.желт.", "glyph_bin.bmp", 3},
        {"facet", u"Ф", StatusRow, Qt::Key_F7, u"Фасетка", u"F7 - Фасетка", "glyph_basket.bmp", 4},
        {"plastic", u"Пл", StatusRow, Qt::Key_F8, u"Пластмасс.", u"F8 - Пластм.", "glyph_text_window.bmp", 4},
        {"root", u"Кр", StatusRow, Qt::Key_F9, u"Корень", u"F9 - Корень", "glyph_globe.bmp", 4},
        {"absent", u"О", StatusRow, Qt::Key_F10, u"Отсутсвует", u"F10-Отсутсв", "glyph_prohibition.bmp", 4},
        {"filling", u"Пб", FillingRow, Qt::Key_F11, u"Пломба", u"F11 -Пломба", "glyph_tools.bmp", 3},
        {"caries", u"К", CariesRow, Qt::Key_F12, u"Кариес", u"F12 - Кариес", "glyph_gears.bmp", 3},
        {"removed", u"Оу", StatusRow, Qt::Key_Insert, u"Отсутсвует-удален", u"Ins-Оу", nullptr, 4},
    }};
    return commands;
}

QString toggledMark(QStringView current, QStringView code)
{
    return current == code ? QString() : code.toString();
}

} // namespace chart
