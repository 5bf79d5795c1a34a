// Feeds the register's readers what a database row may hold: any PC of the bureau, an
// older or newer program, a tool of the database or a damaged file may have written it.
// Neither reader may crash, read out of bounds or hang. A chart version readRecord()
// takes passes recordProblem(), its teeth column is the one teethText() writes, and the
// values recordValues() makes of it read back as the same chart; the list's line the
// register makes of that version reads back as the same chart too. A line of the list the
// reader takes has the eleven fields Qt's own split finds, and the list keeps them as the
// line has them.
//
// The input is cut at each byte 0xFF (no byte of UTF-8) into pieces:
//   0      one byte for each column of RecordColumns, saying what kind of value the
//          column's piece is made into (see columnValue()), then one of flags
//   1      the chart's case number
//   2..16  the columns' values
//   17     a line of the list
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArrayView>
#include <QStringList>

#include "casetext.h"
#include "chartlist.h"
#include "markcommands.h"
#include "registerrecord.h"

namespace {

using namespace chartregister;

constexpr char PieceSeparator = char(0xff);
constexpr int TeethColumn = RecordColumnCount - 1;
constexpr int CasePiece = 1, FirstColumnPiece = 2, LinePiece = FirstColumnPiece + RecordColumnCount;

std::vector<QByteArrayView> piecesOf(QByteArrayView bytes)
{
    std::vector<QByteArrayView> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype to = bytes.indexOf(PieceSeparator, from);
        pieces.push_back(bytes.sliced(from, (to < 0 ? bytes.size() : to) - from));
        if (to < 0)
            return pieces;
        from = to + 1;
    }
}

// The lengths around each field's limit, which a text is repeated up to.
constexpr qsizetype Lengths[] = {chart::MaxCaseTextLength, chart::MaxCaseTextLength + 1, chart::MaxCaseNotesLength,
                                 chart::MaxCaseNotesLength + 1, chart::MaxFieldLength, chart::MaxFieldLength + 1};

QString repeatedTo(const QString &text, qsizetype length)
{
    if (text.isEmpty())
        return text;
    return text.repeated(length / text.size() + 1).left(length);
}

// A teeth column most of whose teeth read: each byte a tooth, unknown ("?") or three
// cells of codes, in their own rows or, now and then, in any row.
QString teethOf(QByteArrayView bytes)
{
    QStringList teeth;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        const std::uint8_t b = tooth < bytes.size() ? std::uint8_t(bytes[tooth]) : 0;
        if (b >= 0xf0) {
            teeth.append(QStringLiteral("?"));
            continue;
        }
        QStringList cells;
        for (int row = 0; row < chart::RowCount; ++row) {
            std::vector<QStringView> codes{QStringView()};
            for (const chart::MarkCommand &command : chart::markCommands())
                if (command.row == row || b >= 0xe0)
                    codes.push_back(command.code);
            cells.append(codes[(b >> (row * 2)) % codes.size()].toString());
        }
        teeth.append(cells.join(u','));
    }
    return teeth.join(u';');
}

// A column's value as a driver may hand it over: a text, a null of some type, a number,
// bytes, or a text repeated up to a field's limit (for the teeth column, teeth that read).
QVariant columnValue(int column, std::uint8_t how, QByteArrayView piece)
{
    const QString text = QString::fromUtf8(piece);
    switch (how % 8) {
    case 0:
        return text;
    case 1:
        return QVariant(QMetaType::fromType<QString>());
    case 2:
        return QVariant();
    case 3:
        return text.toLongLong();
    case 4:
        return text.toInt();
    case 5:
        return text.toDouble();
    case 6:
        return piece.toByteArray();
    default:
        if (column == TeethColumn)
            return teethOf(piece);
        return repeatedTo(text, Lengths[(how >> 3) % std::size(Lengths)]);
    }
}

chart::ChartRecord recordWithCase(const QString &caseNumber, bool anteMortem)
{
    chart::ChartRecord record;
    record.details.kind = anteMortem ? chart::ChartKind::AnteMortem : chart::ChartKind::PostMortem;
    record.details.caseNumber = caseNumber;
    return record;
}

QString dateColumn(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd") : QString();
}

// The list's line of the version, as the register's trigger writes it.
QString lineOf(const chart::ChartRecord &record, qint64 id, int version, const QString &savedBy, const QString &savedAt)
{
    const chart::CaseDetails &d = record.details;
    const bool anteMortem = d.kind == chart::ChartKind::AnteMortem;
    return QStringList{QString::number(id), anteMortem ? QStringLiteral("1") : QStringLiteral("0"), d.caseNumber,
                       QString::number(version), savedBy, savedAt, d.surname, d.givenName, d.patronymic,
                       dateColumn(anteMortem ? d.missingOn : d.examinedOn), record.expert}
        .join(SummarySeparator);
}

void readRecordKeepsItsWord(QByteArrayView header, const std::vector<QByteArrayView> &pieces)
{
    const std::uint8_t flags = header.size() > RecordColumnCount ? std::uint8_t(header[RecordColumnCount]) : 0;
    QVariantList values;
    for (int column = 0; column < RecordColumnCount; ++column) {
        const std::size_t at = std::size_t(FirstColumnPiece + column);
        const std::uint8_t how = column < header.size() ? std::uint8_t(header[column]) : 0;
        values.append(columnValue(column, how, at < pieces.size() ? pieces[at] : QByteArrayView()));
    }
    // Now and then a row of too few or too many columns, as a wrong schema gives.
    if (flags & 0x80)
        values.removeLast();
    else if (flags & 0x40)
        values.append(QString());
    const QString caseNumber = pieces.size() > std::size_t(CasePiece) ? QString::fromUtf8(pieces[CasePiece]) : QString();
    chart::ChartRecord record = recordWithCase(caseNumber, flags & 1);
    const QString problem = readRecord(values, record);
    if (!problem.isEmpty())
        return;
    if (!recordProblem(record).isEmpty())
        std::abort();
    if (teethText(record) != values[TeethColumn].toString())
        std::abort();
    chart::ChartRecord again = recordWithCase(caseNumber, flags & 1);
    if (!readRecord(recordValues(record), again).isEmpty() || !(again == record))
        std::abort();

    // What the list shows of the version is what the version says.
    const qint64 id = 1 + (flags >> 1);
    const QString savedBy = QStringLiteral("эксперт");
    const QString savedAt = QStringLiteral("2026-12-17 12:30:05.250");
    ChartList list;
    QString personName;
    qint64 readId = -1;
    if (!appendSummaryLine(list, lineOf(record, id, 3, savedBy, savedAt), readId, personName).isEmpty()
        || list.size() != 1 || readId != id)
        std::abort();
    const chart::CaseDetails &d = record.details;
    const ChartSummary expected{id,
                                d.kind,
                                d.caseNumber,
                                chart::personName(d),
                                d.kind == chart::ChartKind::AnteMortem ? d.missingOn : d.examinedOn,
                                record.expert,
                                3,
                                QDateTime(QDate(2026, 12, 17), QTime(12, 30, 5, 250), Qt::UTC),
                                savedBy};
    if (!(list.at(0) == expected))
        std::abort();
}

void lineKeepsItsFields(QStringView line)
{
    ChartList list;
    list.append(7, chart::ChartKind::PostMortem, u"прежняя", u"", QDate(), u"", 1,
                QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), u"кто-то");
    const ChartList before = list;
    QString personName;
    qint64 id = -1;
    const QString problem = appendSummaryLine(list, line, id, personName);
    if (!problem.isEmpty()) {
        if (!(list == before) || id < 0)
            std::abort();
        return;
    }
    const QList<QStringView> fields = line.split(SummarySeparator);
    if (fields.size() != SummaryFieldCount || list.size() != 2 || !(list.first() == before.first()))
        std::abort();
    const ChartSummary read = list.at(1);
    bool ok = false;
    if (read.id < 1 || read.id != id || read.id != fields[0].toLongLong(&ok) || !ok)
        std::abort();
    if (read.kind != (fields[1] == u"1" ? chart::ChartKind::AnteMortem : chart::ChartKind::PostMortem))
        std::abort();
    if (read.caseNumber != fields[2] || read.caseNumber.isEmpty() || read.savedBy != fields[4]
        || read.expert != fields[10])
        std::abort();
    if (read.latestVersion < 1 || read.latestVersion != fields[3].toInt())
        std::abort();
    // The moment and the date as Qt writes them again: the same text, to the millisecond.
    const QString moment = read.savedAt.toString(fields[5].size() == 23 ? u"yyyy-MM-dd HH:mm:ss.zzz" : u"yyyy-MM-dd HH:mm:ss");
    if (!read.savedAt.isValid() || read.savedAt.timeSpec() != Qt::UTC || moment != fields[5])
        std::abort();
    if (dateColumn(read.date) != fields[9])
        std::abort();
    for (const QString &text : {read.caseNumber, read.personName, read.expert, read.savedBy})
        if (text.contains(SummarySeparator))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<QByteArrayView> pieces = piecesOf(bytes);
    readRecordKeepsItsWord(pieces[0], pieces);
    if (pieces.size() > std::size_t(LinePiece))
        lineKeepsItsFields(QString::fromUtf8(pieces[LinePiece]));
    else
        lineKeepsItsFields(QString::fromUtf8(bytes));
    return 0;
}
