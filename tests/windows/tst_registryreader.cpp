// The registry reader against a real registry: each case writes the settings key as an
// administrator would (through the Unicode API, so that the bytes stored are exactly the
// ones meant), then reads it back through the reader as the program does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "cp1251.h"
#include "registryreader.h"

namespace {

// A value as RegSetValueExW takes it, with type and raw bytes kept apart, so that a case can store
// data that does not fit its type's usual form, such as a string without its NUL.
struct StoredValue
{
    const wchar_t *name;
    DWORD type;
    std::vector<BYTE> data;
};

// The length comes from size(), so NULs inside the text are kept. The closing one is read from
// c_str(), which guarantees it. With two bytes to a wchar_t on Windows, "abc" gives 8 bytes, or 6
// without the NUL.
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
// The bytes are taken in memory order, lowest first: 0x00434241 is stored as 41 42 43 00, which
// the reader is expected to return as "ABC", while 0x44434241 has no zero byte and gives "ABCD".
StoredValue dword(const wchar_t *name, DWORD value)
{
    const auto *bytes = reinterpret_cast<const BYTE *>(&value);
    return {name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

using Text = std::optional<std::u16string>;
// Not the same as an empty text: a value stored as "" must come back as u"", while one that is
// missing or too long must come back as this.
const Text Absent;

// One state of the key and what reading it must give. The rows in cases() fill the fields by
// position, so their order here matters.
struct Case
{
    const char *name;
    bool keyExists;
    std::vector<StoredValue> stored;
    std::optional<registry::Values> names; // Name1 to Name4; nothing: the key cannot be opened
    // Absent both without a key and without a usable title; keyExists tells the two apart when the
    // result is checked.
    Text title;
};

// The reader is not told a path, so this must be the key it opens by itself. seed() deletes
// everything below it, and needs the right to write under HKEY_LOCAL_MACHINE.
const wchar_t KeyPath[] = L"Software\\Velkor\\Quarnelis";

// Makes a text printable in plain ASCII for the failure messages, whatever letters it holds.
std::string show(const Text &text)
{
    if (!text)
        return "absent";
    // Long runs of one code unit are shown with their count, so that 259 letters stay readable.
    std::string out = "\"";
    for (std::size_t i = 0; i < text->size();) {
        const char16_t c = (*text)[i];
        std::size_t run = 1;
        while (i + run < text->size() && (*text)[i + run] == c)
            ++run;
        char buf[32];
        if (c >= 0x20 && c < 0x7F && c != '\\')
            std::snprintf(buf, sizeof buf, "%c", char(c));
        else
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
        out += buf;
        // 259 times x is printed as x{x259}. A run of three or fewer is written out letter by
        // letter, moving on by one unit each time.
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

// A key that cannot be opened reads "no key", and one that opens but has none of the values lists
// "absent" four times, so the two show up as different failures.
std::string describe(const std::optional<registry::Values> &values)
{
    if (!values)
        return "no key";
    std::string out = "[";
    for (const Text &v : *values)
        out += show(v) + " ";
    return out + "]";
}

// Puts the registry into the state a case describes. False means that the state could not be
// reached and that reading it would prove nothing.
bool seed(const Case &c)
{
    const LSTATUS deleted = RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath);
    // Each case starts from no key at all, or values of the one before would show through. On a
    // first run there is nothing to delete, which is no error.
    if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
        return false;
    // For a case without a key the deletion above was the whole work.
    if (!c.keyExists)
        return true;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    // Once a write fails, the && skips the remaining ones, but the loop still ends normally and
    // the key is closed below.
    for (const StoredValue &v : c.stored)
        ok = ok && RegSetValueExW(key, v.name, 0, v.type, v.data.data(), DWORD(v.data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

std::u16string repeated(char16_t c, std::size_t n) { return std::u16string(n, c); }

// The long values mark the limit from both sides. As strings, 259 characters are read and 260 are
// absent, with or without a stored NUL. As bytes, 260 are read and 261 are absent. A value over
// the limit is dropped whole, not cut short.
std::vector<Case> cases()
{
    // Converted to the expected text unit by unit, which works because wchar_t and char16_t are
    // both 16 bits wide on Windows.
    const std::wstring alphabet = L"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё№";
    // Letters no single ANSI code page holds together: they must arrive as stored all the same.
    const std::wstring mixed = L"Отдел «Ю» — Müller, Łódź, 東京 №2";

    // The multi-string row gives its length explicitly, as a plain literal would end at its first
    // NUL: 4 letters, NUL, 5 letters, NUL make 11 units, and utf16() adds the closing NUL. Only
    // the first string is expected back.
    return {
        {"key absent", false, {}, std::nullopt, Absent},
        {"only Name3, no Title", true, {sz(L"Name3", L"Смирнова А.В.")},
         registry::Values{Absent, Absent, u"Смирнова А.В.", Absent}, Absent},
        {"empty Name2", true, {sz(L"Name1", L"Orlov O.O."), sz(L"Name2", L""), sz(L"Name3", L"Belov B.B.")},
         registry::Values{u"Orlov O.O.", u"", u"Belov B.B.", Absent}, Absent},
        {"none of the four names", true, {sz(L"Name5", L"e"), sz(L"Title", L"Бюро СМЭ")},
         registry::Values{Absent, Absent, Absent, Absent}, u"Бюро СМЭ"},
        {"empty key", true, {}, registry::Values{Absent, Absent, Absent, Absent}, Absent},
        // A short value first: the room for the next query must not shrink to its size.
        {"259 and 260 characters", true,
         {sz(L"Name1", L"a"), sz(L"Name2", std::wstring(259, L'x')), sz(L"Name3", std::wstring(260, L'y')),
          sz(L"Name4", std::wstring(259, L'Ж')), sz(L"Title", std::wstring(260, L'Ж'))},
         registry::Values{u"a", repeated(u'x', 259), Absent, repeated(u'Ж', 259)}, Absent},
        {"Cyrillic title", true, {sz(L"Title", alphabet)}, registry::Values{Absent, Absent, Absent, Absent},
         std::u16string(alphabet.begin(), alphabet.end())},
        {"letters of no one code page", true, {sz(L"Name1", mixed), sz(L"Title", mixed)},
         registry::Values{std::u16string(mixed.begin(), mixed.end()), Absent, Absent, Absent},
         std::u16string(mixed.begin(), mixed.end())},
        {"empty Title", true, {sz(L"Name1", L"a"), sz(L"Title", L"")}, registry::Values{u"a", Absent, Absent, Absent}, u""},
        {"REG_DWORD", true, {dword(L"Name1", 0x00434241), dword(L"Name2", 0x44434241), dword(L"Title", 0)},
         registry::Values{u"ABC", u"ABCD", Absent, Absent}, u""},
        // Bytes are read as Windows-1251 on every PC, 0x98 included.
        {"REG_BINARY", true,
         {binary(L"Name1", {'A', 'B', 0, 'C'}), binary(L"Name2", {}), binary(L"Name3", {0xC8, 0xE2, 0x98}),
          binary(L"Name4", std::vector<BYTE>(261, 'n')), binary(L"Title", std::vector<BYTE>(260, 't'))},
         registry::Values{u"AB", u"", u"Ив\u0098", Absent}, repeated(u't', 260)},
        {"REG_MULTI_SZ", true, {multiSz(L"Name1", std::wstring(L"Анна\0Борис\0", 11)), multiSz(L"Title", std::wstring(L"\0", 1))},
         registry::Values{u"Анна", Absent, Absent, Absent}, u""},
        {"REG_EXPAND_SZ is not expanded", true, {expandSz(L"Name1", L"%SystemRoot%\\x"), expandSz(L"Title", L"%PATH%")},
         registry::Values{u"%SystemRoot%\\x", Absent, Absent, Absent}, u"%PATH%"},
        // Without its NUL a value fills its room one character sooner.
        {"REG_SZ stored without its NUL", true,
         {szWithoutNul(L"Name1", L"abc"), szWithoutNul(L"Name2", std::wstring(259, L'Ж')),
          szWithoutNul(L"Name3", std::wstring(260, L'Ж')), szWithoutNul(L"Title", L"Бюро")},
         registry::Values{u"abc", repeated(u'Ж', 259), Absent, Absent}, u"Бюро"},
        {"names ignore case", true, {sz(L"NAME1", L"upper"), sz(L"title", L"lower")},
         registry::Values{u"upper", Absent, Absent, Absent}, u"lower"},
    };
}

int passed = 0;
int failed = 0;

// Counts and prints a result without stopping, so one failure does not hide those after it. The
// counters decide the exit code in main().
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
            // A failed setup counts as a failure of the case, and reading is skipped since the key
            // may hold only part of its values.
            check(false, c.name, "the registry could not be set up");
            continue;
        }
        const std::optional<registry::Values> names = registry::readSettings(Names);
        check(names == c.names, std::string(c.name) + " (names)", "got " + describe(names) + ", expected " + describe(c.names));
        // The title is asked for by itself, so it arrives in the first slot of the result.
        const std::optional<registry::Values> title = registry::readSettings(Title);
        const Text titleText = title ? (*title)[0] : Absent;
        // titleText is Absent for a missing key as well as for a missing title, so whether the key
        // was opened is compared separately.
        check(title.has_value() == c.keyExists && titleText == c.title, std::string(c.name) + " (title)",
              "got " + (title ? show(titleText) : "no key") + ", expected " + show(c.title));
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath);
}

// The buffer past the returned length holds data that must never reach the text.
void textsStayInsideTheLength()
{
    // The length given to stringText() counts units, not bytes. With 2 it must stop before the C
    // although more data follows; with 5 it must stop at the NUL although the D is inside the
    // length.
    const char16_t units[] = {u'A', u'Б', u'C', 0, u'D'};
    const struct
    {
        const char *name;
        std::size_t length;
        Text expected;
    } stringRows[] = {
        {"no data", 0, u""},
        {"data without NUL", 2, u"AБ"},
        {"NUL as last unit", 4, u"AБC"},
        {"units after the first NUL", 5, u"AБC"},
    };
    for (const auto &row : stringRows) {
        const Text text = registry::stringText(units, row.length);
        check(text == row.expected, std::string("stringText: ") + row.name, "got " + show(text) + ", expected " + show(row.expected));
    }

    // Filled to the end without a NUL, so the length alone can stop the reader. One unit less than
    // TextRoom is still a text; the full TextRoom leaves no place for a NUL and must give nothing.
    const std::u16string full(registry::TextRoom, u'ж');
    const Text longest = registry::stringText(full.data(), registry::TextRoom - 1);
    check(longest == repeated(u'ж', registry::TextRoom - 1), "stringText: longest text without NUL", "got " + show(longest));
    const Text tooLong = registry::stringText(full.data(), registry::TextRoom);
    check(!tooLong, "stringText: no room left for the NUL", "got " + show(tooLong));

    // The same boundaries for bytes, where 0xC1 has to become the Cyrillic letter in the expected
    // texts. This result is a plain string, so no data gives an empty text and there is no absent
    // case.
    const unsigned char bytes[] = {'A', 0xC1, 'C', 0, 'D', 'E', 'F'};
    const struct
    {
        const char *name;
        std::size_t length;
        std::u16string expected;
    } byteRows[] = {
        {"no data", 0, u""},
        {"data without NUL", 2, u"AБ"},
        {"NUL as last byte", 4, u"AБC"},
        {"bytes after the first NUL", 7, u"AБC"},
    };
    for (const auto &row : byteRows) {
        const std::u16string text = registry::bytesText(bytes, row.length);
        check(text == row.expected, std::string("bytesText: ") + row.name, "got " + show(text) + ", expected " + show(row.expected));
    }
}

// Our table against the system's own conversion of code page 1251.
void tableAgreesWithWindows()
{
    // Covers the upper half of the code page, where the Cyrillic letters are; the ASCII half is
    // not compared here.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char in = char(byte);
        wchar_t out = 0;
        const int n = MultiByteToWideChar(1251, 0, &in, 1, &out, 1);
        const char16_t ours = cp1251::toUtf16(static_cast<unsigned char>(byte));
        if (n != 1 || char16_t(out) != ours) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "byte 0x%02X: Windows U+%04X, ours U+%04X", byte, unsigned(out), unsigned(ours));
            check(false, "Windows-1251 table", detail);
            // The first difference ends the test, so the whole table adds one result to the
            // totals, not one for each byte.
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
    // An empty Name2 and a missing Name4 must stay distinct after the import, and the comma and
    // the double quotes in Name3 must arrive unchanged.
    const std::optional<registry::Values> expected =
        registry::Values{u"Иванов И.И.", u"", u"Сидоров, С.С. \"старший\"", Absent};
    // Nothing is seeded beforehand: seed() would delete the very values that were imported.
    const std::optional<registry::Values> names = registry::readSettings(Names);
    check(names == expected, "imported example (names)", "got " + describe(names) + ", expected " + describe(expected));
    const std::optional<registry::Values> title = registry::readSettings(Title);
    const Text expectedTitle = u"Бюро судебно-медицинской экспертизы №2";
    // The check for a key comes first, because the result may not be looked into when the key
    // could not be opened.
    check(title && (*title)[0] == expectedTitle, "imported example (title)",
          "got " + (title ? show((*title)[0]) : "no key") + ", expected " + show(expectedTitle));
}

} // namespace

// With --imported: check the key as settings-example.reg left it. Otherwise: run the
// cases, each of which writes the key itself, and remove the key at the end. With
// --code-page N: first make sure that the system's ANSI code page is N, so that a run meant
// for a PC of another language cannot pass on the wrong one.
int main(int argc, char **argv)
{
    bool imported = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--imported") == 0) {
            imported = true;
        } else if (std::strcmp(argv[i], "--code-page") == 0 && i + 1 < argc) {
            // Steps over the number, so that the loop does not take it for an argument of its own.
            // Without a number after it, --code-page ends up in the unknown-argument branch below.
            const UINT wanted = UINT(std::strtoul(argv[++i], nullptr, 10));
            if (GetACP() != wanted) {
                std::printf("FAIL!  : ANSI code page is %u, not %u: run under the matching locale\n", GetACP(), wanted);
                return 1;
            }
        } else {
            std::printf("FAIL!  : unknown argument %s\n", argv[i]);
            return 1;
        }
    }
    if (imported) {
        readsTheImportedExample();
    } else {
        // These two need no registry, so their results are printed even where the key cannot be
        // written.
        textsStayInsideTheLength();
        tableAgreesWithWindows();
        readsTheKeyAsStored();
    }
    std::printf("Totals: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
