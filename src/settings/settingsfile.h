#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringView>

// The settings file that stands in for the registry key where there is no registry:
// Velkor/Quarnelis.conf under the system configuration directories, written by an
// administrator and only ever read here. Needs Qt Core alone.
namespace settingsfile {

inline constexpr QStringView RelativePath = u"Velkor/Quarnelis.conf";
inline constexpr QStringView DefaultConfigDirs = u"/etc/xdg";

// A larger file is not a settings file, and reading stops there whatever the file is.
inline constexpr qsizetype MaxFileBytes = 64 * 1024;

// The registry gives a string value room for 260 characters with its NUL, so the longest
// usable value has 259 characters; counted in characters here too, so that a Russian name
// has the same room as on Windows although UTF-8 spends two bytes on each letter.
inline constexpr qsizetype MaxValueLength = 259;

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
