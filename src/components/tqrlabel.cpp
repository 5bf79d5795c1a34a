#include "tqrlabel.h"

TQRLabel::TQRLabel(QObject *owner)
    : QObject(owner)
{
}

void TQRLabel::setCaption(const QString &caption)
{
    m_caption = caption;
}
