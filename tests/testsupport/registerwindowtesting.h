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
#ifdef Q_OS_WIN
#include "registrytesting.h"
#endif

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

// The program's data folder, and so its own register file, apart from the user's. Qt's
// test mode gives it a folder of its own: on Linux under the home folder, which the
// test points at `home`; on Windows under the system's application data folder
// (".../AppData/Roaming/qttest"), which follows no environment variable, and under Wine
// is the build's own prefix. False, with nothing changed, when `home` could not be
// made; false too when the folder is not the test mode's.
inline bool keepDataIn(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
#ifdef Q_OS_WIN
    QStandardPaths::setTestModeEnabled(true);
    return chartregister::defaultRegisterFile().contains(QStringLiteral("/qttest/"));
#else
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    return chartregister::defaultRegisterFile().startsWith(home.path() + u'/');
#endif
}

// Removes a SQLite register with its journal files.
inline void removeRegisterFile(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1StringView(suffix));
}

// Why the settings cannot be stored for this test, or nothing when they can.
inline const char *whyNoSettings()
{
#ifdef Q_OS_WIN
    if (!registrytesting::underWine())
        return registrytesting::NotUnderWine;
#endif
    return nullptr;
}

// Stores the settings where the program reads them, lines "Name=value": the registry
// key on Windows, the settings file elsewhere (XDG_CONFIG_DIRS pointing at
// `configDir`, [General]). False when they could not be written.
inline bool writeSettings(const QString &configDir, const QStringList &lines)
{
#ifdef Q_OS_WIN
    Q_UNUSED(configDir);
    registrytesting::Entries entries;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return false;
        entries.emplace_back(line.left(equals), line.mid(equals + 1));
    }
    return registrytesting::writeKey(entries);
#else
    if (!QDir().mkpath(configDir + QStringLiteral("/Velkor")))
        return false;
    QFile file(configDir + QStringLiteral("/Velkor/Quarnelis.conf"));
    const QByteArray content = "[General]\n" + lines.join(u'\n').toUtf8() + '\n';
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
#endif
}

// Takes away what writeSettings() stored. On Windows only under Wine: on a real PC the
// key holds the bureau's settings.
inline void removeSettings(const QString &configDir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(configDir);
    if (!whyNoSettings())
        registrytesting::removeKey();
#else
    QFile::remove(configDir + QStringLiteral("/Velkor/Quarnelis.conf"));
#endif
}

} // namespace registerwindowtesting
