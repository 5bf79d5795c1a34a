#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "programnames.h"

// Reading the settings key of the Windows registry. Plain C++ on the Win32 API, so that it
// can be built and tested with a cross compiler that has no Qt.
namespace registry {

// Under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t SettingsKey[] = QUARNELIS_SETTINGS_KEY;

// A string value may hold at most this many UTF-16 code units with its NUL; one that
// needs more counts as absent. The settings file elsewhere keeps the same rule.
inline constexpr std::size_t TextRoom = 260;

// Data of any other type is taken as bytes, as many as this; more counts as absent.
inline constexpr std::size_t ByteRoom = 260;

// The text of a string value's data (UTF-16 as stored): up to the first NUL, and never a
// code unit past the length the query returned. Nothing when it is longer than the room
// leaves for a NUL.
std::optional<std::u16string> stringText(const char16_t *data, std::size_t units);

// The text of a value of another type (binary, a number): its bytes up to the first NUL,
// never past the length returned, each byte read as Windows-1251, as the program has always
// read such values.
std::u16string bytesText(const unsigned char *data, std::size_t length);

// One entry for each name, in order; an absent value is an empty entry.
using Values = std::vector<std::optional<std::u16string>>;

// Opens the settings key for reading, queries each name and closes the key again; nothing
// when the key cannot be opened. String values arrive as stored, whatever the system's
// code page for programs that are not Unicode.
std::optional<Values> readSettings(std::span<const char *const> names);

} // namespace registry
