#pragma once

// What the benchmarks say of the machine they ran on.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// The processor's name as the kernel gives it, or "unknown".
inline QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown");
}

} // namespace bench
