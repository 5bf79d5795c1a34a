#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringView>

#include "programnames.h"
#include "registryreader.h"

// The settings file that stands in for the registry key where there is no registry:
// Velkor/Quarnelis.conf under the system configuration directories, written by an
// administrator and only ever read here. Needs Qt Core alone.
namespace settingsfile {

inline constexpr QStringView RelativePath = QUARNELIS_SETTINGS_FILE;
inline constexpr QStringView DefaultConfigDirs = u"/etc/xdg";

// A larger file is not a settings file, and reading stops there whatever the file is.
inline constexpr qsizetype MaxFileBytes = 64 * 1024;

// The longest usable value: the registry's room for a string, counted in the registry's
// unit, UTF-16 code units (a Russian or Latin letter is one, a character outside the
// Basic Multilingual Plane two), so that a name has the same room on every system
// although UTF-8 spends two bytes on each Russian letter.
inline constexpr qsizetype MaxValueLength = qsizetype(registry::TextRoom) - 1;

// The usable values of the [General] section.
class Values
{
public:
    // Names compare as the registry compares them, without regard to ASCII case.
    std::optional<QString> value(QByteArrayView name) const;
    void set(QByteArrayView name, const QString &text);
    void remove(QByteArrayView name);

    bool operator==(const Values &other) const = default;

private:
    QMap<QByteArray, QString> m_byName;
};

// The values of a settings file's content; nothing when the content is no settings file
// at all (too large, or binary), which counts as a key that cannot be opened.
std::optional<Values> parse(QByteArrayView content);

// The settings file in the first of the colon-separated directories that has one (an
// empty list means the default); the empty text when none has. Only absolute
// directories count. A file found is the one meant, even when it cannot be read.
QString locate(QStringView configDirs);

// Locates, reads and parses the settings file named by XDG_CONFIG_DIRS; nothing when
// there is none or it cannot be used.
std::optional<Values> load();

} // namespace settingsfile
