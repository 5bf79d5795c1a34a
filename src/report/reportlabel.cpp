#include "reportlabel.h"

#include <QFontMetrics>

#include <algorithm>

#include "textfit.h"

ReportLabel::ReportLabel(QObject *owner)
    : QObject(owner)
{
}

double ReportLabel::designTextWidth(const QFont &font, const QString &caption)
{
    // The design page is 96 dpi whatever the screen is, and on it a font has a whole
    // number of pixels and its glyphs whole-pixel advances, as the page was laid out.
    const QFontMetrics metrics(printout::designFont(font), printout::designDevice());
    int widest = 0;
    for (const QString &line : caption.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

void ReportLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    m_fitPending = m_autoSize;
}

QRectF ReportLabel::box() const
{
    if (m_fitPending)
        fitToCaption();
    return m_box;
}

void ReportLabel::fitToCaption() const
{
    m_fitPending = false;
    const double width = designTextWidth(m_font, m_caption);
    if (m_alignment & Qt::AlignHCenter)
        m_box = QRectF(m_box.center().x() - width / 2, m_box.top(), width, m_box.height());
    else
        m_box.setWidth(width);
}
