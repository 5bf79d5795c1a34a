#include "tspeedbutton.h"

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setCheckable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
