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
    // Stretched pixel by pixel, as a stretching blit does: no smoothing between pixels,
    // which also keeps a transparent edge sharp.
    QPainter painter(this);
    painter.drawPixmap(rect(), m_shown);
}
