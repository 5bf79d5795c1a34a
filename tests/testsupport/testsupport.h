#pragma once

// Shared by the tests: texts written with their code points, and where screenshots go.

#include <QDir>
#include <QString>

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

} // namespace testsupport
