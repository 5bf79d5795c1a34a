#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The program's settings: up to four expert names, the title of the printed page and
// where the register of cases lives, set up by an administrator and only ever read here.
namespace settings {

// The names Name1 to Name4 that can be read, in that order; nothing when the settings
// cannot be opened at all (the expert list then keeps its own entries).
std::optional<QStringList> readExpertNames();

// The stored title, or the empty text when none can be read.
QString readReportTitle();

// The port a PostgreSQL server listens on unless told otherwise.
inline constexpr int DefaultRegisterPort = 5432;

// Where the register is: a PostgreSQL server (RegisterServer, with RegisterPort,
// RegisterDatabase and RegisterCertificate) or a register file (RegisterFile). Never a
// password: the settings can be read by every user of the PC, so the program asks for it
// at login.
struct RegisterSettings
{
    QString server;      // host name or address of the server
    int port = 0;        // 0: DefaultRegisterPort
    QString database;    // empty: the caller's default
    QString certificate; // full path of the certificate authority's file the server's is checked against
    QString file;        // full path of a register file (SQLite)

    // Nothing set: the default register on this PC.
    bool isEmpty() const { return *this == RegisterSettings(); }
    friend bool operator==(const RegisterSettings &, const RegisterSettings &) = default;
};

struct RegisterSettingsReading
{
    // What was read; to be used only when ok(), as a setting that cannot be taken as
    // written (the port left 0) must not turn into another register.
    RegisterSettings settings;
    // Why the settings cannot be used, in Russian, naming the value and where it is set;
    // empty when they can.
    QString problem;

    bool ok() const { return problem.isEmpty(); }
};

// The values RegisterServer, RegisterPort, RegisterDatabase, RegisterCertificate and
// RegisterFile, read anew at every call. Blanks around a value are dropped, and a value
// that is blank, missing or unreadable counts as not set, as does the whole when the
// settings cannot be opened. Reported, not guessed: a port other than 1 to 65535, a
// server's values without the server, both a server and a file, a path that is not full,
// and a password in the settings.
RegisterSettingsReading readRegisterSettings();

} // namespace settings
