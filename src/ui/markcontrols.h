#pragma once

#include <QList>
#include <QString>

#include "markcommands.h"

class GlyphButton;
class QAction;
class QMenu;
class QWidget;

// The main window's controls of a marking command, named after its id: the menu item
// "actionWearA" and the speed button "wearAButton" of the command "wearA". Tests and the
// benchmark find them by these names.
QString markActionName(const chart::MarkCommand &command);
QString markButtonName(const chart::MarkCommand &command);

// Makes the menu item of every marking command from its row of the table (caption, key,
// name), owned by `window` so that its key works wherever the focus is in it, and puts
// them into `menu` before `before`, in the table's order. Returns them in that order.
QList<QAction *> createMarkActions(QWidget *window, QMenu *menu, QAction *before);

// Gives every marking command's speed button in `window` (where the form placed it) its
// caption and glyph from the table. Returns the buttons in the table's order; null for a
// button the form does not have.
QList<GlyphButton *> dressMarkButtons(QWidget *window);
