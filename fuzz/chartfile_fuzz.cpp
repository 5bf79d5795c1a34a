// Feeds arbitrary bytes to the chart-file reader: it must never crash, read out of
// bounds or hang, and a chart it accepts holds only what the chart can show and comes
// back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chartfile.h"
#include "markcommands.h"

namespace {
bool fitsItsRow(const QString &code, int row)
{
    if (code.isEmpty())
        return true;
    for (const chart::MarkCommand &command : chart::markCommands())
        if (command.code == code)
            return command.row == row;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const chart::ChartFileResult result = chart::parseChartFile(bytes);
    if (!result.ok()) {
        if (result.reason.isEmpty() || !(result.record == chart::ChartRecord()))
            std::abort();
        return 0;
    }
    for (int i = 0; i < chart::CellCount; ++i)
        if (!fitsItsRow(result.record.cells[i], i % chart::RowCount))
            std::abort();
    if (result.record.age.size() > chart::MaxFieldLength || result.record.expert.size() > chart::MaxFieldLength
        || !result.savedAt.isValid())
        std::abort();
    const chart::ChartFileResult again = chart::parseChartFile(chart::chartFileBytes(result.record, result.savedAt));
    // Written again, a chart read near the size limit may grow past it (escapes); below it, it must come back.
    if (again.error == chart::ChartFileError::TooLarge)
        return 0;
    if (!again.ok() || !(again.record == result.record) || again.savedAt.toSecsSinceEpoch() != result.savedAt.toSecsSinceEpoch())
        std::abort();
    return 0;
}
