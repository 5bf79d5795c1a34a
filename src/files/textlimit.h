#pragma once

namespace files {

// The most text the age field and the expert box hold, in UTF-16 code units as a line
// edit counts them (its own limit). Whatever the window holds, the chart file keeps and
// the page file takes as printed, so this is the one limit for such a text everywhere.
constexpr int MaxFieldLength = 32767;

} // namespace files
