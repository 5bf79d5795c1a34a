#include "settingsstore.h"

#include <array>
#include <span>

#ifdef Q_OS_WIN
#include "registryreader.h"
#else
#include "settingsfile.h"
#endif

// Every reading opens the store anew and keeps nothing: a change made by the
// administrator shows at the next reading.
namespace settings {
namespace {

constexpr std::array<const char *, 4> NameValues = {"Name1", "Name2", "Name3", "Name4"};
constexpr std::array<const char *, 1> TitleValue = {"Title"};

#ifdef Q_OS_WIN

std::optional<QStringList> readTexts(std::span<const char *const> names, bool keepAbsent)
{
    const std::optional<registry::Values> values = registry::readSettings(names);
    if (!values)
        return std::nullopt;
    QStringList texts;
    for (const std::optional<std::u16string> &value : *values)
        if (value || keepAbsent)
            texts.append(value ? QString::fromStdU16String(*value) : QString());
    return texts;
}

#else

std::optional<QStringList> readTexts(std::span<const char *const> names, bool keepAbsent)
{
    const std::optional<settingsfile::Values> values = settingsfile::load();
    if (!values)
        return std::nullopt;
    QStringList texts;
    for (const char *name : names) {
        const std::optional<QString> value = values->value(name);
        if (value || keepAbsent)
            texts.append(value.value_or(QString()));
    }
    return texts;
}

#endif

} // namespace

std::optional<QStringList> readExpertNames()
{
    // An absent name leaves no gap; an empty one is an entry of its own.
    return readTexts(NameValues, false);
}

QString readReportTitle()
{
    const std::optional<QStringList> title = readTexts(TitleValue, true);
    return title ? title->value(0) : QString();
}

} // namespace settings
