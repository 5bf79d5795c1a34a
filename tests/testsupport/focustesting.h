#pragma once

// Measuring a focus indication the way the WCAG 2.2 focus-appearance rule does: the
// pixels that change between the unfocused and the focused look with a contrast of at
// least 3:1 between the two must cover at least a 2-pixel perimeter of the control.

#include <QImage>
#include <QSize>
#include <QtMath>

namespace focustesting {

inline double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Pixels whose colour changes by at least 3:1 when the control takes the focus.
inline int changedPixels(const QImage &unfocused, const QImage &focused)
{
    const QImage a = unfocused.convertToFormat(QImage::Format_RGB32);
    const QImage b = focused.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            if (contrast(a.pixel(x, y), b.pixel(x, y)) >= 3)
                ++count;
    return count;
}

// The area of a 2-pixel thick perimeter of a control of this size.
inline int twoPixelPerimeter(QSize size)
{
    return size.width() * size.height() - qMax(0, size.width() - 4) * qMax(0, size.height() - 4);
}

} // namespace focustesting
