#include "toolband.h"

#include <QPainter>
#include <qdrawutil.h>

ToolBand::ToolBand(QWidget *parent)
    : QWidget(parent)
{
}

void ToolBand::setBitmap(const QPixmap &bitmap)
{
    m_bitmap = bitmap;
    update();
}

void ToolBand::fitBand()
{
    for (QWidget *widget : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!widget->isWindow())
            widget->resize(std::max(0, width() - GripRoom - EndRoom), widget->height());
}

void ToolBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitBand();
}

void ToolBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_bitmap.isNull()) {
        // The finer set's tiles are scaled to the screen; smoothed, their streaks stay streaks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_bitmap.devicePixelRatio() > 1.0);
        painter.drawTiledPixmap(rect(), m_bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    else
        painter.fillRect(rect(), palette().color(QPalette::Button));
    // The bar sits in a sunken edge; its one band is raised inside it.
    qDrawShadeRect(&painter, rect(), palette(), true, 1);
    const QRect band = rect().adjusted(2, 2, -2, -2);
    qDrawShadePanel(&painter, band, palette(), false, 1);
    // The band's grip: two raised ridges at its left end.
    for (int x : {band.left() + 3, band.left() + 6})
        qDrawShadeLine(&painter, x, band.top() + 2, x, band.bottom() - 2, palette(), false, 1, 0);
}
