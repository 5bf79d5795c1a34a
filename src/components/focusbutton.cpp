#include "focusbutton.h"

#include <QPainter>
#include <QStyleOptionButton>

FocusButton::FocusButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

void FocusButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void FocusButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    emit focusReceived();
}

void FocusButton::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    if (hasFocus())
        option->state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
}

void FocusButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus() && !m_selected)
        return;
    // Three pixels wide, just inside the edge, in the colour the style writes the button's
    // text in: it stands out from the button's face as much as the text does.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText), FocusRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inset = FocusRingInset + FocusRingWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}
