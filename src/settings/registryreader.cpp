#include "registryreader.h"

#include <algorithm>
#include <array>

#include <windows.h>

namespace registry {

std::string valueText(const unsigned char *data, std::size_t length)
{
    const unsigned char *const end = data + length;
    const unsigned char *const nul = std::find(data, end, '\0');
    return std::string(reinterpret_cast<const char *>(data), static_cast<std::size_t>(nul - data));
}

std::optional<Values> readSettings(std::span<const char *const> names)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;

    Values values;
    values.reserve(names.size());
    for (const char *name : names) {
        std::array<unsigned char, ValueBufferSize> buffer;
        // Reset for every query: the size is in and out, and a short value read before
        // must not shrink the room for the next one.
        DWORD size = ValueBufferSize;
        DWORD type = REG_NONE;
        if (RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS)
            values.emplace_back(valueText(buffer.data(), std::min<std::size_t>(size, buffer.size())));
        else
            values.emplace_back(std::nullopt);
    }
    RegCloseKey(key);
    return values;
}

} // namespace registry
