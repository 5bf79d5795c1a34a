#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QObjectList>

// The small component layer the windows and the page are built from: every component
// carries an integer tag (0 unless set), and a component's class is tested by its exact
// name.

namespace components {

// True when the component's own class is named `name`, ASCII letter case ignored.
// A class derived from the named one does not match.
bool classNameIs(const QObject *component, QLatin1StringView name);

// Every component the owner holds, however deeply nested, depth first in creation order.
QObjectList ownedComponents(const QObject *owner);

} // namespace components
