#pragma once

#include <array>

#include <QString>
#include <QStringView>

#include "chartmodel.h"

namespace chart {

// One marking command: the code it toggles and the cell row it acts on. The controls
// that run it are the windows' own (markcontrols.h names them after `id`).
struct MarkCommand {
    const char *id;          // what the command marks: "wearA", "greyCrown", "caries" ...
    QStringView code;
    CellRow row;
};

// The thirteen commands in the order of the "Редактирование" menu.
const std::array<MarkCommand, 13> &markCommands();

// What a cell reads after a command with `code`: emptied when it held exactly that code,
// otherwise the code, whatever it held before.
QString toggledMark(QStringView current, QStringView code);

} // namespace chart
