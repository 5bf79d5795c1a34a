#pragma once

// Which register the program opens: the one the settings name, or the program's own file
// on this PC when they name none. Kept apart from the settings layer's types, so that the
// values arrive here as the settings give them, however they are read.

#include <QString>

#include "chartregister.h"

namespace chartregister {

// The database on a server when the settings name none.
inline constexpr char DefaultRegisterDatabase[] = "quarnelis";

// The connection for the settings' values: a server (port 0: settings::DefaultRegisterPort; an
// empty database: DefaultRegisterDatabase), else the register file given, else
// defaultRegisterFile(). The user and the password are left for the login to give.
Connection connectionFromSettings(const QString &server, int port, const QString &database,
                                  const QString &certificate, const QString &file);

// The register as a person knows it before it is opened: the file, or "server:port,
// база name".
QString placeText(const Connection &connection);

} // namespace chartregister
