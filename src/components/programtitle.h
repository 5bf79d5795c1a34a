#pragma once

#include <QString>

#include "programnames.h"

// The program's title, "ЗУБНАЯ ФОРМУЛА": the caption of every message and question the
// program shows, whichever window shows it.
inline QString applicationTitle()
{
    return QStringLiteral(QUARNELIS_TITLE);
}

// The text of a message box for a message: a message that ends in a word, a number or a
// quotation closed by » (a file's name) lacks its final mark, and gets a full stop, so
// that every box the program shows ends its sentence alike. Any other ending is the
// message's own and is kept as it is: . ! ? … end the sentence already; after : ; , or a
// dash the message goes on or breaks off on purpose; a slash or a backslash ends a path,
// where a full stop would read as part of the name; a closing bracket holds a text of
// another's (a system's or the server's error, a code), which brings its own punctuation.
inline QString messageBoxText(const QString &message)
{
    if (message.isEmpty())
        return message;
    const QChar last = message.back();
    if (last.isLetterOrNumber() || last == u'»' || last == u'”')
        return message + u'.';
    return message;
}

// The program's version, as the build names it; the About box and --version show it.
// Compiled in one place, so that a new version rebuilds that one file alone.
QString applicationVersionText();
