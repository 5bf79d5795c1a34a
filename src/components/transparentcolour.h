#pragma once

#include <QImage>

// A picture drawn transparently leaves out one colour: the one of its bottom-left pixel,
// as the design's bitmaps are made.
namespace components {

QRgb transparentColour(const QImage &picture);

// The picture as 32-bit ARGB with every pixel of `colour` (its alpha ignored) left out.
QImage withTransparentColour(const QImage &picture, QRgb colour);

// The picture with its own transparent colour left out.
QImage withTransparentColour(const QImage &picture);

} // namespace components
