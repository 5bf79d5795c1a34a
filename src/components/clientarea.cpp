#include "clientarea.h"

#include <algorithm>

#include <QEvent>
#include <QVariant>

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
}

void ClientArea::realign()
{
    QList<QWidget *> top;
    QWidget *client = nullptr;
    for (QWidget *widget : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget->isWindow())
            continue;
        const QString dock = widget->property("dock").toString();
        if (dock == u"top")
            top.append(widget);
        else if (dock == u"fill")
            client = widget;
    }
    // Top-aligned controls keep the order of their tops, as they were designed.
    std::stable_sort(top.begin(), top.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    int y = 0;
    for (QWidget *widget : top) {
        widget->setGeometry(0, y, width(), widget->height());
        y += widget->height();
    }
    if (client)
        client->setGeometry(0, y, width(), std::max(0, height() - y));
}

void ClientArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    realign();
}

bool ClientArea::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        realign();
    return QWidget::event(event);
}
