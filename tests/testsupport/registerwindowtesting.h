#pragma once

// Shared by the tests of the register in the windows: charts to file, the settings that
// point the program at a register, and a folder of the test's own for everything the
// program would keep in the user's data folder.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "casedetails.h"
#include "chartfile.h"
#include "chartmodel.h"
#include "chartregister.h"

namespace registerwindowtesting {

// A chart as an expert files it: two marks, a typed age, the expert and the details.
inline chart::ChartRecord chartOf(chart::ChartKind kind, const QString &caseNumber, const QString &expert,
                                  const QDate &date, const QString &surname = {}, const QString &givenName = {})
{
    chart::ChartRecord record;
    record.cells[chart::cellIndex(0, chart::StatusRow)] = QStringLiteral("A");
    record.cells[chart::cellIndex(9, chart::CariesRow)] = QString::fromUtf16(u"К");
    record.age = QStringLiteral("35");
    record.expert = expert;
    record.details.kind = kind;
    record.details.caseNumber = caseNumber;
    if (kind == chart::ChartKind::PostMortem) {
        record.details.examinedOn = date;
    } else {
        record.details.missingOn = date;
        record.details.surname = surname;
        record.details.givenName = givenName;
    }
    return record;
}

// The program's data folder, and so its own register file, inside a folder of the test:
// Qt's test mode puts it under the home folder, which the test points at its own.
// False, with nothing changed, when the folder could not be made.
inline bool keepDataIn(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    return chartregister::defaultRegisterFile().startsWith(home.path() + u'/');
}

// Removes a SQLite register with its journal files.
inline void removeRegisterFile(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1StringView(suffix));
}

// Writes the settings file the program reads (XDG_CONFIG_DIRS pointing at `configDir`):
// lines "Name=value" under [General]. False when it could not be written.
inline bool writeSettings(const QString &configDir, const QStringList &lines)
{
    if (!QDir().mkpath(configDir + QStringLiteral("/Velkor")))
        return false;
    QFile file(configDir + QStringLiteral("/Velkor/Quarnelis.conf"));
    const QByteArray content = "[General]\n" + lines.join(u'\n').toUtf8() + '\n';
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace registerwindowtesting
