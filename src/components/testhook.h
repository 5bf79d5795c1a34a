#pragma once

#include <functional>
#include <utility>

// A stand-in that tests put in place of a modal dialog, or of a step they cannot drive
// from outside: while one is set, the program calls it instead and takes its answer.
// Each hook is its own type, named by a tag:
//
//     using OpenDialogHook = TestHook<struct OpenDialogTag, QString(const QString &)>;
//     if (const auto &hook = OpenDialogHook::get()) return hook(caption);
//     OpenDialogHook::set([](const QString &) { ... });   // in a test; set({}) ends it
template <typename Tag, typename Signature>
class TestHook
{
public:
    using Function = std::function<Signature>;

    static const Function &get() { return slot(); }
    static void set(Function function) { slot() = std::move(function); }

private:
    static Function &slot()
    {
        static Function function;
        return function;
    }
};
