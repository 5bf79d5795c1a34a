#include "chartpage.h"

#include <QFont>

#include "fontstandins.h"
#include "reportlabel.h"
#include "reportshape.h"

namespace {

enum class Kind { Label, Rectangle, Line };
enum class Font { None, Title, Heading, Courier10, Courier14, Arial16, Arial12, Position, Cell };

// The labels the main window fills in; the cells it finds by their tag and row instead.
enum class Role { None, Title, Age, Expert };

struct Part {
    const char *name; // the object name the page's design gives the component
    Kind kind;
    int left, top, width, height; // pixels of the 96-dpi design page
    const char16_t *caption;
    Font font;
    int tag; // a cell's tooth, -1 for any other label
    Role role;
};

// Every component of the page, in the order it is created and drawn: a frame comes
// before what lies inside it, since a frame is filled white and would cover it.
const Part Parts[] = {
    {"QRLabel1", Kind::Label, 216, 72, 353, 23, u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА", Font::Heading, -1, Role::None},
    {"QRShape1", Kind::Rectangle, 64, 160, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel2", Kind::Label, 104, 168, 241, 19, u"ПРАВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel6", Kind::Label, 88, 192, 10, 19, u"8", Font::Position, -1, Role::None},
    {"QRLabel7", Kind::Label, 126, 192, 10, 19, u"7", Font::Position, -1, Role::None},
    {"QRLabel8", Kind::Label, 163, 192, 10, 19, u"6", Font::Position, -1, Role::None},
    {"QRLabel9", Kind::Label, 201, 192, 10, 19, u"5", Font::Position, -1, Role::None},
    {"QRLabel10", Kind::Label, 239, 192, 10, 19, u"4", Font::Position, -1, Role::None},
    {"QRLabel11", Kind::Label, 277, 192, 10, 19, u"3", Font::Position, -1, Role::None},
    {"QRLabel12", Kind::Label, 314, 192, 10, 19, u"2", Font::Position, -1, Role::None},
    {"QRLabel13", Kind::Label, 352, 192, 10, 19, u"1", Font::Position, -1, Role::None},
    {"QRShape2", Kind::Rectangle, 64, 368, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel14", Kind::Label, 88, 400, 10, 19, u"8", Font::Position, -1, Role::None},
    {"QRLabel15", Kind::Label, 126, 400, 10, 19, u"7", Font::Position, -1, Role::None},
    {"QRLabel16", Kind::Label, 163, 400, 10, 19, u"6", Font::Position, -1, Role::None},
    {"QRLabel17", Kind::Label, 201, 400, 10, 19, u"5", Font::Position, -1, Role::None},
    {"QRLabel18", Kind::Label, 239, 400, 10, 19, u"4", Font::Position, -1, Role::None},
    {"QRLabel19", Kind::Label, 277, 400, 10, 19, u"3", Font::Position, -1, Role::None},
    {"QRLabel20", Kind::Label, 314, 400, 10, 19, u"2", Font::Position, -1, Role::None},
    {"QRLabel21", Kind::Label, 352, 400, 10, 19, u"1", Font::Position, -1, Role::None},
    {"QRLabel3", Kind::Label, 104, 376, 233, 19, u"ПРАВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRShape3", Kind::Rectangle, 408, 160, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRShape4", Kind::Rectangle, 408, 368, 321, 174, nullptr, Font::None, -1, Role::None},
    {"QRLabel4", Kind::Label, 456, 168, 233, 19, u"ЛЕВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel5", Kind::Label, 456, 376, 225, 19, u"ЛЕВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", Font::Courier10, -1, Role::None},
    {"QRLabel22", Kind::Label, 432, 192, 10, 19, u"1", Font::Position, -1, Role::None},
    {"QRLabel23", Kind::Label, 470, 192, 10, 19, u"2", Font::Position, -1, Role::None},
    {"QRLabel24", Kind::Label, 507, 192, 10, 19, u"3", Font::Position, -1, Role::None},
    {"QRLabel25", Kind::Label, 545, 192, 10, 19, u"4", Font::Position, -1, Role::None},
    {"QRLabel26", Kind::Label, 583, 192, 10, 19, u"5", Font::Position, -1, Role::None},
    {"QRLabel27", Kind::Label, 621, 192, 10, 19, u"6", Font::Position, -1, Role::None},
    {"QRLabel28", Kind::Label, 658, 192, 10, 19, u"7", Font::Position, -1, Role::None},
    {"QRLabel29", Kind::Label, 696, 192, 10, 19, u"8", Font::Position, -1, Role::None},
    {"QRLabel30", Kind::Label, 432, 400, 10, 19, u"1", Font::Position, -1, Role::None},
    {"QRLabel31", Kind::Label, 470, 400, 10, 19, u"2", Font::Position, -1, Role::None},
    {"QRLabel32", Kind::Label, 507, 400, 10, 19, u"3", Font::Position, -1, Role::None},
    {"QRLabel33", Kind::Label, 545, 400, 10, 19, u"4", Font::Position, -1, Role::None},
    {"QRLabel34", Kind::Label, 583, 400, 10, 19, u"5", Font::Position, -1, Role::None},
    {"QRLabel35", Kind::Label, 621, 400, 10, 19, u"6", Font::Position, -1, Role::None},
    {"QRLabel36", Kind::Label, 658, 400, 10, 19, u"7", Font::Position, -1, Role::None},
    {"QRLabel37", Kind::Label, 696, 400, 10, 19, u"8", Font::Position, -1, Role::None},
    {"QRLabel38", Kind::Label, 288, 560, 106, 24, u"ВОЗРАСТ:", Font::Arial16, -1, Role::None},
    {"QRLabAge", Kind::Label, 408, 560, 13, 24, u"0", Font::Arial16, -1, Role::Age},
    {"QRLabel39", Kind::Label, 88, 232, 10, 19, u"2", Font::Cell, 7, Role::None},
    {"QRLabel40", Kind::Label, 126, 232, 10, 19, u"2", Font::Cell, 6, Role::None},
    {"QRLabel41", Kind::Label, 163, 232, 10, 19, u"2", Font::Cell, 5, Role::None},
    {"QRLabel42", Kind::Label, 201, 232, 10, 19, u"2", Font::Cell, 4, Role::None},
    {"QRLabel43", Kind::Label, 239, 232, 10, 19, u"2", Font::Cell, 3, Role::None},
    {"QRLabel44", Kind::Label, 277, 232, 10, 19, u"2", Font::Cell, 2, Role::None},
    {"QRLabel45", Kind::Label, 314, 232, 10, 19, u"2", Font::Cell, 1, Role::None},
    {"QRLabel46", Kind::Label, 352, 232, 10, 19, u"2", Font::Cell, 0, Role::None},
    {"QRLabel47", Kind::Label, 88, 296, 10, 19, u"0", Font::Cell, 7, Role::None},
    {"QRLabel48", Kind::Label, 126, 296, 10, 19, u"0", Font::Cell, 6, Role::None},
    {"QRLabel49", Kind::Label, 163, 296, 10, 19, u"0", Font::Cell, 5, Role::None},
    {"QRLabel50", Kind::Label, 201, 296, 10, 19, u"0", Font::Cell, 4, Role::None},
    {"QRLabel51", Kind::Label, 239, 296, 10, 19, u"0", Font::Cell, 3, Role::None},
    {"QRLabel52", Kind::Label, 277, 296, 10, 19, u"0", Font::Cell, 2, Role::None},
    {"QRLabel53", Kind::Label, 314, 296, 10, 19, u"0", Font::Cell, 1, Role::None},
    {"QRLabel54", Kind::Label, 352, 296, 10, 19, u"0", Font::Cell, 0, Role::None},
    {"QRLabel55", Kind::Label, 88, 264, 10, 19, u"1", Font::Cell, 7, Role::None},
    {"QRLabel56", Kind::Label, 126, 264, 10, 19, u"1", Font::Cell, 6, Role::None},
    {"QRLabel57", Kind::Label, 163, 264, 10, 19, u"1", Font::Cell, 5, Role::None},
    {"QRLabel58", Kind::Label, 201, 264, 10, 19, u"1", Font::Cell, 4, Role::None},
    {"QRLabel59", Kind::Label, 239, 264, 10, 19, u"1", Font::Cell, 3, Role::None},
    {"QRLabel60", Kind::Label, 277, 264, 10, 19, u"1", Font::Cell, 2, Role::None},
    {"QRLabel61", Kind::Label, 314, 264, 10, 19, u"1", Font::Cell, 1, Role::None},
    {"QRLabel62", Kind::Label, 352, 264, 10, 19, u"1", Font::Cell, 0, Role::None},
    {"QRLabel63", Kind::Label, 432, 232, 10, 19, u"2", Font::Cell, 16, Role::None},
    {"QRLabel64", Kind::Label, 470, 232, 10, 19, u"2", Font::Cell, 17, Role::None},
    {"QRLabel65", Kind::Label, 507, 232, 10, 19, u"2", Font::Cell, 18, Role::None},
    {"QRLabel66", Kind::Label, 545, 232, 10, 19, u"2", Font::Cell, 19, Role::None},
    {"QRLabel67", Kind::Label, 583, 232, 10, 19, u"2", Font::Cell, 20, Role::None},
    {"QRLabel68", Kind::Label, 621, 232, 10, 19, u"2", Font::Cell, 21, Role::None},
    {"QRLabel69", Kind::Label, 658, 232, 10, 19, u"2", Font::Cell, 22, Role::None},
    {"QRLabel70", Kind::Label, 696, 232, 10, 19, u"2", Font::Cell, 23, Role::None},
    {"QRLabel71", Kind::Label, 432, 296, 10, 19, u"0", Font::Cell, 16, Role::None},
    {"QRLabel72", Kind::Label, 470, 296, 10, 19, u"0", Font::Cell, 17, Role::None},
    {"QRLabel73", Kind::Label, 507, 296, 10, 19, u"0", Font::Cell, 18, Role::None},
    {"QRLabel74", Kind::Label, 545, 296, 10, 19, u"0", Font::Cell, 19, Role::None},
    {"QRLabel75", Kind::Label, 583, 296, 10, 19, u"0", Font::Cell, 20, Role::None},
    {"QRLabel76", Kind::Label, 621, 296, 10, 19, u"0", Font::Cell, 21, Role::None},
    {"QRLabel77", Kind::Label, 658, 296, 10, 19, u"0", Font::Cell, 22, Role::None},
    {"QRLabel78", Kind::Label, 696, 296, 10, 19, u"0", Font::Cell, 23, Role::None},
    {"QRLabel79", Kind::Label, 432, 264, 10, 19, u"1", Font::Cell, 16, Role::None},
    {"QRLabel80", Kind::Label, 470, 264, 10, 19, u"1", Font::Cell, 17, Role::None},
    {"QRLabel81", Kind::Label, 507, 264, 10, 19, u"1", Font::Cell, 18, Role::None},
    {"QRLabel82", Kind::Label, 545, 264, 10, 19, u"1", Font::Cell, 19, Role::None},
    {"QRLabel83", Kind::Label, 583, 264, 10, 19, u"1", Font::Cell, 20, Role::None},
    {"QRLabel84", Kind::Label, 621, 264, 10, 19, u"1", Font::Cell, 21, Role::None},
    {"QRLabel85", Kind::Label, 658, 264, 10, 19, u"1", Font::Cell, 22, Role::None},
    {"QRLabel86", Kind::Label, 696, 264, 10, 19, u"1", Font::Cell, 23, Role::None},
    {"QRLabel87", Kind::Label, 88, 440, 10, 19, u"0", Font::Cell, 15, Role::None},
    {"QRLabel88", Kind::Label, 126, 440, 10, 19, u"0", Font::Cell, 14, Role::None},
    {"QRLabel89", Kind::Label, 163, 440, 10, 19, u"0", Font::Cell, 13, Role::None},
    {"QRLabel90", Kind::Label, 201, 440, 10, 19, u"0", Font::Cell, 12, Role::None},
    {"QRLabel91", Kind::Label, 239, 440, 10, 19, u"0", Font::Cell, 11, Role::None},
    {"QRLabel92", Kind::Label, 277, 440, 10, 19, u"0", Font::Cell, 10, Role::None},
    {"QRLabel93", Kind::Label, 314, 440, 10, 19, u"0", Font::Cell, 9, Role::None},
    {"QRLabel94", Kind::Label, 352, 440, 10, 19, u"0", Font::Cell, 8, Role::None},
    {"QRLabel95", Kind::Label, 88, 504, 10, 19, u"2", Font::Cell, 15, Role::None},
    {"QRLabel96", Kind::Label, 126, 504, 10, 19, u"2", Font::Cell, 14, Role::None},
    {"QRLabel97", Kind::Label, 163, 504, 10, 19, u"2", Font::Cell, 13, Role::None},
    {"QRLabel98", Kind::Label, 201, 504, 10, 19, u"2", Font::Cell, 12, Role::None},
    {"QRLabel99", Kind::Label, 239, 504, 10, 19, u"2", Font::Cell, 11, Role::None},
    {"QRLabel100", Kind::Label, 277, 504, 10, 19, u"2", Font::Cell, 10, Role::None},
    {"QRLabel101", Kind::Label, 314, 504, 10, 19, u"2", Font::Cell, 9, Role::None},
    {"QRLabel102", Kind::Label, 352, 504, 10, 19, u"2", Font::Cell, 8, Role::None},
    {"QRLabel103", Kind::Label, 88, 472, 10, 19, u"1", Font::Cell, 15, Role::None},
    {"QRLabel104", Kind::Label, 126, 472, 10, 19, u"1", Font::Cell, 14, Role::None},
    {"QRLabel105", Kind::Label, 163, 472, 10, 19, u"1", Font::Cell, 13, Role::None},
    {"QRLabel106", Kind::Label, 201, 472, 10, 19, u"1", Font::Cell, 12, Role::None},
    {"QRLabel107", Kind::Label, 239, 472, 10, 19, u"1", Font::Cell, 11, Role::None},
    {"QRLabel108", Kind::Label, 277, 472, 10, 19, u"1", Font::Cell, 10, Role::None},
    {"QRLabel109", Kind::Label, 314, 472, 10, 19, u"1", Font::Cell, 9, Role::None},
    {"QRLabel110", Kind::Label, 352, 472, 10, 19, u"1", Font::Cell, 8, Role::None},
    {"QRLabel111", Kind::Label, 432, 440, 10, 19, u"0", Font::Cell, 24, Role::None},
    {"QRLabel112", Kind::Label, 470, 440, 10, 19, u"0", Font::Cell, 25, Role::None},
    {"QRLabel113", Kind::Label, 507, 440, 10, 19, u"0", Font::Cell, 26, Role::None},
    {"QRLabel114", Kind::Label, 545, 440, 10, 19, u"0", Font::Cell, 27, Role::None},
    {"QRLabel115", Kind::Label, 583, 440, 10, 19, u"0", Font::Cell, 28, Role::None},
    {"QRLabel116", Kind::Label, 621, 440, 10, 19, u"0", Font::Cell, 29, Role::None},
    {"QRLabel117", Kind::Label, 658, 440, 10, 19, u"0", Font::Cell, 30, Role::None},
    {"QRLabel118", Kind::Label, 696, 440, 10, 19, u"0", Font::Cell, 31, Role::None},
    {"QRLabel119", Kind::Label, 432, 504, 10, 19, u"2", Font::Cell, 24, Role::None},
    {"QRLabel120", Kind::Label, 470, 504, 10, 19, u"2", Font::Cell, 25, Role::None},
    {"QRLabel121", Kind::Label, 507, 504, 10, 19, u"2", Font::Cell, 26, Role::None},
    {"QRLabel122", Kind::Label, 545, 504, 10, 19, u"2", Font::Cell, 27, Role::None},
    {"QRLabel123", Kind::Label, 583, 504, 10, 19, u"2", Font::Cell, 28, Role::None},
    {"QRLabel124", Kind::Label, 621, 504, 10, 19, u"2", Font::Cell, 29, Role::None},
    {"QRLabel125", Kind::Label, 658, 504, 10, 19, u"2", Font::Cell, 30, Role::None},
    {"QRLabel126", Kind::Label, 696, 504, 10, 19, u"2", Font::Cell, 31, Role::None},
    {"QRLabel127", Kind::Label, 432, 472, 10, 19, u"1", Font::Cell, 24, Role::None},
    {"QRLabel128", Kind::Label, 470, 472, 10, 19, u"1", Font::Cell, 25, Role::None},
    {"QRLabel129", Kind::Label, 507, 472, 10, 19, u"1", Font::Cell, 26, Role::None},
    {"QRLabel130", Kind::Label, 545, 472, 10, 19, u"1", Font::Cell, 27, Role::None},
    {"QRLabel131", Kind::Label, 583, 472, 10, 19, u"1", Font::Cell, 28, Role::None},
    {"QRLabel132", Kind::Label, 621, 472, 10, 19, u"1", Font::Cell, 29, Role::None},
    {"QRLabel133", Kind::Label, 658, 472, 10, 19, u"1", Font::Cell, 30, Role::None},
    {"QRLabel134", Kind::Label, 696, 472, 10, 19, u"1", Font::Cell, 31, Role::None},
    {"QRShape5", Kind::Line, 408, 212, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape6", Kind::Line, 64, 212, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape7", Kind::Line, 408, 420, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRShape8", Kind::Line, 64, 420, 321, 9, nullptr, Font::None, -1, Role::None},
    {"QRLabel135", Kind::Label, 88, 48, 621, 19, u"Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO", Font::Title, -1, Role::Title},
    {"QRLabel136", Kind::Label, 328, 104, 97, 17, u"Приложение №", Font::Courier10, -1, Role::None},
    {"QRLabel137", Kind::Label, 248, 128, 273, 17, u"к заключению эксперта ( к акту ) №", Font::Courier10, -1, Role::None},
    {"QRLabel138", Kind::Label, 64, 632, 91, 19, u"Пб - пломба", Font::Arial12, -1, Role::None},
    {"QRLabel139", Kind::Label, 64, 656, 74, 19, u"К - кариес", Font::Arial12, -1, Role::None},
    {"QRLabel140", Kind::Label, 64, 680, 120, 19, u"Кр - корень зуба", Font::Arial12, -1, Role::None},
    {"QRLabel141", Kind::Label, 64, 704, 282, 19, u"Кс - коронка из серебристого металла", Font::Arial12, -1, Role::None},
    {"QRLabel142", Kind::Label, 64, 728, 244, 19, u"Кж - коронка из желтого металла", Font::Arial12, -1, Role::None},
    {"QRLabel143", Kind::Label, 64, 752, 180, 19, u"Пл - пластмассовый зуб", Font::Arial12, -1, Role::None},
    {"QRLabel144", Kind::Label, 64, 776, 130, 19, u"Ф - фасетный зуб", Font::Arial12, -1, Role::None},
    {"QRLabel145", Kind::Label, 64, 800, 141, 19, u"О - зуб отсутствует", Font::Arial12, -1, Role::None},
    {"QRLabel146", Kind::Label, 376, 632, 276, 19, u"Оу - зуб отсутствует (удален, выпал),", Font::Arial12, -1, Role::None},
    {"QRLabel147", Kind::Label, 400, 656, 215, 19, u"- зуб в стадии прорезывания", Font::Arial12, -1, Role::None},
    {"QRLabel148", Kind::Label, 376, 680, 103, 19, u"Ск - скол зуба", Font::Arial12, -1, Role::None},
    {"QRLabel149", Kind::Label, 376, 704, 381, 19, u"A-B-C - категории стертости зубов при опред. возр.", Font::Arial12, -1, Role::None},
    {"QRLabel150", Kind::Label, 376, 728, 212, 19, u"A - мелкие участки стирания", Font::Arial12, -1, Role::None},
    {"QRLabel151", Kind::Label, 376, 752, 382, 19, u"B - дентин появляется линейно, стирание бугорков", Font::Arial12, -1, Role::None},
    {"QRLabel152", Kind::Label, 376, 800, 174, 19, u"C - обнажение дентина", Font::Arial12, -1, Role::None},
    {"QRLabel153", Kind::Label, 392, 776, 365, 19, u"на мезиальной стороне, сливание участков стир.", Font::Arial12, -1, Role::None},
    {"QRLabel154", Kind::Label, 64, 864, 298, 22, u"Судебно-медицинский эксперт", Font::Courier14, -1, Role::None},
    {"QRLabelFio", Kind::Label, 592, 864, 34, 22, u"Fio", Font::Courier14, -1, Role::Expert},
    {"QRShape9", Kind::Line, 64, 588, 665, 9, nullptr, Font::None, -1, Role::None},
    {"QRLabel155", Kind::Label, 288, 600, 180, 19, u"Условные обозначения:", Font::Arial12, -1, Role::None},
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

ChartPage::ChartPage(QObject *owner)
    : Report(owner)
{
    registerFontStandIns();
    for (const Part &part : Parts) {
        const QRectF box(part.left, part.top, part.width, part.height);
        if (part.kind == Kind::Label) {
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
            shape->setShape(part.kind == Kind::Rectangle ? ReportShape::Shape::Rectangle
                                                         : ReportShape::Shape::HorizontalLine);
            shape->setBox(box);
        }
    }
    giveFilledLabelsRoom();
}

void ChartPage::giveFilledLabelsRoom()
{
    // What the window fills in may be longer than the design's caption. Such a text may
    // use the width up to the margins and the height down to what lies below it: the
    // title up to the heading (and up to the top margin), the age down to the line above
    // the legend, the expert's name down to the bottom margin.
    const double k = printout::MmPerDesignPixel;
    const printout::PageSettings &settings = pageSettings();
    const QRectF printable(settings.margins.left() / k, settings.margins.top() / k,
                           (settings.paper.width() - settings.margins.left() - settings.margins.right()) / k,
                           (settings.paper.height() - settings.margins.top() - settings.margins.bottom()) / k);
    const auto topOf = [this](const char *name) {
        const QObject *part = findChild<QObject *>(QLatin1StringView(name));
        if (const auto *label = qobject_cast<const ReportLabel *>(part))
            return label->box().top();
        return qobject_cast<const ReportShape *>(part)->box().top();
    };
    const auto between = [&printable](double top, double bottom) {
        return QRectF(printable.left(), top, printable.width(), bottom - top);
    };
    m_title->setRoom(between(printable.top(), topOf("QRLabel1")));
    m_age->setRoom(between(m_age->box().top(), topOf("QRShape9")));
    m_expert->setRoom(between(m_expert->box().top(), printable.bottom()));
}
