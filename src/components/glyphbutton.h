#pragma once

#include <QPixmap>
#include <QRect>
#include <QToolButton>

// A flat momentary button that never takes the input focus, with a tag.
//
// Its glyph is one picture holding two square images side by side: the normal one
// and the one shown while the button is disabled. The colour of the picture's
// bottom-left pixel is left out. Glyph and caption stand centred together, the glyph
// to the left; the button shows a raised edge only under the mouse and a sunken one
// while pressed.
class GlyphButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)

public:
    explicit GlyphButton(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap &glyph);

    // The image drawn for the current state, its transparent colour already masked out;
    // null when the button has no glyph.
    QPixmap shownGlyph() const;

    // Room between the glyph and the caption.
    static constexpr int Spacing = 4;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag = 0;
    QPixmap m_glyph;
    QPixmap m_normal;
    QPixmap m_disabled;
};

namespace components {

// Splits a two-image glyph into its normal and disabled images, each with the colour of
// the glyph's bottom-left pixel made transparent. A glyph narrower than twice its height
// holds only the normal image; the disabled one is then empty.
struct GlyphImages
{
    QImage normal;
    QImage disabled;
};
GlyphImages splitGlyph(const QImage &glyph);

// Where a speed button draws its glyph and its caption: the two stand side by side, the
// glyph first with `spacing` between them, centred together in the button; a pressed
// button draws them one pixel down and right. A missing glyph or caption takes no room.
struct GlyphPlacement
{
    QRect glyph;
    QRect text;
    bool operator==(const GlyphPlacement &) const = default;
};
GlyphPlacement placeGlyph(QSize button, QSize glyph, QSize text, int spacing, bool pressed);

} // namespace components
