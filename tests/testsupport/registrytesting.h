#pragma once

// Windows only: writing the settings key as the registry editor and `reg import` store
// it (wide strings), for the tests of what the program reads from it. They write
// HKEY_LOCAL_MACHINE, so they run only under Wine, in the test's own prefix; on a real
// PC the callers skip and the real settings are never touched.

#include <QString>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace registrytesting {

inline constexpr wchar_t KeyPath[] = L"Software\\Velkor\\Quarnelis";
inline constexpr char NotUnderWine[] =
    "writes the settings key of HKEY_LOCAL_MACHINE: runs only under Wine, in a prefix of its own";

inline bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

inline void removeKey()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath);
}

using Entries = std::vector<std::pair<QString, QString>>;

// Replaces the key by one holding exactly these string values.
inline bool writeKey(const Entries &entries)
{
    removeKey();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const auto &[name, text] : entries) {
        const std::wstring value = text.toStdWString();
        ok = ok
             && RegSetValueExW(key, name.toStdWString().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                               DWORD((value.size() + 1) * sizeof(wchar_t)))
                    == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

} // namespace registrytesting
