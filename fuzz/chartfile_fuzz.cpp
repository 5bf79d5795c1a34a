// Feeds arbitrary bytes to the chart-file reader: it must never crash, read out of
// bounds or hang, and a chart it accepts holds only what the chart can show and comes
// back the same when written again. The same bytes also make a chart as the window may
// hold it (any codes in their rows, any texts up to the fields' limit, unknown teeth and
// case details): what the writer writes of it, the reader must read back as the same chart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "casetext.h"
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

// A field's text from the bytes, as long as the field holds, and, when asked, repeated up
// to that limit: the longest texts are the ones that test the file's size limit.
QString fieldText(QByteArrayView bytes, bool repeated)
{
    QString text = QString::fromUtf8(bytes);
    if (repeated && !text.isEmpty())
        text = text.repeated(chart::MaxFieldLength / text.size() + 1);
    text.truncate(chart::MaxFieldLength);
    // A pair cut in two would be no text the window can hold.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

void writtenChartComesBack(QByteArrayView bytes)
{
    constexpr qsizetype Head = chart::CellCount + 2;
    if (bytes.size() < Head)
        return;
    chart::ChartRecord record;
    for (int i = 0; i < chart::CellCount; ++i) {
        std::vector<QStringView> codes{QStringView()};
        for (const chart::MarkCommand &command : chart::markCommands())
            if (command.row == i % chart::RowCount)
                codes.push_back(command.code);
        record.cells[i] = codes[std::uint8_t(bytes[i]) % codes.size()].toString();
    }
    const std::uint8_t flags = std::uint8_t(bytes[chart::CellCount]);
    const qsizetype split = Head + (bytes.size() - Head) * std::uint8_t(bytes[chart::CellCount + 1]) / 256;
    // Texts at the limit are slow to write and read: one input in four or so has them,
    // so that the reader is still fed often.
    const bool atTheLimit = (flags & 0x30) == 0x30;
    record.age = fieldText(bytes.sliced(Head, split - Head), atTheLimit && (flags & 1));
    record.expert = fieldText(bytes.sliced(split), atTheLimit && (flags & 2));
    // Some charts have unknown teeth (blank, as the window leaves them) and a case.
    if (flags & 0x40) {
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
            if (!(std::uint8_t(bytes[tooth * chart::RowCount]) & 0x80))
                continue;
            record.unknownTeeth.set(tooth);
            for (int row = 0; row < chart::RowCount; ++row)
                record.cells[chart::cellIndex(tooth, row)].clear();
        }
        record.details.kind = (flags & 0x80) ? chart::ChartKind::AnteMortem : chart::ChartKind::PostMortem;
        record.details.caseNumber = record.expert.left(chart::MaxCaseTextLength);
        record.details.notes = record.age.left(chart::MaxCaseNotesLength);
        // Details the window would not let through are not what this checks.
        if (!chart::checkCaseDetails(record.details).isEmpty())
            record.details = {};
    }
    const QDateTime savedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + flags * 86'400, Qt::UTC);

    const QByteArray written = chart::chartFileBytes(record, savedAt);
    if (written.size() > chart::ChartFileMaxSize)
        std::abort();
    const chart::ChartFileResult read = chart::parseChartFile(written);
    if (!read.ok() || !(read.record == record) || read.savedAt != savedAt)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    writtenChartComesBack(bytes);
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
    // Nor a mark on an unknown tooth, nor details that break their rules.
    if (!chart::checkChartRecord(result.record).isEmpty())
        std::abort();
    // Whatever the reader took, the writer writes so that it is read back the same.
    const chart::ChartFileResult again = chart::parseChartFile(chart::chartFileBytes(result.record, result.savedAt));
    if (!again.ok() || !(again.record == result.record) || again.savedAt.toSecsSinceEpoch() != result.savedAt.toSecsSinceEpoch())
        std::abort();
    return 0;
}
