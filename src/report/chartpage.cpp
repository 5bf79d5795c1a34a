#include "chartpage.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <string_view>

#include <QFont>

#include "fontstandins.h"
#include "reportlabel.h"
#include "reportshape.h"

namespace {

using printout::ItemKind;

// None for a shape, which draws no text.
enum class Font { None, Title, Heading, Courier10, Courier14, Arial16, Arial12, Arial9 };

// The labels the main window fills in; the cells it finds by their tag and row instead.
enum class Role { None, Title, Age, Expert };

struct Part {
    const char *name; // the object name the page's design gives the component
    ItemKind kind;
    int left, top, width, height; // pixels of the 96-dpi design page
    const char16_t *caption;
    Font font;
    int tag; // a cell's tooth, -1 for any other label
    Role role;
};

// Every component of the page, in the order it is created and drawn: a frame comes
// before what lies inside it, since a frame is filled white and would cover it.
constexpr Part Parts[] = {
    {"QRLabel1", ItemKind::Text, 216, 72, 353, 23, u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА", Font::Heading, -1, Role::None},
    {"QRShape1", ItemKind::Rectangle, 64, 160, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel2", ItemKind::Text, 104, 168, 241, 19, u"ПРАВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel6", ItemKind::Text, 88, 192, 10, 19, u"8", Font::Arial12, -1, Role::None},
    {"QRLabel7", ItemKind::Text, 126, 192, 10, 19, u"7", Font::Arial12, -1, Role::None},
    {"QRLabel8", ItemKind::Text, 163, 192, 10, 19, u"6", Font::Arial12, -1, Role::None},
    {"QRLabel9", ItemKind::Text, 201, 192, 10, 19, u"5", Font::Arial12, -1, Role::None},
    {"QRLabel10", ItemKind::Text, 239, 192, 10, 19, u"4", Font::Arial12, -1, Role::None},
    {"QRLabel11", ItemKind::Text, 277, 192, 10, 19, u"3", Font::Arial12, -1, Role::None},
    {"QRLabel12", ItemKind::Text, 314, 192, 10, 19, u"2", Font::Arial12, -1, Role::None},
    {"QRLabel13", ItemKind::Text, 352, 192, 10, 19, u"1", Font::Arial12, -1, Role::None},
    {"QRShape2", ItemKind::Rectangle, 64, 368, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel14", ItemKind::Text, 88, 400, 10, 19, u"8", Font::Arial12, -1, Role::None},
    {"QRLabel15", ItemKind::Text, 126, 400, 10, 19, u"7", Font::Arial12, -1, Role::None},
    {"QRLabel16", ItemKind::Text, 163, 400, 10, 19, u"6", Font::Arial12, -1, Role::None},
    {"QRLabel17", ItemKind::Text, 201, 400, 10, 19, u"5", Font::Arial12, -1, Role::None},
    {"QRLabel18", ItemKind::Text, 239, 400, 10, 19, u"4", Font::Arial12, -1, Role::None},
    {"QRLabel19", ItemKind::Text, 277, 400, 10, 19, u"3", Font::Arial12, -1, Role::None},
    {"QRLabel20", ItemKind::Text, 314, 400, 10, 19, u"2", Font::Arial12, -1, Role::None},
    {"QRLabel21", ItemKind::Text, 352, 400, 10, 19, u"1", Font::Arial12, -1, Role::None},
    {"QRLabel3", ItemKind::Text, 104, 376, 233, 19, u"ПРАВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRShape3", ItemKind::Rectangle, 408, 160, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRShape4", ItemKind::Rectangle, 408, 368, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel4", ItemKind::Text, 456, 168, 233, 19, u"ЛЕВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel5", ItemKind::Text, 456, 376, 225, 19, u"ЛЕВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel22", ItemKind::Text, 432, 192, 10, 19, u"1", Font::Arial12, -1, Role::None},
    {"QRLabel23", ItemKind::Text, 470, 192, 10, 19, u"2", Font::Arial12, -1, Role::None},
    {"QRLabel24", ItemKind::Text, 507, 192, 10, 19, u"3", Font::Arial12, -1, Role::None},
    {"QRLabel25", ItemKind::Text, 545, 192, 10, 19, u"4", Font::Arial12, -1, Role::None},
    {"QRLabel26", ItemKind::Text, 583, 192, 10, 19, u"5", Font::Arial12, -1, Role::None},
    {"QRLabel27", ItemKind::Text, 621, 192, 10, 19, u"6", Font::Arial12, -1, Role::None},
    {"QRLabel28", ItemKind::Text, 658, 192, 10, 19, u"7", Font::Arial12, -1, Role::None},
    {"QRLabel29", ItemKind::Text, 696, 192, 10, 19, u"8", Font::Arial12, -1, Role::None},
    {"QRLabel30", ItemKind::Text, 432, 400, 10, 19, u"1", Font::Arial12, -1, Role::None},
    {"QRLabel31", ItemKind::Text, 470, 400, 10, 19, u"2", Font::Arial12, -1, Role::None},
    {"QRLabel32", ItemKind::Text, 507, 400, 10, 19, u"3", Font::Arial12, -1, Role::None},
    {"QRLabel33", ItemKind::Text, 545, 400, 10, 19, u"4", Font::Arial12, -1, Role::None},
    {"QRLabel34", ItemKind::Text, 583, 400, 10, 19, u"5", Font::Arial12, -1, Role::None},
    {"QRLabel35", ItemKind::Text, 621, 400, 10, 19, u"6", Font::Arial12, -1, Role::None},
    {"QRLabel36", ItemKind::Text, 658, 400, 10, 19, u"7", Font::Arial12, -1, Role::None},
    {"QRLabel37", ItemKind::Text, 696, 400, 10, 19, u"8", Font::Arial12, -1, Role::None},
    {"QRLabel38", ItemKind::Text, 288, 560, 106, 24, u"ВОЗРАСТ:", Font::Arial16, -1, Role::None},
    {"QRLabAge", ItemKind::Text, 408, 560, 13, 24, u"0", Font::Arial16, -1, Role::Age},
    {"QRLabel39", ItemKind::Text, 88, 232, 10, 19, u"2", Font::Arial12, 7, Role::None},
    {"QRLabel40", ItemKind::Text, 126, 232, 10, 19, u"2", Font::Arial12, 6, Role::None},
    {"QRLabel41", ItemKind::Text, 163, 232, 10, 19, u"2", Font::Arial12, 5, Role::None},
    {"QRLabel42", ItemKind::Text, 201, 232, 10, 19, u"2", Font::Arial12, 4, Role::None},
    {"QRLabel43", ItemKind::Text, 239, 232, 10, 19, u"2", Font::Arial12, 3, Role::None},
    {"QRLabel44", ItemKind::Text, 277, 232, 10, 19, u"2", Font::Arial12, 2, Role::None},
    {"QRLabel45", ItemKind::Text, 314, 232, 10, 19, u"2", Font::Arial12, 1, Role::None},
    {"QRLabel46", ItemKind::Text, 352, 232, 10, 19, u"2", Font::Arial12, 0, Role::None},
    {"QRLabel47", ItemKind::Text, 88, 296, 10, 19, u"0", Font::Arial12, 7, Role::None},
    {"QRLabel48", ItemKind::Text, 126, 296, 10, 19, u"0", Font::Arial12, 6, Role::None},
    {"QRLabel49", ItemKind::Text, 163, 296, 10, 19, u"0", Font::Arial12, 5, Role::None},
    {"QRLabel50", ItemKind::Text, 201, 296, 10, 19, u"0", Font::Arial12, 4, Role::None},
    {"QRLabel51", ItemKind::Text, 239, 296, 10, 19, u"0", Font::Arial12, 3, Role::None},
    {"QRLabel52", ItemKind::Text, 277, 296, 10, 19, u"0", Font::Arial12, 2, Role::None},
    {"QRLabel53", ItemKind::Text, 314, 296, 10, 19, u"0", Font::Arial12, 1, Role::None},
    {"QRLabel54", ItemKind::Text, 352, 296, 10, 19, u"0", Font::Arial12, 0, Role::None},
    {"QRLabel55", ItemKind::Text, 88, 264, 10, 19, u"1", Font::Arial12, 7, Role::None},
    {"QRLabel56", ItemKind::Text, 126, 264, 10, 19, u"1", Font::Arial12, 6, Role::None},
    {"QRLabel57", ItemKind::Text, 163, 264, 10, 19, u"1", Font::Arial12, 5, Role::None},
    {"QRLabel58", ItemKind::Text, 201, 264, 10, 19, u"1", Font::Arial12, 4, Role::None},
    {"QRLabel59", ItemKind::Text, 239, 264, 10, 19, u"1", Font::Arial12, 3, Role::None},
    {"QRLabel60", ItemKind::Text, 277, 264, 10, 19, u"1", Font::Arial12, 2, Role::None},
    {"QRLabel61", ItemKind::Text, 314, 264, 10, 19, u"1", Font::Arial12, 1, Role::None},
    {"QRLabel62", ItemKind::Text, 352, 264, 10, 19, u"1", Font::Arial12, 0, Role::None},
    {"QRLabel63", ItemKind::Text, 432, 232, 10, 19, u"2", Font::Arial12, 16, Role::None},
    {"QRLabel64", ItemKind::Text, 470, 232, 10, 19, u"2", Font::Arial12, 17, Role::None},
    {"QRLabel65", ItemKind::Text, 507, 232, 10, 19, u"2", Font::Arial12, 18, Role::None},
    {"QRLabel66", ItemKind::Text, 545, 232, 10, 19, u"2", Font::Arial12, 19, Role::None},
    {"QRLabel67", ItemKind::Text, 583, 232, 10, 19, u"2", Font::Arial12, 20, Role::None},
    {"QRLabel68", ItemKind::Text, 621, 232, 10, 19, u"2", Font::Arial12, 21, Role::None},
    {"QRLabel69", ItemKind::Text, 658, 232, 10, 19, u"2", Font::Arial12, 22, Role::None},
    {"QRLabel70", ItemKind::Text, 696, 232, 10, 19, u"2", Font::Arial12, 23, Role::None},
    {"QRLabel71", ItemKind::Text, 432, 296, 10, 19, u"0", Font::Arial12, 16, Role::None},
    {"QRLabel72", ItemKind::Text, 470, 296, 10, 19, u"0", Font::Arial12, 17, Role::None},
    {"QRLabel73", ItemKind::Text, 507, 296, 10, 19, u"0", Font::Arial12, 18, Role::None},
    {"QRLabel74", ItemKind::Text, 545, 296, 10, 19, u"0", Font::Arial12, 19, Role::None},
    {"QRLabel75", ItemKind::Text, 583, 296, 10, 19, u"0", Font::Arial12, 20, Role::None},
    {"QRLabel76", ItemKind::Text, 621, 296, 10, 19, u"0", Font::Arial12, 21, Role::None},
    {"QRLabel77", ItemKind::Text, 658, 296, 10, 19, u"0", Font::Arial12, 22, Role::None},
    {"QRLabel78", ItemKind::Text, 696, 296, 10, 19, u"0", Font::Arial12, 23, Role::None},
    {"QRLabel79", ItemKind::Text, 432, 264, 10, 19, u"1", Font::Arial12, 16, Role::None},
    {"QRLabel80", ItemKind::Text, 470, 264, 10, 19, u"1", Font::Arial12, 17, Role::None},
    {"QRLabel81", ItemKind::Text, 507, 264, 10, 19, u"1", Font::Arial12, 18, Role::None},
    {"QRLabel82", ItemKind::Text, 545, 264, 10, 19, u"1", Font::Arial12, 19, Role::None},
    {"QRLabel83", ItemKind::Text, 583, 264, 10, 19, u"1", Font::Arial12, 20, Role::None},
    {"QRLabel84", ItemKind::Text, 621, 264, 10, 19, u"1", Font::Arial12, 21, Role::None},
    {"QRLabel85", ItemKind::Text, 658, 264, 10, 19, u"1", Font::Arial12, 22, Role::None},
    {"QRLabel86", ItemKind::Text, 696, 264, 10, 19, u"1", Font::Arial12, 23, Role::None},
    {"QRLabel87", ItemKind::Text, 88, 440, 10, 19, u"0", Font::Arial12, 15, Role::None},
    {"QRLabel88", ItemKind::Text, 126, 440, 10, 19, u"0", Font::Arial12, 14, Role::None},
    {"QRLabel89", ItemKind::Text, 163, 440, 10, 19, u"0", Font::Arial12, 13, Role::None},
    {"QRLabel90", ItemKind::Text, 201, 440, 10, 19, u"0", Font::Arial12, 12, Role::None},
    {"QRLabel91", ItemKind::Text, 239, 440, 10, 19, u"0", Font::Arial12, 11, Role::None},
    {"QRLabel92", ItemKind::Text, 277, 440, 10, 19, u"0", Font::Arial12, 10, Role::None},
    {"QRLabel93", ItemKind::Text, 314, 440, 10, 19, u"0", Font::Arial12, 9, Role::None},
    {"QRLabel94", ItemKind::Text, 352, 440, 10, 19, u"0", Font::Arial12, 8, Role::None},
    {"QRLabel95", ItemKind::Text, 88, 504, 10, 19, u"2", Font::Arial12, 15, Role::None},
    {"QRLabel96", ItemKind::Text, 126, 504, 10, 19, u"2", Font::Arial12, 14, Role::None},
    {"QRLabel97", ItemKind::Text, 163, 504, 10, 19, u"2", Font::Arial12, 13, Role::None},
    {"QRLabel98", ItemKind::Text, 201, 504, 10, 19, u"2", Font::Arial12, 12, Role::None},
    {"QRLabel99", ItemKind::Text, 239, 504, 10, 19, u"2", Font::Arial12, 11, Role::None},
    {"QRLabel100", ItemKind::Text, 277, 504, 10, 19, u"2", Font::Arial12, 10, Role::None},
    {"QRLabel101", ItemKind::Text, 314, 504, 10, 19, u"2", Font::Arial12, 9, Role::None},
    {"QRLabel102", ItemKind::Text, 352, 504, 10, 19, u"2", Font::Arial12, 8, Role::None},
    {"QRLabel103", ItemKind::Text, 88, 472, 10, 19, u"1", Font::Arial12, 15, Role::None},
    {"QRLabel104", ItemKind::Text, 126, 472, 10, 19, u"1", Font::Arial12, 14, Role::None},
    {"QRLabel105", ItemKind::Text, 163, 472, 10, 19, u"1", Font::Arial12, 13, Role::None},
    {"QRLabel106", ItemKind::Text, 201, 472, 10, 19, u"1", Font::Arial12, 12, Role::None},
    {"QRLabel107", ItemKind::Text, 239, 472, 10, 19, u"1", Font::Arial12, 11, Role::None},
    {"QRLabel108", ItemKind::Text, 277, 472, 10, 19, u"1", Font::Arial12, 10, Role::None},
    {"QRLabel109", ItemKind::Text, 314, 472, 10, 19, u"1", Font::Arial12, 9, Role::None},
    {"QRLabel110", ItemKind::Text, 352, 472, 10, 19, u"1", Font::Arial12, 8, Role::None},
    {"QRLabel111", ItemKind::Text, 432, 440, 10, 19, u"0", Font::Arial12, 24, Role::None},
    {"QRLabel112", ItemKind::Text, 470, 440, 10, 19, u"0", Font::Arial12, 25, Role::None},
    {"QRLabel113", ItemKind::Text, 507, 440, 10, 19, u"0", Font::Arial12, 26, Role::None},
    {"QRLabel114", ItemKind::Text, 545, 440, 10, 19, u"0", Font::Arial12, 27, Role::None},
    {"QRLabel115", ItemKind::Text, 583, 440, 10, 19, u"0", Font::Arial12, 28, Role::None},
    {"QRLabel116", ItemKind::Text, 621, 440, 10, 19, u"0", Font::Arial12, 29, Role::None},
    {"QRLabel117", ItemKind::Text, 658, 440, 10, 19, u"0", Font::Arial12, 30, Role::None},
    {"QRLabel118", ItemKind::Text, 696, 440, 10, 19, u"0", Font::Arial12, 31, Role::None},
    {"QRLabel119", ItemKind::Text, 432, 504, 10, 19, u"2", Font::Arial12, 24, Role::None},
    {"QRLabel120", ItemKind::Text, 470, 504, 10, 19, u"2", Font::Arial12, 25, Role::None},
    {"QRLabel121", ItemKind::Text, 507, 504, 10, 19, u"2", Font::Arial12, 26, Role::None},
    {"QRLabel122", ItemKind::Text, 545, 504, 10, 19, u"2", Font::Arial12, 27, Role::None},
    {"QRLabel123", ItemKind::Text, 583, 504, 10, 19, u"2", Font::Arial12, 28, Role::None},
    {"QRLabel124", ItemKind::Text, 621, 504, 10, 19, u"2", Font::Arial12, 29, Role::None},
    {"QRLabel125", ItemKind::Text, 658, 504, 10, 19, u"2", Font::Arial12, 30, Role::None},
    {"QRLabel126", ItemKind::Text, 696, 504, 10, 19, u"2", Font::Arial12, 31, Role::None},
    {"QRLabel127", ItemKind::Text, 432, 472, 10, 19, u"1", Font::Arial12, 24, Role::None},
    {"QRLabel128", ItemKind::Text, 470, 472, 10, 19, u"1", Font::Arial12, 25, Role::None},
    {"QRLabel129", ItemKind::Text, 507, 472, 10, 19, u"1", Font::Arial12, 26, Role::None},
    {"QRLabel130", ItemKind::Text, 545, 472, 10, 19, u"1", Font::Arial12, 27, Role::None},
    {"QRLabel131", ItemKind::Text, 583, 472, 10, 19, u"1", Font::Arial12, 28, Role::None},
    {"QRLabel132", ItemKind::Text, 621, 472, 10, 19, u"1", Font::Arial12, 29, Role::None},
    {"QRLabel133", ItemKind::Text, 658, 472, 10, 19, u"1", Font::Arial12, 30, Role::None},
    {"QRLabel134", ItemKind::Text, 696, 472, 10, 19, u"1", Font::Arial12, 31, Role::None},
    {"QRShape5", ItemKind::HorizontalLine, 408, 212, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape6", ItemKind::HorizontalLine, 64, 212, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape7", ItemKind::HorizontalLine, 408, 420, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape8", ItemKind::HorizontalLine, 64, 420, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRLabel135", ItemKind::Text, 88, 48, 621, 19, u"Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO", Font::Title, -1, Role::Title},
    {"QRLabel136", ItemKind::Text, 328, 104, 97, 17, u"Приложение №", Font::Courier10, -1, Role::None},
    {"QRLabel137", ItemKind::Text, 248, 128, 273, 17, u"к заключению эксперта ( к акту ) №", Font::Courier10, -1, Role::None},
    {"QRLabel138", ItemKind::Text, 64, 632, 91, 19, u"Пб - пломба", Font::Arial12, -1, Role::None},
    {"QRLabel139", ItemKind::Text, 64, 656, 74, 19, u"К - кариес", Font::Arial12, -1, Role::None},
    {"QRLabel140", ItemKind::Text, 64, 680, 120, 19, u"Кр - корень зуба", Font::Arial12, -1, Role::None},
    {"QRLabel141", ItemKind::Text, 64, 704, 282, 19, u"Кс - коронка из серебристого металла", Font::Arial12, -1, Role::None},
    {"QRLabel142", ItemKind::Text, 64, 728, 244, 19, u"Кж - коронка из желтого металла", Font::Arial12, -1, Role::None},
    {"QRLabel143", ItemKind::Text, 64, 752, 180, 19, u"Пл - пластмассовый зуб", Font::Arial12, -1, Role::None},
    {"QRLabel144", ItemKind::Text, 64, 776, 130, 19, u"Ф - фасетный зуб", Font::Arial12, -1, Role::None},
    {"QRLabel145", ItemKind::Text, 64, 800, 141, 19, u"О - зуб отсутствует", Font::Arial12, -1, Role::None},
    {"QRLabel146", ItemKind::Text, 376, 632, 276, 19, u"Оу - зуб отсутствует (удален, выпал),", Font::Arial12, -1, Role::None},
    {"QRLabel147", ItemKind::Text, 400, 656, 215, 19, u"- зуб в стадии прорезывания", Font::Arial12, -1, Role::None},
    {"QRLabel148", ItemKind::Text, 376, 680, 103, 19, u"Ск - скол зуба", Font::Arial12, -1, Role::None},
    {"QRLabel149", ItemKind::Text, 376, 704, 381, 19, u"A-B-C - категории стертости зубов при опред. возр.", Font::Arial12, -1, Role::None},
    {"QRLabel150", ItemKind::Text, 376, 728, 212, 19, u"A - мелкие участки стирания", Font::Arial12, -1, Role::None},
    {"QRLabel151", ItemKind::Text, 376, 752, 382, 19, u"B - дентин появляется линейно, стирание бугорков", Font::Arial12, -1, Role::None},
    {"QRLabel152", ItemKind::Text, 376, 800, 174, 19, u"C - обнажение дентина", Font::Arial12, -1, Role::None},
    {"QRLabel153", ItemKind::Text, 392, 776, 365, 19, u"на мезиальной стороне, сливание участков стир.", Font::Arial12, -1, Role::None},
    {"QRLabel154", ItemKind::Text, 64, 864, 298, 22, u"Судебно-медицинский эксперт", Font::Courier14, -1, Role::None},
    {"QRLabelFio", ItemKind::Text, 592, 864, 34, 22, u"Fio", Font::Courier14, -1, Role::Expert},
    {"QRShape9", ItemKind::HorizontalLine, 64, 588, 665, 9, nullptr, Font::None, -1, Role::None},
    {"QRLabel155", ItemKind::Text, 288, 600, 180, 19, u"Условные обозначения:", Font::Arial12, -1, Role::None},
};

// The design top of the part of that name; naming a part the page lacks does not compile.
constexpr int designTop(std::string_view name)
{
    for (const Part &part : Parts)
        if (name == part.name)
            return part.top;
    throw std::logic_error("the page has no part of that name");
}

constexpr int designLeft(std::string_view name)
{
    for (const Part &part : Parts)
        if (name == part.name)
            return part.left;
    throw std::logic_error("the page has no part of that name");
}

// What a filled label may grow up to: the heading below the title, the line above the
// legend below the age.
constexpr int HeadingTop = designTop("QRLabel1");
constexpr int LegendLineTop = designTop("QRShape9");
// What lies below each of the two lines that end in "№" (the second line, then the
// frames): a number printed after one may wrap down to there.
constexpr int ConclusionLineTop = designTop("QRLabel137");
constexpr int FramesTop = designTop("QRShape1");

// A tooth of which nothing is known: its three cells hatched as one box, reaching a little
// past the cells' design boxes so that a hatched column reads as one, yet clear of its
// neighbours (about 38 px apart), of the rule above the cells and of the frame below.
constexpr int HatchLeftOfCell = 8, HatchWidth = 26, HatchAboveCells = 4, HatchBelowCells = 4;
// Its line of the legend: the left column's next row, under "О - зуб отсутствует".
constexpr int UnknownLegendTop = designTop("QRLabel145") + 24;
constexpr QRectF UnknownLegendSample(64, UnknownLegendTop + 2, 22, 15);
constexpr QRectF UnknownLegendText(94, UnknownLegendTop, 180, 19);
// The footer: small, at the frames' left edge, standing on the bottom margin, far below
// the expert's line.
constexpr int FooterHeight = 16;
constexpr int FormLeft = designLeft("QRShape1");

QFont fontOf(Font font)
{
    const auto make = [](const char *family, int points, bool bold) {
        QFont f(QLatin1StringView(family), points);
        f.setBold(bold);
        // Metric-compatible families stand in where these exact ones are not installed.
        f.setStyleHint(QLatin1StringView(family) == QLatin1StringView("Arial") ? QFont::SansSerif
                                                                                 : QFont::TypeWriter);
        return f;
    };
    switch (font) {
    case Font::Title:
        return make("Courier New", 12, true);
    case Font::Heading:
        return make("Courier New", 14, true);
    case Font::Courier10:
        return make("Courier New", 10, false);
    case Font::Courier14:
        return make("Courier New", 14, false);
    case Font::Arial16:
        return make("Arial", 16, false);
    case Font::Arial9:
        return make("Arial", 9, false);
    case Font::Arial12:
    case Font::None:
        break;
    }
    return make("Arial", 12, false);
}

ReportLabel *addedLabel(QObject *page, const char *name, const QRectF &box, const QString &caption, Font font)
{
    auto *label = new ReportLabel(page);
    label->setObjectName(QLatin1StringView(name));
    label->setFont(fontOf(font));
    label->setTag(-1);
    // A box set after the caption is a design box; this one takes its caption's width.
    label->setBox(box);
    label->setCaption(caption);
    return label;
}

ReportShape *addedShape(QObject *page, const QString &name, const QRectF &box, ItemKind kind)
{
    auto *shape = new ReportShape(page);
    shape->setObjectName(name);
    shape->setShape(kind);
    shape->setTag(-1);
    shape->setBox(box);
    return shape;
}

// The box hatched over the tooth's cells, from their design boxes (a caption the window
// fills in moves none of them).
QRectF hatchBox(int tooth)
{
    if (tooth < 0) // the tag of every label that is no cell
        return {};
    int left = 0, top = 0, bottom = 0;
    bool found = false;
    for (const Part &part : Parts) {
        if (part.kind != ItemKind::Text || part.tag != tooth || part.role != Role::None)
            continue;
        if (!found) {
            left = part.left;
            top = part.top;
            bottom = part.top + part.height;
            found = true;
        }
        top = std::min(top, part.top);
        bottom = std::max(bottom, part.top + part.height);
    }
    if (!found)
        return {};
    return QRectF(left - HatchLeftOfCell, top - HatchAboveCells, HatchWidth,
                  bottom - top + HatchAboveCells + HatchBelowCells);
}

// Puts the label where it should be, with a caption, or removes it when the caption is empty.
void placeLabel(QObject *page, ReportLabel *&label, const char *name, const QRectF &box, const QRectF &room,
                const QString &caption, Font font)
{
    delete label;
    label = nullptr;
    if (caption.isEmpty())
        return;
    label = addedLabel(page, name, box, caption, font);
    label->setRoom(room);
}

// The smallest size any text of the form has as designed (its 10-point captions).
double formSmallestPointSize()
{
    double smallest = 0;
    for (const Part &part : Parts)
        if (part.kind == ItemKind::Text && (smallest == 0 || fontOf(part.font).pointSizeF() < smallest))
            smallest = fontOf(part.font).pointSizeF();
    return smallest;
}

} // namespace

ChartPage::ChartPage(QObject *owner)
    : Report(owner)
{
    registerFontStandIns();
    for (const Part &part : Parts) {
        const QRectF box(part.left, part.top, part.width, part.height);
        if (part.kind == ItemKind::Text) {
            auto *label = new ReportLabel(this);
            label->setObjectName(QLatin1StringView(part.name));
            label->setFont(fontOf(part.font));
            // A title from the settings may be longer or shorter than the design's; it
            // stays centred over the page.
            if (part.role == Role::Title)
                label->setAlignment(Qt::AlignHCenter);
            if (part.tag != 0)
                label->setTag(part.tag);
            // The box is set after the caption, as the page was laid out: the design
            // boxes stand as they are until a caption is changed.
            label->setCaption(QString::fromUtf16(part.caption));
            label->setBox(box);
            switch (part.role) {
            case Role::Title:
                m_title = label;
                break;
            case Role::Age:
                m_age = label;
                break;
            case Role::Expert:
                m_expert = label;
                break;
            case Role::None:
                break;
            }
        } else {
            auto *shape = new ReportShape(this);
            shape->setObjectName(QLatin1StringView(part.name));
            shape->setShape(part.kind);
            shape->setBox(box);
        }
    }
    // The age keeps to its line, the legend's rule just below it: shrunk no smaller than the
    // form's own texts, and cut with an ellipsis where even that does not fit.
    m_age->setOneLineSmallestSize(formSmallestPointSize());
    m_age->setFieldName(QStringLiteral("ВОЗРАСТ"));
    m_expert->setFieldName(QStringLiteral("ЭКСПЕРТ"));
    giveFilledLabelsRoom();
}

QRectF ChartPage::printableArea() const
{
    const double k = printout::MmPerDesignPixel;
    const printout::PageSettings &settings = pageSettings();
    return {settings.margins.left() / k, settings.margins.top() / k,
            (settings.paper.width() - settings.margins.left() - settings.margins.right()) / k,
            (settings.paper.height() - settings.margins.top() - settings.margins.bottom()) / k};
}

void ChartPage::giveFilledLabelsRoom()
{
    // What the window fills in may be longer than the design's caption. Such a text may
    // use the width up to the margins and the height down to what lies below it: the
    // title up to the heading (and up to the top margin), the expert's name down to the
    // bottom margin, or to the footer when the page has one. The age keeps to its one
    // line, above the legend's rule.
    const QRectF printable = printableArea();
    const auto between = [&printable](double top, double bottom) {
        return QRectF(printable.left(), top, printable.width(), bottom - top);
    };
    m_title->setRoom(between(printable.top(), HeadingTop));
    m_age->setRoom(between(m_age->box().top(), LegendLineTop));
    m_expert->setRoom(between(m_expert->box().top(), m_footer ? m_footer->box().top() : printable.bottom()));
}

void ChartPage::setUnknownTeeth(const QList<int> &teeth)
{
    qDeleteAll(m_unknownTeethParts);
    m_unknownTeethParts.clear();
    for (int tooth : teeth) {
        const QRectF box = hatchBox(tooth);
        // The same tooth twice, or a tag no cell has, hatches nothing more.
        if (box.isNull() || findChild<QObject *>(QStringLiteral("unknownTooth%1").arg(tooth), Qt::FindDirectChildrenOnly))
            continue;
        m_unknownTeethParts.append(addedShape(this, QStringLiteral("unknownTooth%1").arg(tooth), box, ItemKind::HatchedBox));
    }
    if (m_unknownTeethParts.isEmpty())
        return;
    m_unknownTeethParts.append(
        addedShape(this, QStringLiteral("unknownToothLegendSample"), UnknownLegendSample, ItemKind::HatchedBox));
    m_unknownTeethParts.append(addedLabel(this, "unknownToothLegend", UnknownLegendText,
                                          QStringLiteral("- нет сведений о зубе"), Font::Arial12));
}

void ChartPage::setCaseNumbers(const QString &appendixNumber, const QString &conclusionNumber)
{
    // Each right after its line's "№", one blank on, in the line's font; a long number
    // wraps within the margin down to the next line.
    const QRectF printable = printableArea();
    const auto after = [this, &printable](const char *lineName, int nextTop) {
        const auto *line = findChild<ReportLabel *>(QLatin1StringView(lineName), Qt::FindDirectChildrenOnly);
        const double blank = ReportLabel::designTextWidth(line->font(), QStringLiteral(" "));
        const QRectF box(line->box().right() + blank, line->box().top(), 0, line->box().height());
        return std::pair{box, QRectF(printable.left(), box.top(), printable.width(), nextTop - box.top())};
    };
    const auto [appendixBox, appendixRoom] = after("QRLabel136", ConclusionLineTop);
    placeLabel(this, m_appendixNumberLabel, "appendixNumber", appendixBox, appendixRoom, appendixNumber, Font::Courier10);
    const auto [conclusionBox, conclusionRoom] = after("QRLabel137", FramesTop);
    placeLabel(this, m_conclusionNumberLabel, "conclusionNumber", conclusionBox, conclusionRoom, conclusionNumber,
               Font::Courier10);
}

void ChartPage::setFooterLine(const QString &line)
{
    const QRectF printable = printableArea();
    const QRectF box(FormLeft, printable.bottom() - FooterHeight, 0, FooterHeight);
    placeLabel(this, m_footer, "footerLine", box, QRectF(printable.left(), box.top(), printable.width(), FooterHeight),
               line, Font::Arial9);
    giveFilledLabelsRoom();
}
