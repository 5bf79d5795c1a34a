#pragma once

// Skipping a test, or a part of one, for want of something the machine lacks: a tool of
// the test packages (scripts/deps/test.txt), a converter of the system, a fixture that
// CTest starts. On a developer's machine that is a skip; under CI (CI=true), which
// installs all of it and runs the suite through CTest, a skip would pass with the check
// left out, so there it fails and says what is missing.

#include <QTest>
#include <QtGlobal>

namespace testsupport {

inline bool underCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace testsupport

// QSKIP and QFAIL return from the test function that calls them, hence a macro.
#define QUARNELIS_SKIP_OUTSIDE_CI(why)                                                                                \
    do {                                                                                                               \
        if (testsupport::underCi())                                                                                    \
            QFAIL(qPrintable(QStringLiteral("CI=true, and this cannot run: ") + QLatin1StringView(why)));               \
        QSKIP(why);                                                                                                    \
    } while (false)
