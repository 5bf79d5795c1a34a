/*
 * Makes one colour of a picture fully transparent, by default the colour of its bottom-left pixel.
 */
#include "transparentcolour.h"

namespace components {

QRgb transparentColour(const QImage &picture)
{
    return picture.isNull() ? QRgb(0) : picture.pixel(0, picture.height() - 1);
}

QImage withTransparentColour(const QImage &picture, QRgb colour)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so a colour of 0x80FF0000 also clears opaque 0xFFFF0000
    // pixels.
    const QRgb rgb = colour & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == rgb)
                line[x] = 0;
    }
    return out;
}

QImage withTransparentColour(const QImage &picture)
{
    return withTransparentColour(picture, transparentColour(picture));
}

} // namespace components
