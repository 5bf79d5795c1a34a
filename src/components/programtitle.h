#pragma once

#include <QString>

// The program's title, "ЗУБНАЯ ФОРМУЛА": the caption of every message and question the
// program shows, whichever window shows it.
inline QString applicationTitle()
{
    return QStringLiteral("ЗУБНАЯ ФОРМУЛА");
}

// The program's version, as the build names it; the About box and --version show it.
inline QString applicationVersionText()
{
    return QStringLiteral(QUARNELIS_VERSION);
}
