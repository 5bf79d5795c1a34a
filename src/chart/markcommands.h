#pragma once

#include <array>

#include <QString>
#include <QStringView>

#include "chartmodel.h"

namespace chart {

// One marking command: the code it toggles, the cell row it acts on, and the two
// controls that run it. The menu item carries the shortcut key; the window's form gives
// both controls their captions and the key.
struct MarkCommand {
    const char *id;          // what the command marks: "wearA", "greyCrown", "caries" ...
    QStringView code;
    CellRow row;
    const char *action;      // object name of the menu item
    const char *button;      // object name of the speed button
};

// The thirteen commands in the order of the "Редактирование" menu.
const std::array<MarkCommand, 13> &markCommands();

// What a cell reads after a command with `code`: emptied when it held exactly that code,
// otherwise the code, whatever it held before.
QString toggledMark(QStringView current, QStringView code);

} // namespace chart
