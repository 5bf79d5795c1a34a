#include "reportshape.h"

ReportShape::ReportShape(QObject *owner)
    : QObject(owner)
{
}
