#include "splitterbar.h"

#include <algorithm>

#include <QMouseEvent>
#include <QVariant>

#include "clientarea.h"

SplitterBar::SplitterBar(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::NoFocus);
}

QWidget *SplitterBar::controlAbove() const
{
    QWidget *best = nullptr;
    if (!parentWidget())
        return nullptr;
    for (QWidget *widget : parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget == this || widget->property("dock").toString() != u"top")
            continue;
        if (widget->geometry().bottom() + 1 <= y() && (!best || widget->y() > best->y()))
            best = widget;
    }
    return best;
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_target = controlAbove();
    m_pressY = event->globalPosition().toPoint().y();
    m_startHeight = m_target ? m_target->height() : 0;
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_target || !(event->buttons() & Qt::LeftButton))
        return;
    const int wanted = m_startHeight + event->globalPosition().toPoint().y() - m_pressY;
    const int roomBelow = parentWidget()->height() - y() - height() + m_target->height() - m_startHeight;
    const int limit = std::max(MinSize, m_startHeight + roomBelow - MinSize);
    m_target->resize(m_target->width(), std::clamp(wanted, MinSize, limit));
    if (auto *client = qobject_cast<ClientArea *>(parentWidget()))
        client->realign();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *)
{
    m_target = nullptr;
}
