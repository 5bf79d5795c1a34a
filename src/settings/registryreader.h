#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reading the settings key of the Windows registry. Plain C++ on the Win32 API, so that it
// can be built and tested with a cross compiler that has no Qt.
namespace registry {

// Under HKEY_LOCAL_MACHINE; 25 characters and the terminating NUL.
inline constexpr char SettingsKey[26] = "Software\\Velkor\\Quarnelis";
static_assert(sizeof SettingsKey == 26);

// Room given to every query. A value whose data needs more counts as absent.
inline constexpr std::size_t ValueBufferSize = 260;

// The text of a value's data: its bytes up to the first NUL, and never a byte past the
// length the query returned (data without a NUL, data of a non-string type, no data).
std::string valueText(const unsigned char *data, std::size_t length);

// One entry for each name, in order; an absent value is an empty entry.
using Values = std::vector<std::optional<std::string>>;

// Opens the settings key for reading, queries each name and closes the key again; nothing
// when the key cannot be opened. Texts are in the system's ANSI code page.
std::optional<Values> readSettings(std::span<const char *const> names);

} // namespace registry
