#pragma once

class QLocale;
class QTranslator;

// Loads Qt's own translation (the buttons of message boxes, the editing menus, Qt's
// dialogs) for the locale: from the program's resources where the program carries it
// (the Windows build), else from the translations installed with Qt. False when there is
// none for the locale; Qt then speaks English.
bool loadQtTranslation(QTranslator &translator, const QLocale &locale);
