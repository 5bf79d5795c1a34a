#include "focusbutton.h"

#include <QStyleOptionButton>

FocusButton::FocusButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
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
