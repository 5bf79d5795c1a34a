#include "programtitle.h"

#include "programversion.h"

QString applicationVersionText()
{
    return QStringLiteral(QUARNELIS_VERSION);
}
