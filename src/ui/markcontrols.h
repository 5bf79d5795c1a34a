#pragma once

#include <QString>

#include "markcommands.h"

// The main window's controls of a marking command, named after its id: the menu item
// "actionWearA" and the speed button "wearAButton" of the command "wearA". Tests and the
// benchmark find them by these names.
QString markActionName(const chart::MarkCommand &command);
QString markButtonName(const chart::MarkCommand &command);
