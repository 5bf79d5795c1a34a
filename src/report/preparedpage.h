#pragma once

#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A prepared page: everything one printed page draws, in the order it draws it, as
// plain values. It is taken from the report's labels and shapes at the moment the page
// is prepared and does not change when they change later. Boxes are in millimetres from
// the top-left corner of the paper.
namespace printout {

constexpr double MmPerDesignPixel = 25.4 / 96.0;

// Letter in millimetres, the paper the form is laid out on unless the printer set-up
// chooses another.
inline QSizeF letterPaperMm()
{
    return QPageSize::size(QPageSize::Letter, QPageSize::Millimeter);
}

// The form's margin on every side: nothing of it stands closer to the paper's edge.
constexpr double DesignMarginMm = 10;

struct PageFont {
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const PageFont &, const PageFont &) = default;
};

// A hatched box is a frame filled with diagonal lines: on the chart it stands for a
// tooth of which nothing is known, which no code of the legend could say.
enum class ItemKind : quint8 { Text = 1, Rectangle = 2, HorizontalLine = 3, HatchedBox = 4 };

// The distance between a hatched box's lines, across them, in millimetres: dense enough
// to read as hatching in a cell 5 mm wide, open enough to stay lines when printed.
constexpr double HatchSpacingMm = 1.2;
enum class TextAlign : quint8 { Left = 0, Center = 1 };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    QRectF box; // millimetres
    QString text; // drawn as plain text, exactly as given
    PageFont font;
    TextAlign align = TextAlign::Left;
    bool opaque = true; // a text's box is painted white under it

    friend bool operator==(const PageItem &, const PageItem &) = default;
};

struct PreparedPage {
    QSizeF paper; // millimetres
    QList<PageItem> items;

    friend bool operator==(const PreparedPage &, const PreparedPage &) = default;
};

// Where a page laid out for one paper goes on another: a point of the layout lands at
// point * scale + offset (millimetres).
struct Placement {
    double scale = 1;
    QPointF offset;

    friend bool operator==(const Placement &, const Placement &) = default;
};

// The layout's area inside its margins goes inside the paper's margins: shrunk as much
// as it must be to fit, never enlarged, centred across and kept at the top margin, where
// a form is read from. A paper too small to keep the margins takes the whole layout,
// margins and all, shrunk to the paper.
Placement placementOnPaper(QSizeF layout, QSizeF paper, double marginMm = DesignMarginMm);

// The page moved onto the paper by placementOnPaper, its fonts scaled with its boxes.
// A paper of the page's own size leaves it exactly as it is.
PreparedPage placedOnPaper(const PreparedPage &page, QSizeF paper);

// Draws the page with the painter's origin at the paper's top-left corner and
// `dotsPerMm` device units to the millimetre. The one drawing of a page: the preview,
// the printer, PDF and the tests all use it, at whatever resolution they have.
void drawPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// The page's texts in reading order, top to bottom and left to right: texts whose boxes
// share a line are joined by a blank, lines end with a line feed. Empty texts are left out.
QString pageText(const PreparedPage &page);

} // namespace printout
