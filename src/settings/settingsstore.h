#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The program's settings: up to four expert names and the title of the printed page,
// set up by an administrator and only ever read here.
namespace settings {

// The names Name1 to Name4 that can be read, in that order; nothing when the settings
// cannot be opened at all (the expert list then keeps its own entries).
std::optional<QStringList> readExpertNames();

// The stored title, or the empty text when none can be read.
QString readReportTitle();

} // namespace settings
