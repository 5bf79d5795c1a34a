/*
 * Constructs a report shape whose QObject owner deletes it with itself.
 */
#include "tqrshape.h"

TQRShape::TQRShape(QObject *owner)
    : QObject(owner)
{
}
