#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

// What a user chose in one run and finds again in the next: the printer set-up, the
// folders the file dialogs last went to and the charts opened last. They are the user's
// own, kept in the user's scope (HKEY_CURRENT_USER on Windows, the user's configuration
// folder elsewhere) and never beside the administrator's settings of settingsstore.h,
// which the program only reads. A user who never chose anything has none of them, and
// the program looks and prints as it always has.
namespace settings {

// The recent charts the "Файл" menu lists.
inline constexpr int RecentChartLimit = 8;

struct UserChoices
{
    // The printer of the last accepted printer set-up (empty: the system's default) and
    // its paper: a standard paper by Qt's name for it ("A4", "Letter"), another one as
    // its size in millimetres ("100x150mm"); empty when no set-up was ever accepted, so
    // that the page goes on Letter as laid out.
    QString printerName;
    QString paper;
    bool landscape = false;
    // The folders a chart and a page were last opened from or saved to.
    QString chartFolder;
    QString pageFolder;
    // Full paths, the most recent first, each file once, at most RecentChartLimit.
    QStringList recentCharts;

    friend bool operator==(const UserChoices &, const UserChoices &) = default;
};

// Whether the two names are one file: their canonical paths where the files are there
// (a link and its target are one), their full paths otherwise; without regard to case on
// Windows, whose file names ignore it.
bool sameFile(const QString &a, const QString &b);

// The list with the file put first (as a full path), once, and cut to the limit.
QStringList withRecentChart(const QStringList &recent, const QString &file);
// The list without the file.
QStringList withoutRecentChart(const QStringList &recent, const QString &file);

// Reads and writes the choices in one place. Each reading opens the store anew, so that
// what another copy of the program kept meanwhile is seen; a value of another type than
// it is written as (a number, a binary value someone put there) reads as not chosen.
class UserChoicesStore
{
public:
    // The user's own: HKEY_CURRENT_USER\Software\Velkor\Quarnelis on Windows,
    // Velkor/Quarnelis.conf in the user's configuration folder ($XDG_CONFIG_HOME,
    // ~/.config) elsewhere.
    static UserChoicesStore ofUser();

    // A store of its own, as QSettings names one: an INI file, or a registry key on
    // Windows ("HKEY_CURRENT_USER\\Software\\…"). Tests keep theirs in a folder of their own.
    UserChoicesStore(const QString &location, QSettings::Format format);

    UserChoices read() const;
    // Keeps the choices; what failed, in Russian, or the empty text.
    QString write(const UserChoices &choices) const;

    // Where the store is, for a message: the file or the registry key.
    QString place() const;

private:
    QString m_location;
    QSettings::Format m_format;
};

} // namespace settings
