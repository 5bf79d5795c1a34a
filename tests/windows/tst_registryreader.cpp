// The registry reader against a real registry: each case writes the settings key as an
// administrator would (through the Unicode API, so that the bytes stored are exactly the
// ones meant), then reads it back through the reader as the program does.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "cp1251.h"
#include "registryreader.h"

namespace {

struct StoredValue
{
    const wchar_t *name;
    DWORD type;
    std::vector<BYTE> data;
};

std::vector<BYTE> utf16(const std::wstring &text, bool withNul = true)
{
    const auto *bytes = reinterpret_cast<const BYTE *>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
}

StoredValue sz(const wchar_t *name, const std::wstring &text) { return {name, REG_SZ, utf16(text)}; }
StoredValue szWithoutNul(const wchar_t *name, const std::wstring &text) { return {name, REG_SZ, utf16(text, false)}; }
StoredValue expandSz(const wchar_t *name, const std::wstring &text) { return {name, REG_EXPAND_SZ, utf16(text)}; }
// The strings of a multi-string value, each with its NUL, and the closing NUL.
StoredValue multiSz(const wchar_t *name, const std::wstring &joined) { return {name, REG_MULTI_SZ, utf16(joined)}; }
StoredValue binary(const wchar_t *name, std::vector<BYTE> bytes) { return {name, REG_BINARY, std::move(bytes)}; }
StoredValue dword(const wchar_t *name, DWORD value)
{
    const auto *bytes = reinterpret_cast<const BYTE *>(&value);
    return {name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

using Text = std::optional<std::string>;
const Text Absent;

struct Case
{
    const char *name;
    bool keyExists;
    std::vector<StoredValue> stored;
    std::optional<registry::Values> names; // Name1 to Name4; nothing: the key cannot be opened
    Text title;
};

const wchar_t KeyPath[] = L"Software\\Velkor\\Quarnelis";

std::string hex(const Text &text)
{
    if (!text)
        return "absent";
    // Long runs of one byte are shown with their count, so that 259 letters stay readable.
    std::string out = "\"";
    for (std::size_t i = 0; i < text->size();) {
        const unsigned char c = static_cast<unsigned char>((*text)[i]);
        std::size_t run = 1;
        while (i + run < text->size() && (*text)[i + run] == (*text)[i])
            ++run;
        char buf[32];
        std::snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
        out += buf;
        if (run > 3) {
            std::snprintf(buf, sizeof buf, "{x%zu}", run);
            out += buf;
            i += run;
        } else {
            ++i;
        }
    }
    return out + "\"";
}

std::string describe(const std::optional<registry::Values> &values)
{
    if (!values)
        return "no key";
    std::string out = "[";
    for (const Text &v : *values)
        out += hex(v) + " ";
    return out + "]";
}

bool seed(const Case &c)
{
    const LSTATUS deleted = RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath);
    if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
        return false;
    if (!c.keyExists)
        return true;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const StoredValue &v : c.stored)
        ok = ok && RegSetValueExW(key, v.name, 0, v.type, v.data.data(), DWORD(v.data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

std::vector<Case> cases()
{
    const std::wstring alphabet = L"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё№";
    std::string alphabetBytes;
    for (int b = 0xC0; b <= 0xFF; ++b)
        alphabetBytes += char(b);
    alphabetBytes += "\xA8\xB8\xB9";

    return {
        {"key absent", false, {}, std::nullopt, Absent},
        {"only Name3, no Title", true, {sz(L"Name3", L"Смирнова А.В.")},
         registry::Values{Absent, Absent, "\xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0 \xC0.\xC2.", Absent}, Absent},
        {"empty Name2", true, {sz(L"Name1", L"Orlov O.O."), sz(L"Name2", L""), sz(L"Name3", L"Belov B.B.")},
         registry::Values{"Orlov O.O.", "", "Belov B.B.", Absent}, Absent},
        {"none of the four names", true, {sz(L"Name5", L"e"), sz(L"Title", L"Бюро СМЭ")},
         registry::Values{Absent, Absent, Absent, Absent}, "\xC1\xFE\xF0\xEE \xD1\xCC\xDD"},
        {"empty key", true, {}, registry::Values{Absent, Absent, Absent, Absent}, Absent},
        // A short value first: the room for the next query must not shrink to its size.
        {"259 and 260 characters", true,
         {sz(L"Name1", L"a"), sz(L"Name2", std::wstring(259, L'x')), sz(L"Name3", std::wstring(260, L'y')),
          sz(L"Name4", std::wstring(259, L'Ж')), sz(L"Title", std::wstring(260, L'Ж'))},
         registry::Values{"a", repeated('x', 259), Absent, repeated('\xC6', 259)}, Absent},
        {"Cyrillic title", true, {sz(L"Title", alphabet)}, registry::Values{Absent, Absent, Absent, Absent}, alphabetBytes},
        {"empty Title", true, {sz(L"Name1", L"a"), sz(L"Title", L"")}, registry::Values{"a", Absent, Absent, Absent}, ""},
        {"REG_DWORD", true, {dword(L"Name1", 0x00434241), dword(L"Name2", 0x44434241), dword(L"Title", 0)},
         registry::Values{"ABC", "ABCD", Absent, Absent}, ""},
        {"REG_BINARY", true,
         {binary(L"Name1", {'A', 'B', 0, 'C'}), binary(L"Name2", {}), binary(L"Name3", {0xC8, 0xE2, 0x98}),
          binary(L"Name4", std::vector<BYTE>(261, 'n')), binary(L"Title", std::vector<BYTE>(260, 't'))},
         registry::Values{"AB", "", "\xC8\xE2\x98", Absent}, repeated('t', 260)},
        {"REG_MULTI_SZ", true, {multiSz(L"Name1", std::wstring(L"Анна\0Борис\0", 11)), multiSz(L"Title", std::wstring(L"\0", 1))},
         registry::Values{"\xC0\xED\xED\xE0", Absent, Absent, Absent}, ""},
        {"REG_EXPAND_SZ is not expanded", true, {expandSz(L"Name1", L"%SystemRoot%\\x"), expandSz(L"Title", L"%PATH%")},
         registry::Values{"%SystemRoot%\\x", Absent, Absent, Absent}, "%PATH%"},
        {"REG_SZ stored without its NUL", true, {szWithoutNul(L"Name1", L"abc"), szWithoutNul(L"Title", L"Бюро")},
         registry::Values{"abc", Absent, Absent, Absent}, "\xC1\xFE\xF0\xEE"},
        {"names ignore case", true, {sz(L"NAME1", L"upper"), sz(L"title", L"lower")},
         registry::Values{"upper", Absent, Absent, Absent}, "lower"},
    };
}

int passed = 0;
int failed = 0;

void check(bool ok, const std::string &what, const std::string &detail)
{
    if (ok) {
        ++passed;
        std::printf("PASS   : %s\n", what.c_str());
    } else {
        ++failed;
        std::printf("FAIL!  : %s: %s\n", what.c_str(), detail.c_str());
    }
}

void readsTheKeyAsStored()
{
    static const char *const Names[] = {"Name1", "Name2", "Name3", "Name4"};
    static const char *const Title[] = {"Title"};
    for (const Case &c : cases()) {
        if (!seed(c)) {
            check(false, c.name, "the registry could not be set up");
            continue;
        }
        const std::optional<registry::Values> names = registry::readSettings(Names);
        check(names == c.names, std::string(c.name) + " (names)", "got " + describe(names) + ", expected " + describe(c.names));
        const std::optional<registry::Values> title = registry::readSettings(Title);
        const Text titleText = title ? (*title)[0] : Absent;
        check(title.has_value() == c.keyExists && titleText == c.title, std::string(c.name) + " (title)",
              "got " + (title ? hex(titleText) : "no key") + ", expected " + hex(c.title));
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath);
}

// The buffer past the returned length holds bytes that must never reach the text.
void valueTextStaysInsideTheLength()
{
    const unsigned char buffer[] = {'A', 'B', 'C', 0, 'D', 'E', 'F'};
    const struct
    {
        const char *name;
        std::size_t length;
        std::string expected;
    } rows[] = {
        {"no data", 0, ""},
        {"data without NUL", 2, "AB"},
        {"NUL as last byte", 4, "ABC"},
        {"bytes after the first NUL", 7, "ABC"},
    };
    for (const auto &row : rows) {
        const std::string text = registry::valueText(buffer, row.length);
        check(text == row.expected, std::string("valueText: ") + row.name, "got " + hex(text) + ", expected " + hex(row.expected));
    }
}

// Our table against the system's own conversion of code page 1251.
void tableAgreesWithWindows()
{
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char in = char(byte);
        wchar_t out = 0;
        const int n = MultiByteToWideChar(1251, 0, &in, 1, &out, 1);
        const char16_t ours = cp1251::toUtf16(static_cast<unsigned char>(byte));
        if (n != 1 || char16_t(out) != ours) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "byte 0x%02X: Windows U+%04X, ours U+%04X", byte, unsigned(out), unsigned(ours));
            check(false, "Windows-1251 table", detail);
            return;
        }
    }
    check(true, "Windows-1251 table", "");
}

// What settings-example.reg holds, as the program reads it after `reg import`.
void readsTheImportedExample()
{
    static const char *const Names[] = {"Name1", "Name2", "Name3", "Name4"};
    static const char *const Title[] = {"Title"};
    const std::optional<registry::Values> expected = registry::Values{
        "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", "",
        "\xD1\xE8\xE4\xEE\xF0\xEE\xE2, \xD1.\xD1. \"\xF1\xF2\xE0\xF0\xF8\xE8\xE9\"", Absent};
    const std::optional<registry::Values> names = registry::readSettings(Names);
    check(names == expected, "imported example (names)", "got " + describe(names) + ", expected " + describe(expected));
    const std::optional<registry::Values> title = registry::readSettings(Title);
    const Text expectedTitle = "\xC1\xFE\xF0\xEE \xF1\xF3\xE4\xE5\xE1\xED\xEE-\xEC\xE5\xE4\xE8\xF6\xE8\xED\xF1\xEA\xEE\xE9 "
                               "\xFD\xEA\xF1\xEF\xE5\xF0\xF2\xE8\xE7\xFB \xB9" "2";
    check(title && (*title)[0] == expectedTitle, "imported example (title)",
          "got " + (title ? hex((*title)[0]) : "no key") + ", expected " + hex(expectedTitle));
}

} // namespace

// With --imported: check the key as settings-example.reg left it. Otherwise: run the
// cases, each of which writes the key itself, and remove the key at the end.
int main(int argc, char **argv)
{
    // The Cyrillic cases mean nothing unless the registry speaks Windows-1251 to us.
    const UINT codePage = GetACP();
    if (codePage != 1251) {
        std::printf("FAIL!  : ANSI code page is %u, not 1251: run under a Russian locale (LC_ALL=ru_RU.UTF-8)\n", codePage);
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--imported") == 0) {
        readsTheImportedExample();
    } else {
        valueTextStaysInsideTheLength();
        tableAgreesWithWindows();
        readsTheKeyAsStored();
    }
    std::printf("Totals: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
