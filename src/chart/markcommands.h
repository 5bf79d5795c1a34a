#pragma once

#include <array>

#include <QString>
#include <QtCore/qnamespace.h>
#include <QStringView>

#include "chartmodel.h"

namespace chart {

// One marking command, all of it in one row of the table: the code it toggles, the cell
// row it acts on, the key that runs it, the captions of its menu item and speed button,
// the button's glyph, and the column of the age estimate's table its code selects. The
// main window makes its menu item and dresses its button from the row (markcontrols.h
// names them after `id`); the window's form only places the button.
struct MarkCommand {
    const char *id;            // what the command marks: "wearA", "greyCrown", "caries" ...
    QStringView code;
    CellRow row;
    Qt::Key key;               // F1 to F12, Ins; shown on the menu item
    QStringView menuCaption;   // the item of the "Редактирование" menu
    QStringView buttonCaption; // the speed button's, as designed (blanks and all)
    const char *glyph;         // the speed button's picture; nullptr for none
    int ageCategory;           // see markCategory() in ageestimate.h
};

// The thirteen commands in the order of the "Редактирование" menu.
const std::array<MarkCommand, 13> &markCommands();

// What a cell reads after a command with `code`: emptied when it held exactly that code,
// otherwise the code, whatever it held before.
QString toggledMark(QStringView current, QStringView code);

} // namespace chart
