#include "picturewidget.h"

#include <QPainter>

#include "transparentcolour.h"

PictureWidget::PictureWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    prepare();
}

void PictureWidget::setTransparent(bool on)
{
    m_transparent = on;
    prepare();
}

void PictureWidget::prepare()
{
    m_shown = m_transparent && !m_picture.isNull()
        ? QPixmap::fromImage(components::withTransparentColour(m_picture.toImage()))
        : m_picture;
    update();
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    // A picture of the design's own pixels is stretched pixel by pixel, as a stretching blit
    // does: no smoothing between pixels, which also keeps a transparent edge sharp. One of
    // the finer set, on a scaled screen, is smoothed instead: its pixels are smaller than
    // the screen's blocks would be, and stepping between them shows as jagged seams.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_shown.devicePixelRatio() > 1.0);
    painter.drawPixmap(rect(), m_shown);
}
