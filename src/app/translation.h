#pragma once

#include <QStringList>

class QLocale;
class QTranslator;

// Where Qt's own translations are looked for, in this order: the program's resources
// where the program carries them (the Windows build), then the translations installed
// with Qt.
QStringList qtTranslationFolders();

// Loads Qt's own translation (the buttons of message boxes, the editing menus, Qt's
// dialogs) for the locale from the first of the folders that has one. False when none
// has; Qt then speaks English.
bool loadQtTranslation(QTranslator &translator, const QLocale &locale,
                       const QStringList &folders = qtTranslationFolders());
