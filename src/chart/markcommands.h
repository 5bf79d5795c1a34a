#pragma once

#include <array>

#include <QKeySequence>
#include <QString>
#include <QStringView>

namespace chart {

// One marking command: the code it toggles, the cell row it acts on, and the three
// controls that run it (menu item, its shortcut key, and the speed button).
struct MarkCommand {
    const char *id;          // what the command marks: "wearA", "greyCrown", "caries" ...
    QStringView code;
    int row;
    const char *action;      // object name of the menu item
    QStringView menuCaption;
    int key;                 // Qt::Key of the shortcut
    const char *button;      // object name of the speed button
    QStringView buttonCaption;
};

// The thirteen commands in the order of the "Редактирование" menu.
const std::array<MarkCommand, 13> &markCommands();

// What a cell reads after a command with `code`: emptied when it held exactly that code,
// otherwise the code, whatever it held before.
QString toggledMark(QStringView current, QStringView code);

} // namespace chart
