#include "registryreader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <windows.h>

#include "cp1251.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the registry's wide texts are UTF-16");

namespace registry {
namespace {

// The settings key, open for reading while the object lives; closed on every way out.
class OpenKey
{
public:
    explicit OpenKey(const wchar_t *path)
    {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;

    explicit operator bool() const { return m_key != nullptr; }
    HKEY handle() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

bool isStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The value names are ASCII; the wide query wants them wide.
std::wstring wide(const char *name)
{
    return std::wstring(name, name + std::strlen(name));
}

std::optional<std::u16string> queryValue(HKEY key, const char *name)
{
    // Room for the longest string value; of other types only the first ByteRoom bytes
    // may be used.
    std::array<char16_t, TextRoom> buffer{};
    // Reset for every query: the size is in and out, and a short value read before must not
    // shrink the room for the next one.
    DWORD size = DWORD(sizeof buffer);
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    const std::size_t length = std::min<std::size_t>(size, sizeof buffer);
    if (isStringType(type))
        return stringText(buffer.data(), length / sizeof(char16_t));
    if (length > ByteRoom)
        return std::nullopt;
    unsigned char bytes[ByteRoom];
    std::memcpy(bytes, buffer.data(), length);
    return bytesText(bytes, length);
}

} // namespace

std::optional<std::u16string> stringText(const char16_t *data, std::size_t units)
{
    const char16_t *const end = data + units;
    const char16_t *const nul = std::find(data, end, u'\0');
    // A string stored without its NUL must still leave room for one.
    if (nul == end && units >= TextRoom)
        return std::nullopt;
    return std::u16string(data, nul);
}

std::u16string bytesText(const unsigned char *data, std::size_t length)
{
    const unsigned char *const end = data + length;
    const unsigned char *const nul = std::find(data, end, '\0');
    return cp1251::decode(std::string_view(reinterpret_cast<const char *>(data), std::size_t(nul - data)));
}

std::optional<Values> readSettings(std::span<const char *const> names)
{
    const OpenKey key(SettingsKey);
    if (!key)
        return std::nullopt;
    Values values;
    values.reserve(names.size());
    for (const char *name : names)
        values.push_back(queryValue(key.handle(), name));
    return values;
}

} // namespace registry
