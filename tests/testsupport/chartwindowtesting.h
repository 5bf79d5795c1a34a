#pragma once

// Shared by the tests that drive the main window: the window with its page, opened and
// active as a user finds it.

#include <memory>

#include <QTest>

#include "chartpage.h"
#include "chartwindow.h"
#include "testsupport.h"

namespace testsupport {

// Creates the page and then the main window (its creation binds the page's cells),
// shows the window and waits until it is active. False when it never became active.
inline bool openChartWindow(std::unique_ptr<ChartPage> &page, std::unique_ptr<ChartWindow> &window)
{
    page = std::make_unique<ChartPage>();
    window = std::make_unique<ChartWindow>(page.get());
    window->show();
    return activate(window.get());
}

} // namespace testsupport
