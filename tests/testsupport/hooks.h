#pragma once

// What a test's cleanup() checks: that the stand-ins for dialogs it set (TestHook) are
// gone once its own scoped hooks are, so that no hook of one test answers for the next.

#include <QString>
#include <QStringList>

#include <typeinfo>

namespace testsupport {

// A list of hooks, as a type: the hooks a layer of the program has.
template <typename... Hooks>
struct HookList
{
};

// The hooks of the list that are set: empty when none is left. A hook is named by the
// compiler's name of its type, in which its tag (MessageBoxTag, ...) can be read.
template <typename... Hooks>
QStringList hooksLeft(HookList<Hooks...>)
{
    QStringList left;
    ((Hooks::get() ? left.append(QString::fromLatin1(typeid(Hooks).name())) : void()), ...);
    return left;
}

} // namespace testsupport
