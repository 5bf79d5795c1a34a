// Feeds arbitrary bytes to the settings-file parser: it must never crash, read out of
// bounds, hang or hand back a value the rules forbid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<settingsfile::Values> values = settingsfile::parse(content);
    if (!values)
        return 0;
    for (const char *name : {"Name1", "Name2", "Name3", "Name4", "Title", "name1", "TITLE"}) {
        const std::optional<QString> value = values->value(name);
        if (!value)
            continue;
        // A value read is text of at most 259 UTF-16 units with no line break in it.
        if (value->size() > settingsfile::MaxValueLength || value->contains(u'\n') || value->contains(QChar()))
            std::abort();
    }
    return 0;
}
