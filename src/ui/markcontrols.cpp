#include "markcontrols.h"

QString markActionName(const chart::MarkCommand &command)
{
    QString name = QLatin1StringView(command.id);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("action") + name;
}

QString markButtonName(const chart::MarkCommand &command)
{
    return QLatin1StringView(command.id) + QStringLiteral("Button");
}
