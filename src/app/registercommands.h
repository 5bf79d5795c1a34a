#pragma once

// The register from the command line, for a bureau's scripts: charts filed from chart
// files and written out to them (--import, --export), and a chart's candidates listed
// (--compare), in the register named on the line (--register) or in the settings. These run without a window, so that they work
// over an SSH login and from a scheduled task.

#include <QString>

#include "chartregister.h"

struct CommandLine;

// What a run that was not refused ends with: everything done, or something not.
constexpr int RegisterCommandDone = 0;
constexpr int RegisterCommandNotAllDone = 1;

// The register that --register names: a SQLite file (a path), or a PostgreSQL server as
//   postgresql://user@host:port/database?sslrootcert=CA-FILE
// (the user, the port and the database may be left out: the login's name, 5432,
// "quarnelis"). A password in it is refused: a command line is seen by every user of the
// PC, so the password comes from PGPASSWORD or is typed. Returns what is wrong in Russian,
// never repeating the text, which could hold a password; or the empty text.
QString parseRegisterAddress(const QString &text, chartregister::Connection *connection);

// The server's database when neither the line nor the settings name one.
inline constexpr char DefaultRegisterDatabase[] = "quarnelis";

// Runs --import, --export or --compare: opens the register (the one the line names, or
// the one the settings name, or the default file), asks for the password of a server
// where PGPASSWORD gives none, prints the summary or the candidates to standard output
// and what stopped the run to standard error. RegisterCommandDone when all was done,
// RegisterCommandNotAllDone otherwise; CommandLineRefused for --chart-version beside a
// chart file, which only the run can tell from a case number.
int runRegisterCommand(const CommandLine &line);
