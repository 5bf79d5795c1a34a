#pragma once

#include <string>
#include <string_view>

// Windows-1251, in which the program reads a registry value stored as bytes rather than as
// text. Our own table, so that no conversion library or system locale is needed to read them.
namespace cp1251 {

// The UTF-16 code unit of one Windows-1251 byte. Bytes below 0x80 are ASCII; 0x98, which
// the code page leaves undefined, becomes U+0098 as Windows' own conversion makes it.
char16_t toUtf16(unsigned char byte);

// The text of a Windows-1251 byte string, byte for byte (every byte gives one code unit).
std::u16string decode(std::string_view bytes);

} // namespace cp1251
