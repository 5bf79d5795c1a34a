#pragma once

#include <QList>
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

struct PageFont {
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const PageFont &, const PageFont &) = default;
};

enum class ItemKind : quint8 { Text = 1, Rectangle = 2, HorizontalLine = 3 };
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

// Draws the page with the painter's origin at the paper's top-left corner and
// `dotsPerMm` device units to the millimetre. The one drawing of a page: the preview,
// the printer, PDF and the tests all use it, at whatever resolution they have.
void drawPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// The page's texts in reading order, top to bottom and left to right: texts whose boxes
// share a line are joined by a blank, lines end with a line feed. Empty texts are left out.
QString pageText(const PreparedPage &page);

} // namespace printout
