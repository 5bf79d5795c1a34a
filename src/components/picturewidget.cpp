#include "picturewidget.h"

#include <QBitmap>
#include <QPainter>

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
    m_shown = m_picture;
    if (m_transparent && !m_picture.isNull()) {
        const QImage image = m_picture.toImage();
        const QColor key = image.pixelColor(0, image.height() - 1);
        m_shown.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    }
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
