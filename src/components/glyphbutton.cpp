#include "glyphbutton.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <qdrawutil.h>

#include "transparentcolour.h"

namespace components {

GlyphImages splitGlyph(const QImage &glyph)
{
    if (glyph.isNull())
        return {};
    const QRgb key = transparentColour(glyph);
    const int side = glyph.height();
    GlyphImages images;
    if (glyph.width() >= 2 * side) {
        images.normal = withTransparentColour(glyph.copy(0, 0, side, side), key);
        images.disabled = withTransparentColour(glyph.copy(side, 0, side, side), key);
    } else {
        images.normal = withTransparentColour(glyph, key);
    }
    // A glyph of the finer set keeps its size on the screen.
    images.normal.setDevicePixelRatio(glyph.devicePixelRatio());
    images.disabled.setDevicePixelRatio(glyph.devicePixelRatio());
    return images;
}

GlyphPlacement placeGlyph(QSize button, QSize glyph, QSize text, int spacing, bool pressed)
{
    const int glyphWidth = glyph.isEmpty() ? 0 : glyph.width();
    const int textWidth = text.isEmpty() ? 0 : text.width();
    const int gap = glyphWidth > 0 && textWidth > 0 ? spacing : 0;
    const int shift = pressed ? 1 : 0;
    const int left = (button.width() - glyphWidth - gap - textWidth) / 2 + shift;
    GlyphPlacement placement;
    if (glyphWidth > 0)
        placement.glyph = QRect(QPoint(left, (button.height() - glyph.height()) / 2 + shift), glyph);
    if (textWidth > 0)
        placement.text = QRect(QPoint(left + glyphWidth + gap, (button.height() - text.height()) / 2 + shift), text);
    return placement;
}

} // namespace components

GlyphButton::GlyphButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setCheckable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void GlyphButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    const components::GlyphImages images = components::splitGlyph(glyph.toImage());
    m_normal = QPixmap::fromImage(images.normal);
    m_disabled = QPixmap::fromImage(images.disabled);
    updateGeometry();
    update();
}

QPixmap GlyphButton::shownGlyph() const
{
    // Without a disabled image the normal one stands in, as the button still needs a picture.
    if (!isEnabled() && !m_disabled.isNull())
        return m_disabled;
    return m_normal;
}

QSize GlyphButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + 8;
    int height = metrics.height() + 8;
    if (!m_normal.isNull()) {
        const QSize glyph = m_normal.deviceIndependentSize().toSize();
        width += glyph.width() + Spacing;
        height = std::max(height, glyph.height() + 8);
    }
    return {width, height};
}

void GlyphButton::paintEvent(QPaintEvent *)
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
    const QSize textSize = text().isEmpty() ? QSize() : QSize(metrics.horizontalAdvance(text()), metrics.height());
    const components::GlyphPlacement place = components::placeGlyph(
        size(), picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize(), textSize, Spacing, pressed);
    if (!picture.isNull()) {
        // A glyph of the finer set scaled down to a screen between 100 % and 200 % loses less
        // of its shape when smoothed than when pixels are dropped.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.devicePixelRatio() > 1.0);
        painter.drawPixmap(place.glyph.topLeft(), picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (text().isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(place.text, flags, text());
    } else {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(place.text.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(place.text, flags, text());
    }
}
