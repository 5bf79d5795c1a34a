#pragma once

// The register tests' PostgreSQL cluster (tests/register/pg-cluster.sh) as the
// benchmark's processes reach it: bench/run-benchmarks starts one for the whole run, and
// each part of the benchmark fills a database of its own in it.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <optional>

#include "chartregister.h"

namespace bench {

// The lines NAME=value of the cluster's cluster.env, or nothing when it cannot be read.
inline std::optional<QHash<QString, QString>> readClusterEnv(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// The register in `database` as an expert reaches it: the login expert1, over TCP with
// TLS, as the program connects to a bureau's server.
inline chartregister::Connection expertConnection(const QHash<QString, QString> &cluster, const QString &database)
{
    chartregister::Connection connection;
    connection.engine = chartregister::Connection::Engine::PostgreSQL;
    connection.host = cluster.value(QStringLiteral("PGHOST"));
    connection.port = cluster.value(QStringLiteral("PGPORT")).toInt();
    connection.database = database;
    connection.user = QStringLiteral("expert1");
    connection.password = cluster.value(QStringLiteral("QUARNELIS_PG_EXPERT1_PASSWORD"));
    connection.caCertificateFile = cluster.value(QStringLiteral("QUARNELIS_PG_CA"));
    return connection;
}

} // namespace bench
