#include "tqrlabel.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

TQRLabel::TQRLabel(QObject *owner)
    : QObject(owner)
{
}

double TQRLabel::designTextWidth(const QFont &font, const QString &caption)
{
    // The design page is 96 dpi whatever the screen is, so the measure must not depend
    // on the display the program happens to run on.
    static const QImage designSurface = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(96.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const QFontMetricsF metrics(font, &designSurface);
    double widest = 0;
    for (const QString &line : caption.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::ceil(widest);
}

void TQRLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    if (!m_autoSize)
        return;
    const double width = designTextWidth(m_font, caption);
    if (m_alignment & Qt::AlignHCenter)
        m_box = QRectF(m_box.center().x() - width / 2, m_box.top(), width, m_box.height());
    else
        m_box.setWidth(width);
}
