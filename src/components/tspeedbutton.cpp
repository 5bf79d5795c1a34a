/*
 * Draws a flat button whose glyph bitmap may hold two square images side by side, normal then
 * disabled. setGlyph splits the bitmap once and keeps the results as pixmaps, which sizeHint and
 * paintEvent only read. Painting goes through shownGlyph, so the enabled state picks the picture
 * at each repaint. Frame, picture and text are all drawn here, without the base class's painting.
 */
#include "tspeedbutton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <qdrawutil.h>

namespace components {

namespace {
QImage withTransparentColour(const QImage &image, QRgb key)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                line[x] = 0;
    }
    return out;
}
} // namespace

GlyphImages splitGlyph(const QImage &glyph)
{
    if (glyph.isNull())
        return {};
    // Read from the whole bitmap before it is cut, so both halves lose the same colour even where
    // the disabled half's own corner differs.
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    const int side = glyph.height();
    GlyphImages images;
    // A 32x16 bitmap gives two 16x16 images; a 20x16 one stays whole and has no disabled image.
    if (glyph.width() >= 2 * side) {
        images.normal = withTransparentColour(glyph.copy(0, 0, side, side), key);
        images.disabled = withTransparentColour(glyph.copy(side, 0, side, side), key);
    } else {
        images.normal = withTransparentColour(glyph, key);
    }
    return images;
}

} // namespace components

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setCheckable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    const components::GlyphImages images = components::splitGlyph(glyph.toImage());
    m_normal = QPixmap::fromImage(images.normal);
    m_disabled = QPixmap::fromImage(images.disabled);
    // The size hint depends on the glyph, so the layout has to ask for it again; update() alone
    // only repaints.
    updateGeometry();
    update();
}

QPixmap TSpeedButton::shownGlyph() const
{
    // Without a disabled image the normal one stands in, as the button still needs a picture.
    if (!isEnabled() && !m_disabled.isNull())
        return m_disabled;
    return m_normal;
}

QSize TSpeedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + 8;
    int height = metrics.height() + 8;
    // Measured from the normal image in either state, so disabling the button does not change its
    // hint.
    if (!m_normal.isNull()) {
        width += m_normal.width() + Spacing;
        height = std::max(height, m_normal.height() + 8);
    }
    return {width, height};
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool pressed = isDown();
    const bool hot = underMouse() && isEnabled();
    if (pressed)
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
    else if (hot)
        qDrawShadePanel(&painter, rect(), palette(), false, 1);

    const QPixmap picture = shownGlyph();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int glyphWidth = picture.isNull() ? 0 : picture.width() + (text().isEmpty() ? 0 : Spacing);
    // A pressed button's contents move one pixel right and down, along with its sunken frame.
    const int shift = pressed ? 1 : 0;
    int x = (width() - glyphWidth - textWidth) / 2 + shift;
    if (!picture.isNull()) {
        painter.drawPixmap(x, (height() - picture.height()) / 2 + shift, picture);
        x += glyphWidth;
    }
    if (text().isEmpty())
        return;
    const QRect textRect(x, shift, textWidth, height());
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    } else {
        // The light copy, one pixel down and right, goes first so that the dark text covers it and
        // looks engraved.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}
