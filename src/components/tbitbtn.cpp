#include "tbitbtn.h"

#include <QStyleOptionButton>

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

void TBitBtn::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    emit focusReceived();
}

void TBitBtn::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    if (hasFocus())
        option->state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
}
