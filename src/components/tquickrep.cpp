#include "tquickrep.h"

TQuickRep::TQuickRep(QObject *owner)
    : QObject(owner)
{
}

void TQuickRep::Preview()
{
}
