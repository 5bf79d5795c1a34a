#include "chartlist.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "registerrecord.h"

namespace chartregister {

namespace {

constexpr qint64 NoMoment = std::numeric_limits<qint64>::min();
constexpr qint32 NoDay = std::numeric_limits<qint32>::min();

} // namespace

ChartSummary ChartList::at(qsizetype row) const
{
    ChartSummary summary;
    summary.id = id(row);
    summary.kind = kind(row);
    summary.caseNumber = caseNumber(row).toString();
    summary.personName = personName(row).toString();
    summary.date = date(row);
    summary.expert = expert(row);
    summary.latestVersion = latestVersion(row);
    summary.savedAt = savedAt(row);
    summary.savedBy = savedBy(row);
    return summary;
}

QDate ChartList::date(qsizetype row) const
{
    const qint32 day = m_rows[row].julianDay;
    return day == NoDay ? QDate() : QDate::fromJulianDay(day);
}

QDateTime ChartList::savedAt(qsizetype row) const
{
    const qint64 ms = m_rows[row].savedAtMs;
    return ms == NoMoment ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

quint32 ChartList::intern(QStringView name)
{
    // QHash looks a QStringView up only through a QString; the names are short and the
    // copy is made once per row, not kept.
    const QString key = name.toString();
    if (const auto found = m_nameIndex.constFind(key); found != m_nameIndex.cend())
        return quint32(*found);
    m_names.append(key);
    m_nameIndex.insert(key, m_names.size() - 1);
    return quint32(m_names.size() - 1);
}

void ChartList::append(qint64 id, chart::ChartKind kind, QStringView caseNumber, QStringView personName,
                       const QDate &date, QStringView expert, int latestVersion, const QDateTime &savedAt,
                       QStringView savedBy)
{
    Row row{};
    row.id = id;
    row.savedAtMs = savedAt.isValid() ? savedAt.toMSecsSinceEpoch() : NoMoment;
    row.textStart = quint32(m_texts.size());
    row.julianDay = date.isValid() ? qint32(date.toJulianDay()) : NoDay;
    row.version = latestVersion;
    row.expert = intern(expert);
    row.savedBy = intern(savedBy);
    row.caseLength = quint16(std::min<qsizetype>(caseNumber.size(), std::numeric_limits<quint16>::max()));
    row.personLength = quint16(std::min<qsizetype>(personName.size(), std::numeric_limits<quint16>::max()));
    row.kind = quint8(kind);
    m_texts.append(caseNumber.left(row.caseLength));
    m_texts.append(personName.left(row.personLength));
    m_rows.append(row);
}

void ChartList::append(const ChartSummary &summary)
{
    append(summary.id, summary.kind, summary.caseNumber, summary.personName, summary.date, summary.expert,
           summary.latestVersion, summary.savedAt, summary.savedBy);
}

void ChartList::sortById()
{
    const auto byId = [](const Row &a, const Row &b) { return a.id < b.id; };
    if (!std::is_sorted(m_rows.cbegin(), m_rows.cend(), byId))
        std::sort(m_rows.begin(), m_rows.end(), byId);
}

void ChartList::squeeze()
{
    m_rows.squeeze();
    m_texts.squeeze();
}

bool operator==(const ChartList &a, const ChartList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype row = 0; row < a.size(); ++row)
        if (a.at(row) != b.at(row))
            return false;
    return true;
}

QString appendSummaryLine(ChartList &list, QStringView line, qint64 &id, QString &personName)
{
    id = 0;
    QStringView fields[SummaryFieldCount];
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype to = line.indexOf(SummarySeparator, from);
        if (count < SummaryFieldCount)
            fields[count] = line.sliced(from, (to < 0 ? line.size() : to) - from);
        ++count;
        if (to < 0)
            break;
        from = to + 1;
    }
    bool ok = false;
    const qint64 readId = count == SummaryFieldCount ? fields[0].toLongLong(&ok) : 0;
    if (!ok || readId < 1)
        return QStringLiteral("строка списка карт в картотеке повреждена");
    id = readId;
    const auto textFits = [](QStringView text, qsizetype most) { return text.size() <= most; };
    const QStringView kind = fields[1], caseNumber = fields[2], savedBy = fields[4], surname = fields[6],
                      givenName = fields[7], patronymic = fields[8], expert = fields[10];
    const int version = fields[3].toInt(&ok);
    const std::optional<QDateTime> savedAt = momentOfText(fields[5]);
    const QDate date = dateOfText(fields[9]);
    if (kind != u"0" && kind != u"1")
        return QStringLiteral("неизвестный вид карты");
    if (caseNumber.isEmpty() || !textFits(caseNumber, chart::MaxCaseTextLength))
        return QStringLiteral("неверный номер дела");
    if (!ok || version < 1)
        return QStringLiteral("номер версии не число");
    if (savedBy.isEmpty() || !textFits(savedBy, chart::MaxCaseTextLength))
        return QStringLiteral("не указано, кто сохранил версию %1").arg(version);
    if (!savedAt)
        return QStringLiteral("не указано, когда сохранена версия %1").arg(version);
    if ((!fields[9].isEmpty() && !date.isValid()) || !textFits(surname, chart::MaxCaseTextLength)
        || !textFits(givenName, chart::MaxCaseTextLength) || !textFits(patronymic, chart::MaxCaseTextLength)
        || !textFits(expert, chart::MaxFieldLength))
        return QStringLiteral("неверная запись последней версии");
    // "Фамилия Имя Отчество", as chart::personName() makes it; a post-mortem chart
    // names nobody.
    personName.clear();
    for (const QStringView part : {surname, givenName, patronymic}) {
        const QStringView trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!personName.isEmpty())
            personName += u' ';
        personName += trimmed;
    }
    list.append(id, kind == u"1" ? chart::ChartKind::AnteMortem : chart::ChartKind::PostMortem, caseNumber, personName,
                date, expert, version, *savedAt, savedBy);
    return {};
}

} // namespace chartregister
