#include "registerplace.h"

#include <QDir>

#include "settingsstore.h"

namespace chartregister {

Connection connectionFromSettings(const QString &server, int port, const QString &database,
                                  const QString &certificate, const QString &file)
{
    Connection connection;
    if (!server.isEmpty()) {
        connection.engine = Connection::Engine::PostgreSQL;
        connection.host = server;
        connection.port = port > 0 ? port : settings::DefaultRegisterPort;
        connection.database = database.isEmpty() ? QString::fromLatin1(DefaultRegisterDatabase) : database;
        connection.caCertificateFile = certificate;
        return connection;
    }
    connection.engine = Connection::Engine::SQLite;
    connection.filePath = file.isEmpty() ? defaultRegisterFile() : file;
    return connection;
}

QString placeText(const Connection &connection)
{
    if (connection.engine == Connection::Engine::SQLite)
        return QDir::toNativeSeparators(connection.filePath);
    return QStringLiteral("%1:%2, база %3").arg(connection.host).arg(connection.port).arg(connection.database);
}

} // namespace chartregister
