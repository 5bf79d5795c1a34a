#include "prform.h"

#include <QFont>

#include "tqrlabel.h"
#include "tqrshape.h"

namespace {

enum class Kind { Label, Rectangle, Line };
enum class Font { None, Title, Heading, Courier10, Courier14, Arial16, Arial12, Position, Cell };

struct Part {
    const char *name;
    Kind kind;
    int left, top, width, height; // pixels of the 96-dpi design page
    const char16_t *caption;
    Font font;
    int tag;
    TQRLabel *TPrToothForm::*label;
    TQRShape *TPrToothForm::*shape;
};

// Every component of the page, in the order it is created and drawn: a frame comes
// before what lies inside it, since a frame is filled white and would cover it.
const Part Parts[] = {
    {"QRLabel1", Kind::Label, 216, 72, 353, 23, u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА", Font::Heading, -1, &TPrToothForm::QRLabel1, nullptr},
    {"QRShape1", Kind::Rectangle, 64, 160, 321, 174, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape1},
    {"QRLabel2", Kind::Label, 104, 168, 241, 19, u"ПРАВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, &TPrToothForm::QRLabel2, nullptr},
    {"QRLabel6", Kind::Label, 88, 192, 10, 19, u"8", Font::Position, -1, &TPrToothForm::QRLabel6, nullptr},
    {"QRLabel7", Kind::Label, 126, 192, 10, 19, u"7", Font::Position, -1, &TPrToothForm::QRLabel7, nullptr},
    {"QRLabel8", Kind::Label, 163, 192, 10, 19, u"6", Font::Position, -1, &TPrToothForm::QRLabel8, nullptr},
    {"QRLabel9", Kind::Label, 201, 192, 10, 19, u"5", Font::Position, -1, &TPrToothForm::QRLabel9, nullptr},
    {"QRLabel10", Kind::Label, 239, 192, 10, 19, u"4", Font::Position, -1, &TPrToothForm::QRLabel10, nullptr},
    {"QRLabel11", Kind::Label, 277, 192, 10, 19, u"3", Font::Position, -1, &TPrToothForm::QRLabel11, nullptr},
    {"QRLabel12", Kind::Label, 314, 192, 10, 19, u"2", Font::Position, -1, &TPrToothForm::QRLabel12, nullptr},
    {"QRLabel13", Kind::Label, 352, 192, 10, 19, u"1", Font::Position, -1, &TPrToothForm::QRLabel13, nullptr},
    {"QRShape2", Kind::Rectangle, 64, 368, 321, 174, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape2},
    {"QRLabel14", Kind::Label, 88, 400, 10, 19, u"8", Font::Position, -1, &TPrToothForm::QRLabel14, nullptr},
    {"QRLabel15", Kind::Label, 126, 400, 10, 19, u"7", Font::Position, -1, &TPrToothForm::QRLabel15, nullptr},
    {"QRLabel16", Kind::Label, 163, 400, 10, 19, u"6", Font::Position, -1, &TPrToothForm::QRLabel16, nullptr},
    {"QRLabel17", Kind::Label, 201, 400, 10, 19, u"5", Font::Position, -1, &TPrToothForm::QRLabel17, nullptr},
    {"QRLabel18", Kind::Label, 239, 400, 10, 19, u"4", Font::Position, -1, &TPrToothForm::QRLabel18, nullptr},
    {"QRLabel19", Kind::Label, 277, 400, 10, 19, u"3", Font::Position, -1, &TPrToothForm::QRLabel19, nullptr},
    {"QRLabel20", Kind::Label, 314, 400, 10, 19, u"2", Font::Position, -1, &TPrToothForm::QRLabel20, nullptr},
    {"QRLabel21", Kind::Label, 352, 400, 10, 19, u"1", Font::Position, -1, &TPrToothForm::QRLabel21, nullptr},
    {"QRLabel3", Kind::Label, 104, 376, 233, 19, u"ПРАВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, &TPrToothForm::QRLabel3, nullptr},
    {"QRShape3", Kind::Rectangle, 408, 160, 321, 174, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape3},
    {"QRShape4", Kind::Rectangle, 408, 368, 321, 174, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape4},
    {"QRLabel4", Kind::Label, 456, 168, 233, 19, u"ЛЕВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, &TPrToothForm::QRLabel4, nullptr},
    {"QRLabel5", Kind::Label, 456, 376, 225, 19, u"ЛЕВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, &TPrToothForm::QRLabel5, nullptr},
    {"QRLabel22", Kind::Label, 432, 192, 10, 19, u"1", Font::Position, -1, &TPrToothForm::QRLabel22, nullptr},
    {"QRLabel23", Kind::Label, 470, 192, 10, 19, u"2", Font::Position, -1, &TPrToothForm::QRLabel23, nullptr},
    {"QRLabel24", Kind::Label, 507, 192, 10, 19, u"3", Font::Position, -1, &TPrToothForm::QRLabel24, nullptr},
    {"QRLabel25", Kind::Label, 545, 192, 10, 19, u"4", Font::Position, -1, &TPrToothForm::QRLabel25, nullptr},
    {"QRLabel26", Kind::Label, 583, 192, 10, 19, u"5", Font::Position, -1, &TPrToothForm::QRLabel26, nullptr},
    {"QRLabel27", Kind::Label, 621, 192, 10, 19, u"6", Font::Position, -1, &TPrToothForm::QRLabel27, nullptr},
    {"QRLabel28", Kind::Label, 658, 192, 10, 19, u"7", Font::Position, -1, &TPrToothForm::QRLabel28, nullptr},
    {"QRLabel29", Kind::Label, 696, 192, 10, 19, u"8", Font::Position, -1, &TPrToothForm::QRLabel29, nullptr},
    {"QRLabel30", Kind::Label, 432, 400, 10, 19, u"1", Font::Position, -1, &TPrToothForm::QRLabel30, nullptr},
    {"QRLabel31", Kind::Label, 470, 400, 10, 19, u"2", Font::Position, -1, &TPrToothForm::QRLabel31, nullptr},
    {"QRLabel32", Kind::Label, 507, 400, 10, 19, u"3", Font::Position, -1, &TPrToothForm::QRLabel32, nullptr},
    {"QRLabel33", Kind::Label, 545, 400, 10, 19, u"4", Font::Position, -1, &TPrToothForm::QRLabel33, nullptr},
    {"QRLabel34", Kind::Label, 583, 400, 10, 19, u"5", Font::Position, -1, &TPrToothForm::QRLabel34, nullptr},
    {"QRLabel35", Kind::Label, 621, 400, 10, 19, u"6", Font::Position, -1, &TPrToothForm::QRLabel35, nullptr},
    {"QRLabel36", Kind::Label, 658, 400, 10, 19, u"7", Font::Position, -1, &TPrToothForm::QRLabel36, nullptr},
    {"QRLabel37", Kind::Label, 696, 400, 10, 19, u"8", Font::Position, -1, &TPrToothForm::QRLabel37, nullptr},
    {"QRLabel38", Kind::Label, 288, 560, 106, 24, u"ВОЗРАСТ:", Font::Arial16, -1, &TPrToothForm::QRLabel38, nullptr},
    {"QRLabAge", Kind::Label, 408, 560, 13, 24, u"0", Font::Arial16, -1, &TPrToothForm::QRLabAge, nullptr},
    {"QRLabel39", Kind::Label, 88, 232, 10, 19, u"2", Font::Cell, 7, &TPrToothForm::QRLabel39, nullptr},
    {"QRLabel40", Kind::Label, 126, 232, 10, 19, u"2", Font::Cell, 6, &TPrToothForm::QRLabel40, nullptr},
    {"QRLabel41", Kind::Label, 163, 232, 10, 19, u"2", Font::Cell, 5, &TPrToothForm::QRLabel41, nullptr},
    {"QRLabel42", Kind::Label, 201, 232, 10, 19, u"2", Font::Cell, 4, &TPrToothForm::QRLabel42, nullptr},
    {"QRLabel43", Kind::Label, 239, 232, 10, 19, u"2", Font::Cell, 3, &TPrToothForm::QRLabel43, nullptr},
    {"QRLabel44", Kind::Label, 277, 232, 10, 19, u"2", Font::Cell, 2, &TPrToothForm::QRLabel44, nullptr},
    {"QRLabel45", Kind::Label, 314, 232, 10, 19, u"2", Font::Cell, 1, &TPrToothForm::QRLabel45, nullptr},
    {"QRLabel46", Kind::Label, 352, 232, 10, 19, u"2", Font::Cell, 0, &TPrToothForm::QRLabel46, nullptr},
    {"QRLabel47", Kind::Label, 88, 296, 10, 19, u"0", Font::Cell, 7, &TPrToothForm::QRLabel47, nullptr},
    {"QRLabel48", Kind::Label, 126, 296, 10, 19, u"0", Font::Cell, 6, &TPrToothForm::QRLabel48, nullptr},
    {"QRLabel49", Kind::Label, 163, 296, 10, 19, u"0", Font::Cell, 5, &TPrToothForm::QRLabel49, nullptr},
    {"QRLabel50", Kind::Label, 201, 296, 10, 19, u"0", Font::Cell, 4, &TPrToothForm::QRLabel50, nullptr},
    {"QRLabel51", Kind::Label, 239, 296, 10, 19, u"0", Font::Cell, 3, &TPrToothForm::QRLabel51, nullptr},
    {"QRLabel52", Kind::Label, 277, 296, 10, 19, u"0", Font::Cell, 2, &TPrToothForm::QRLabel52, nullptr},
    {"QRLabel53", Kind::Label, 314, 296, 10, 19, u"0", Font::Cell, 1, &TPrToothForm::QRLabel53, nullptr},
    {"QRLabel54", Kind::Label, 352, 296, 10, 19, u"0", Font::Cell, 0, &TPrToothForm::QRLabel54, nullptr},
    {"QRLabel55", Kind::Label, 88, 264, 10, 19, u"1", Font::Cell, 7, &TPrToothForm::QRLabel55, nullptr},
    {"QRLabel56", Kind::Label, 126, 264, 10, 19, u"1", Font::Cell, 6, &TPrToothForm::QRLabel56, nullptr},
    {"QRLabel57", Kind::Label, 163, 264, 10, 19, u"1", Font::Cell, 5, &TPrToothForm::QRLabel57, nullptr},
    {"QRLabel58", Kind::Label, 201, 264, 10, 19, u"1", Font::Cell, 4, &TPrToothForm::QRLabel58, nullptr},
    {"QRLabel59", Kind::Label, 239, 264, 10, 19, u"1", Font::Cell, 3, &TPrToothForm::QRLabel59, nullptr},
    {"QRLabel60", Kind::Label, 277, 264, 10, 19, u"1", Font::Cell, 2, &TPrToothForm::QRLabel60, nullptr},
    {"QRLabel61", Kind::Label, 314, 264, 10, 19, u"1", Font::Cell, 1, &TPrToothForm::QRLabel61, nullptr},
    {"QRLabel62", Kind::Label, 352, 264, 10, 19, u"1", Font::Cell, 0, &TPrToothForm::QRLabel62, nullptr},
    {"QRLabel63", Kind::Label, 432, 232, 10, 19, u"2", Font::Cell, 16, &TPrToothForm::QRLabel63, nullptr},
    {"QRLabel64", Kind::Label, 470, 232, 10, 19, u"2", Font::Cell, 17, &TPrToothForm::QRLabel64, nullptr},
    {"QRLabel65", Kind::Label, 507, 232, 10, 19, u"2", Font::Cell, 18, &TPrToothForm::QRLabel65, nullptr},
    {"QRLabel66", Kind::Label, 545, 232, 10, 19, u"2", Font::Cell, 19, &TPrToothForm::QRLabel66, nullptr},
    {"QRLabel67", Kind::Label, 583, 232, 10, 19, u"2", Font::Cell, 20, &TPrToothForm::QRLabel67, nullptr},
    {"QRLabel68", Kind::Label, 621, 232, 10, 19, u"2", Font::Cell, 21, &TPrToothForm::QRLabel68, nullptr},
    {"QRLabel69", Kind::Label, 658, 232, 10, 19, u"2", Font::Cell, 22, &TPrToothForm::QRLabel69, nullptr},
    {"QRLabel70", Kind::Label, 696, 232, 10, 19, u"2", Font::Cell, 23, &TPrToothForm::QRLabel70, nullptr},
    {"QRLabel71", Kind::Label, 432, 296, 10, 19, u"0", Font::Cell, 16, &TPrToothForm::QRLabel71, nullptr},
    {"QRLabel72", Kind::Label, 470, 296, 10, 19, u"0", Font::Cell, 17, &TPrToothForm::QRLabel72, nullptr},
    {"QRLabel73", Kind::Label, 507, 296, 10, 19, u"0", Font::Cell, 18, &TPrToothForm::QRLabel73, nullptr},
    {"QRLabel74", Kind::Label, 545, 296, 10, 19, u"0", Font::Cell, 19, &TPrToothForm::QRLabel74, nullptr},
    {"QRLabel75", Kind::Label, 583, 296, 10, 19, u"0", Font::Cell, 20, &TPrToothForm::QRLabel75, nullptr},
    {"QRLabel76", Kind::Label, 621, 296, 10, 19, u"0", Font::Cell, 21, &TPrToothForm::QRLabel76, nullptr},
    {"QRLabel77", Kind::Label, 658, 296, 10, 19, u"0", Font::Cell, 22, &TPrToothForm::QRLabel77, nullptr},
    {"QRLabel78", Kind::Label, 696, 296, 10, 19, u"0", Font::Cell, 23, &TPrToothForm::QRLabel78, nullptr},
    {"QRLabel79", Kind::Label, 432, 264, 10, 19, u"1", Font::Cell, 16, &TPrToothForm::QRLabel79, nullptr},
    {"QRLabel80", Kind::Label, 470, 264, 10, 19, u"1", Font::Cell, 17, &TPrToothForm::QRLabel80, nullptr},
    {"QRLabel81", Kind::Label, 507, 264, 10, 19, u"1", Font::Cell, 18, &TPrToothForm::QRLabel81, nullptr},
    {"QRLabel82", Kind::Label, 545, 264, 10, 19, u"1", Font::Cell, 19, &TPrToothForm::QRLabel82, nullptr},
    {"QRLabel83", Kind::Label, 583, 264, 10, 19, u"1", Font::Cell, 20, &TPrToothForm::QRLabel83, nullptr},
    {"QRLabel84", Kind::Label, 621, 264, 10, 19, u"1", Font::Cell, 21, &TPrToothForm::QRLabel84, nullptr},
    {"QRLabel85", Kind::Label, 658, 264, 10, 19, u"1", Font::Cell, 22, &TPrToothForm::QRLabel85, nullptr},
    {"QRLabel86", Kind::Label, 696, 264, 10, 19, u"1", Font::Cell, 23, &TPrToothForm::QRLabel86, nullptr},
    {"QRLabel87", Kind::Label, 88, 440, 10, 19, u"0", Font::Cell, 15, &TPrToothForm::QRLabel87, nullptr},
    {"QRLabel88", Kind::Label, 126, 440, 10, 19, u"0", Font::Cell, 14, &TPrToothForm::QRLabel88, nullptr},
    {"QRLabel89", Kind::Label, 163, 440, 10, 19, u"0", Font::Cell, 13, &TPrToothForm::QRLabel89, nullptr},
    {"QRLabel90", Kind::Label, 201, 440, 10, 19, u"0", Font::Cell, 12, &TPrToothForm::QRLabel90, nullptr},
    {"QRLabel91", Kind::Label, 239, 440, 10, 19, u"0", Font::Cell, 11, &TPrToothForm::QRLabel91, nullptr},
    {"QRLabel92", Kind::Label, 277, 440, 10, 19, u"0", Font::Cell, 10, &TPrToothForm::QRLabel92, nullptr},
    {"QRLabel93", Kind::Label, 314, 440, 10, 19, u"0", Font::Cell, 9, &TPrToothForm::QRLabel93, nullptr},
    {"QRLabel94", Kind::Label, 352, 440, 10, 19, u"0", Font::Cell, 8, &TPrToothForm::QRLabel94, nullptr},
    {"QRLabel95", Kind::Label, 88, 504, 10, 19, u"2", Font::Cell, 15, &TPrToothForm::QRLabel95, nullptr},
    {"QRLabel96", Kind::Label, 126, 504, 10, 19, u"2", Font::Cell, 14, &TPrToothForm::QRLabel96, nullptr},
    {"QRLabel97", Kind::Label, 163, 504, 10, 19, u"2", Font::Cell, 13, &TPrToothForm::QRLabel97, nullptr},
    {"QRLabel98", Kind::Label, 201, 504, 10, 19, u"2", Font::Cell, 12, &TPrToothForm::QRLabel98, nullptr},
    {"QRLabel99", Kind::Label, 239, 504, 10, 19, u"2", Font::Cell, 11, &TPrToothForm::QRLabel99, nullptr},
    {"QRLabel100", Kind::Label, 277, 504, 10, 19, u"2", Font::Cell, 10, &TPrToothForm::QRLabel100, nullptr},
    {"QRLabel101", Kind::Label, 314, 504, 10, 19, u"2", Font::Cell, 9, &TPrToothForm::QRLabel101, nullptr},
    {"QRLabel102", Kind::Label, 352, 504, 10, 19, u"2", Font::Cell, 8, &TPrToothForm::QRLabel102, nullptr},
    {"QRLabel103", Kind::Label, 88, 472, 10, 19, u"1", Font::Cell, 15, &TPrToothForm::QRLabel103, nullptr},
    {"QRLabel104", Kind::Label, 126, 472, 10, 19, u"1", Font::Cell, 14, &TPrToothForm::QRLabel104, nullptr},
    {"QRLabel105", Kind::Label, 163, 472, 10, 19, u"1", Font::Cell, 13, &TPrToothForm::QRLabel105, nullptr},
    {"QRLabel106", Kind::Label, 201, 472, 10, 19, u"1", Font::Cell, 12, &TPrToothForm::QRLabel106, nullptr},
    {"QRLabel107", Kind::Label, 239, 472, 10, 19, u"1", Font::Cell, 11, &TPrToothForm::QRLabel107, nullptr},
    {"QRLabel108", Kind::Label, 277, 472, 10, 19, u"1", Font::Cell, 10, &TPrToothForm::QRLabel108, nullptr},
    {"QRLabel109", Kind::Label, 314, 472, 10, 19, u"1", Font::Cell, 9, &TPrToothForm::QRLabel109, nullptr},
    {"QRLabel110", Kind::Label, 352, 472, 10, 19, u"1", Font::Cell, 8, &TPrToothForm::QRLabel110, nullptr},
    {"QRLabel111", Kind::Label, 432, 440, 10, 19, u"0", Font::Cell, 24, &TPrToothForm::QRLabel111, nullptr},
    {"QRLabel112", Kind::Label, 470, 440, 10, 19, u"0", Font::Cell, 25, &TPrToothForm::QRLabel112, nullptr},
    {"QRLabel113", Kind::Label, 507, 440, 10, 19, u"0", Font::Cell, 26, &TPrToothForm::QRLabel113, nullptr},
    {"QRLabel114", Kind::Label, 545, 440, 10, 19, u"0", Font::Cell, 27, &TPrToothForm::QRLabel114, nullptr},
    {"QRLabel115", Kind::Label, 583, 440, 10, 19, u"0", Font::Cell, 28, &TPrToothForm::QRLabel115, nullptr},
    {"QRLabel116", Kind::Label, 621, 440, 10, 19, u"0", Font::Cell, 29, &TPrToothForm::QRLabel116, nullptr},
    {"QRLabel117", Kind::Label, 658, 440, 10, 19, u"0", Font::Cell, 30, &TPrToothForm::QRLabel117, nullptr},
    {"QRLabel118", Kind::Label, 696, 440, 10, 19, u"0", Font::Cell, 31, &TPrToothForm::QRLabel118, nullptr},
    {"QRLabel119", Kind::Label, 432, 504, 10, 19, u"2", Font::Cell, 24, &TPrToothForm::QRLabel119, nullptr},
    {"QRLabel120", Kind::Label, 470, 504, 10, 19, u"2", Font::Cell, 25, &TPrToothForm::QRLabel120, nullptr},
    {"QRLabel121", Kind::Label, 507, 504, 10, 19, u"2", Font::Cell, 26, &TPrToothForm::QRLabel121, nullptr},
    {"QRLabel122", Kind::Label, 545, 504, 10, 19, u"2", Font::Cell, 27, &TPrToothForm::QRLabel122, nullptr},
    {"QRLabel123", Kind::Label, 583, 504, 10, 19, u"2", Font::Cell, 28, &TPrToothForm::QRLabel123, nullptr},
    {"QRLabel124", Kind::Label, 621, 504, 10, 19, u"2", Font::Cell, 29, &TPrToothForm::QRLabel124, nullptr},
    {"QRLabel125", Kind::Label, 658, 504, 10, 19, u"2", Font::Cell, 30, &TPrToothForm::QRLabel125, nullptr},
    {"QRLabel126", Kind::Label, 696, 504, 10, 19, u"2", Font::Cell, 31, &TPrToothForm::QRLabel126, nullptr},
    {"QRLabel127", Kind::Label, 432, 472, 10, 19, u"1", Font::Cell, 24, &TPrToothForm::QRLabel127, nullptr},
    {"QRLabel128", Kind::Label, 470, 472, 10, 19, u"1", Font::Cell, 25, &TPrToothForm::QRLabel128, nullptr},
    {"QRLabel129", Kind::Label, 507, 472, 10, 19, u"1", Font::Cell, 26, &TPrToothForm::QRLabel129, nullptr},
    {"QRLabel130", Kind::Label, 545, 472, 10, 19, u"1", Font::Cell, 27, &TPrToothForm::QRLabel130, nullptr},
    {"QRLabel131", Kind::Label, 583, 472, 10, 19, u"1", Font::Cell, 28, &TPrToothForm::QRLabel131, nullptr},
    {"QRLabel132", Kind::Label, 621, 472, 10, 19, u"1", Font::Cell, 29, &TPrToothForm::QRLabel132, nullptr},
    {"QRLabel133", Kind::Label, 658, 472, 10, 19, u"1", Font::Cell, 30, &TPrToothForm::QRLabel133, nullptr},
    {"QRLabel134", Kind::Label, 696, 472, 10, 19, u"1", Font::Cell, 31, &TPrToothForm::QRLabel134, nullptr},
    {"QRShape5", Kind::Line, 408, 212, 321, 9, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape5},
    {"QRShape6", Kind::Line, 64, 212, 321, 9, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape6},
    {"QRShape7", Kind::Line, 408, 420, 321, 9, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape7},
    {"QRShape8", Kind::Line, 64, 420, 321, 9, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape8},
    {"QRLabel135", Kind::Label, 88, 48, 621, 19, u"Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO", Font::Title, -1, &TPrToothForm::QRLabel135, nullptr},
    {"QRLabel136", Kind::Label, 328, 104, 97, 17, u"Приложение №", Font::Courier10, -1, &TPrToothForm::QRLabel136, nullptr},
    {"QRLabel137", Kind::Label, 248, 128, 273, 17, u"к заключению эксперта ( к акту ) №", Font::Courier10, -1, &TPrToothForm::QRLabel137, nullptr},
    {"QRLabel138", Kind::Label, 64, 632, 91, 19, u"Пб - пломба", Font::Arial12, -1, &TPrToothForm::QRLabel138, nullptr},
    {"QRLabel139", Kind::Label, 64, 656, 74, 19, u"К - кариес", Font::Arial12, -1, &TPrToothForm::QRLabel139, nullptr},
    {"QRLabel140", Kind::Label, 64, 680, 120, 19, u"Кр - корень зуба", Font::Arial12, -1, &TPrToothForm::QRLabel140, nullptr},
    {"QRLabel141", Kind::Label, 64, 704, 282, 19, u"Кс - коронка из серебристого металла", Font::Arial12, -1, &TPrToothForm::QRLabel141, nullptr},
    {"QRLabel142", Kind::Label, 64, 728, 244, 19, u"Кж - коронка из желтого металла", Font::Arial12, -1, &TPrToothForm::QRLabel142, nullptr},
    {"QRLabel143", Kind::Label, 64, 752, 180, 19, u"Пл - пластмассовый зуб", Font::Arial12, -1, &TPrToothForm::QRLabel143, nullptr},
    {"QRLabel144", Kind::Label, 64, 776, 130, 19, u"Ф - фасетный зуб", Font::Arial12, -1, &TPrToothForm::QRLabel144, nullptr},
    {"QRLabel145", Kind::Label, 64, 800, 141, 19, u"О - зуб отсутствует", Font::Arial12, -1, &TPrToothForm::QRLabel145, nullptr},
    {"QRLabel146", Kind::Label, 376, 632, 276, 19, u"Оу - зуб отсутствует (удален, выпал),", Font::Arial12, -1, &TPrToothForm::QRLabel146, nullptr},
    {"QRLabel147", Kind::Label, 400, 656, 215, 19, u"- зуб в стадии прорезывания", Font::Arial12, -1, &TPrToothForm::QRLabel147, nullptr},
    {"QRLabel148", Kind::Label, 376, 680, 103, 19, u"Ск - скол зуба", Font::Arial12, -1, &TPrToothForm::QRLabel148, nullptr},
    {"QRLabel149", Kind::Label, 376, 704, 381, 19, u"A-B-C - категории стертости зубов при опред. возр.", Font::Arial12, -1, &TPrToothForm::QRLabel149, nullptr},
    {"QRLabel150", Kind::Label, 376, 728, 212, 19, u"A - мелкие участки стирания", Font::Arial12, -1, &TPrToothForm::QRLabel150, nullptr},
    {"QRLabel151", Kind::Label, 376, 752, 382, 19, u"B - дентин появляется линейно, стирание бугорков", Font::Arial12, -1, &TPrToothForm::QRLabel151, nullptr},
    {"QRLabel152", Kind::Label, 376, 800, 174, 19, u"C - обнажение дентина", Font::Arial12, -1, &TPrToothForm::QRLabel152, nullptr},
    {"QRLabel153", Kind::Label, 392, 776, 365, 19, u"на мезиальной стороне, сливание участков стир.", Font::Arial12, -1, &TPrToothForm::QRLabel153, nullptr},
    {"QRLabel154", Kind::Label, 64, 864, 298, 22, u"Судебно-медицинский эксперт", Font::Courier14, -1, &TPrToothForm::QRLabel154, nullptr},
    {"QRLabelFio", Kind::Label, 592, 864, 34, 22, u"Fio", Font::Courier14, -1, &TPrToothForm::QRLabelFio, nullptr},
    {"QRShape9", Kind::Line, 64, 588, 665, 9, nullptr, Font::None, -1, nullptr, &TPrToothForm::QRShape9},
    {"QRLabel155", Kind::Label, 288, 600, 180, 19, u"Условные обозначения:", Font::Arial12, -1, &TPrToothForm::QRLabel155, nullptr},
};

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
    case Font::Arial12:
    case Font::Position:
    case Font::Cell:
    case Font::None:
        break;
    }
    return make("Arial", 12, false);
}

} // namespace

TPrToothForm::TPrToothForm(QObject *owner)
    : TQuickRep(owner)
{
    for (const Part &part : Parts) {
        const QRectF box(part.left, part.top, part.width, part.height);
        if (part.kind == Kind::Label) {
            auto *label = new TQRLabel(this);
            label->setObjectName(QLatin1StringView(part.name));
            label->setFont(fontOf(part.font));
            if (part.label == &TPrToothForm::QRLabel135)
                label->setAlignment(Qt::AlignHCenter);
            if (part.tag != 0)
                label->setTag(part.tag);
            // The box is set after the caption, as the page was laid out: the design
            // boxes stand as they are until a caption is changed.
            label->setCaption(QString::fromUtf16(part.caption));
            label->setBox(box);
            this->*part.label = label;
        } else {
            auto *shape = new TQRShape(this);
            shape->setObjectName(QLatin1StringView(part.name));
            shape->setShape(part.kind == Kind::Rectangle ? TQRShape::Shape::Rectangle
                                                         : TQRShape::Shape::HorizontalLine);
            shape->setBox(box);
            this->*part.shape = shape;
        }
    }
}
