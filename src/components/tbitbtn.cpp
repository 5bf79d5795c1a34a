#include "tbitbtn.h"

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
