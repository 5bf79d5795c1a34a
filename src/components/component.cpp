#include "component.h"

namespace components {

bool classNameIs(const QObject *component, QLatin1StringView name)
{
    return QLatin1StringView(component->metaObject()->className()).compare(name, Qt::CaseInsensitive) == 0;
}

static void collect(const QObject *owner, QObjectList &out)
{
    for (QObject *child : owner->children()) {
        out.append(child);
        collect(child, out);
    }
}

QObjectList ownedComponents(const QObject *owner)
{
    QObjectList out;
    collect(owner, out);
    return out;
}

} // namespace components
