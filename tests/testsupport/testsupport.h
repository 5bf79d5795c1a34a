#pragma once

// Shared by the tests: texts written with their code points, where screenshots go,
// and the main window with its report, opened and active as a user finds it.

#include <memory>

#include <QDir>
#include <QString>
#include <QTest>

#include "logomain.h"
#include "chartpage.h"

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

// Creates the report and then the main window (its creation binds the report's cells),
// shows the window and waits until it is active. False when it never became active.
inline bool openChartWindow(std::unique_ptr<ChartPage> &report, std::unique_ptr<TFormTooth> &window)
{
    report = std::make_unique<ChartPage>();
    window = std::make_unique<TFormTooth>(report.get());
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

} // namespace testsupport
