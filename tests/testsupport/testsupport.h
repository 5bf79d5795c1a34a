#pragma once

// Shared by the tests: texts written with their code points, and where screenshots go.

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The test command points this at a folder of the build.
inline QString screenshotDir()
{
    const QString dir = qEnvironmentVariable("QUARNELIS_SCREENSHOT_DIR");
    return dir.isEmpty() ? QDir::currentPath() + QStringLiteral("/screenshots") : dir;
}

// Activates a shown window and waits until it is active. Under Wine the suite's programs
// share one display and take the activation from each other, and a busy machine answers
// slowly, so the window asks again each second for half a minute. False when it never
// became active.
inline bool activate(QWidget *window)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000))
            return true;
    }
    return false;
}

} // namespace testsupport
