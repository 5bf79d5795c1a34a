#pragma once

#include <QString>

#include "programnames.h"

// The program's title, "ЗУБНАЯ ФОРМУЛА": the caption of every message and question the
// program shows, whichever window shows it.
inline QString applicationTitle()
{
    return QStringLiteral(QUARNELIS_TITLE);
}

// The text of a message box for a message: a full stop is added when the message is not
// empty and its last character's code is greater than that of ".", so that every box
// the program shows ends its sentence alike.
inline QString messageBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

// The program's version, as the build names it; the About box and --version show it.
// Compiled in one place, so that a new version rebuilds that one file alone.
QString applicationVersionText();
