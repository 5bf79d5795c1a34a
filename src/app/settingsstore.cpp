#include "settingsstore.h"

namespace settings {

std::optional<QStringList> readExpertNames()
{
    return std::nullopt;
}

QString readReportTitle()
{
    return {};
}

} // namespace settings
