#pragma once

#include <functional>
#include <utility>

// A stand-in that tests put in place of a modal dialog, or of a step they cannot drive
// from outside: while one is set, the program calls it instead and takes its answer.
// Each hook is its own type, named by a tag:
//
//     using OpenDialogHook = TestHook<struct OpenDialogTag, QString(const QString &)>;
//     if (const auto &hook = OpenDialogHook::get()) return hook(caption);
//     const OpenDialogHook::Scoped open([](const QString &) { ... }); // in a test, until the scope ends
//
// Tests set hooks only through Scoped: one set and ended by hand would stay behind for
// the next test whenever a check between the two fails (QVERIFY returns early), and
// each test class's cleanup() checks that none is left. set() is kept for the benchmark
// programs, which run their steps once from main() and end the hooks there.
template <typename Tag, typename Signature>
class TestHook
{
public:
    using Function = std::function<Signature>;

    static const Function &get() { return slot(); }
    static void set(Function function) { slot() = std::move(function); }

    // Sets the hook for as long as it lives and then puts back the one it replaced, so
    // that a test function that fails half-way (QVERIFY returns early) leaves no stand-in
    // behind for the next test, and one set for a whole test case survives a test that
    // answers one dialog differently.
    class Scoped
    {
    public:
        explicit Scoped(Function function)
            : m_replaced(std::exchange(slot(), std::move(function)))
        {
        }
        ~Scoped() { slot() = std::move(m_replaced); }
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        Function m_replaced;
    };

private:
    static Function &slot()
    {
        static Function function;
        return function;
    }
};
