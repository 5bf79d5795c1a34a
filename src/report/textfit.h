#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;

// Laying a label's text out on the 96-dpi design page, where the page was designed.
namespace printout {

// The design page as a paint device: 96 dpi whatever the screen is.
const QPaintDevice *designDevice();

// The font as the design page sets it: a whole number of pixels for its points, hinted to
// the pixel grid as the page was laid out.
QFont designFont(const QFont &font);

// Where a label's text goes on the page and in what size. The text holds a line feed
// where a line wraps; its words and their characters are the caption's.
struct FittedText {
    QString text;
    double pointSize = 0;
    QRectF box; // design pixels
    // False when the text, even at the smallest size, runs out of the room it was given.
    bool complete = true;

    friend bool operator==(const FittedText &, const FittedText &) = default;
};

// The smallest size a label is shrunk to before its words are broken anywhere.
constexpr double SmallestPointSize = 6;

// A caption whose auto-sized box lies inside `room` keeps its box, its font and its one
// line. One that would cross the room's left or right edge is wrapped at word breaks to
// the width it has there (from its left edge, or symmetrically about its centre when
// centred), in the largest size, in half points down to SmallestPointSize, at which the
// lines also fit the room's height; its top stays where it is unless the lines need the
// room above it. Should nothing fit, the words are broken anywhere at the smallest size.
FittedText fitText(const QString &caption, const QFont &font, const QRectF &box, Qt::Alignment alignment,
                   const QRectF &room);

// A caption kept to its one line, for a line with the legend right below it: as it is
// when it fits the room's width (from its left edge, or about its centre); otherwise in
// the largest size, in half points down to `smallestPointSize`, at which it does. What
// still does not fit at that size is cut with an ellipsis, and the text is not complete.
// Its baseline stays where the caption's was, so that it stands on the line it came from.
FittedText fitOnOneLine(const QString &caption, const QFont &font, const QRectF &box, Qt::Alignment alignment,
                        const QRectF &room, double smallestPointSize);

// A text of a page that did not fit, and the field of the window it came from ("ВОЗРАСТ"),
// empty for a text that no field fills.
struct TextNotFitting {
    QString field;
    QString text;

    friend bool operator==(const TextNotFitting &, const TextNotFitting &) = default;
};

} // namespace printout
