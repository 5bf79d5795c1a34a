#include "chartlistmodel.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "casetext.h"
#include "registertext.h"

ChartListModel::ChartListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_kindOrder = m_collator.compare(chart::kindName(chart::ChartKind::PostMortem),
                                     chart::kindName(chart::ChartKind::AnteMortem));
}

void ChartListModel::setCharts(chartregister::ChartList charts)
{
    beginResetModel();
    m_charts = std::move(charts);
    m_order = sortedOrder();
    ++m_generation;
    endResetModel();
}

void ChartListModel::sort(int column, Qt::SortOrder order)
{
    // The rows are always in the order last asked for, and the same order asked again
    // (the table asks it whenever its header is set up) would sort them the same.
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<qsizetype> sorted = sortedOrder();
    // The rows a view holds on to (its current row, the selection) follow their charts.
    std::vector<int> rowOfChart(sorted.size());
    for (size_t row = 0; row < sorted.size(); ++row)
        rowOfChart[size_t(sorted[row])] = int(row);
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex &index : held)
        moved.append(createIndex(rowOfChart[size_t(chartIndex(index.row()))], index.column()));
    m_order = std::move(sorted);
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<qsizetype> ChartListModel::sortedOrder() const
{
    const qsizetype count = m_charts.size();
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const bool descending = m_sortOrder == Qt::DescendingOrder;

    // A case number or a name by the collator, as they are compared: a key made of each
    // would cost more than the comparisons of one sort.
    const auto sortByText = [&](auto textOf) {
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const int compared = m_collator.compare(textOf(a), textOf(b));
            if (compared != 0)
                return descending ? compared > 0 : compared < 0;
            return m_charts.id(a) < m_charts.id(b);
        });
    };
    switch (m_sortColumn) {
    case CaseNumberColumn:
        sortByText([this](qsizetype chart) { return m_charts.caseNumber(chart); });
        return order;
    case PersonColumn:
        sortByText([this](qsizetype chart) { return m_charts.personName(chart); });
        return order;
    default:
        break;
    }

    // Every other column by a number of each chart, taken out of the list once and sorted
    // beside the chart: the comparisons then read neither the list's rows, scattered over
    // megabytes, nor anything but two numbers.
    std::vector<qint64> expertRank;
    if (m_sortColumn == ExpertColumn) {
        // The experts are few: each name's place among them, equal names (to the
        // collator) in the same place.
        const QStringList &names = m_charts.names();
        std::vector<qsizetype> byName(size_t(names.size()));
        std::iota(byName.begin(), byName.end(), qsizetype(0));
        std::sort(byName.begin(), byName.end(),
                  [&](qsizetype a, qsizetype b) { return m_collator.compare(names[a], names[b]) < 0; });
        expertRank.resize(byName.size());
        qint64 rank = 0;
        for (size_t i = 0; i < byName.size(); ++i) {
            if (i > 0 && m_collator.compare(names[byName[i - 1]], names[byName[i]]) != 0)
                ++rank;
            expertRank[size_t(byName[i])] = rank;
        }
    }
    const auto keyOf = [&](qsizetype chart) -> qint64 {
        switch (m_sortColumn) {
        case KindColumn:
            // Post-mortem first when its name comes first.
            return (m_charts.kind(chart) == chart::ChartKind::PostMortem) == (m_kindOrder < 0) ? 0 : 1;
        case DateColumn:
            // A chart without a date first, as an invalid QDate comes before every day.
            return m_charts.dateOrder(chart);
        case ExpertColumn:
            return expertRank[m_charts.expertIndex(chart)];
        case VersionColumn:
            return m_charts.latestVersion(chart);
        case SavedColumn:
            return m_charts.savedAtOrder(chart);
        default:
            return chart; // no column: the list's own order
        }
    };
    struct Keyed {
        qint64 key;
        qint64 id;
        qsizetype chart;
    };
    std::vector<Keyed> keyed(static_cast<size_t>(count));
    for (qsizetype chart = 0; chart < count; ++chart)
        keyed[size_t(chart)] = {keyOf(chart), m_charts.id(chart), chart};
    std::sort(keyed.begin(), keyed.end(), [descending](const Keyed &a, const Keyed &b) {
        if (a.key != b.key)
            return descending ? a.key > b.key : a.key < b.key;
        return a.id < b.id;
    });
    for (size_t row = 0; row < keyed.size(); ++row)
        order[row] = keyed[row].chart;
    return order;
}

int ChartListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_charts.size());
}

int ChartListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChartListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_charts.size())
        return {};
    const qsizetype row = chartIndex(index.row());
    if (role == ChartIdRole)
        return m_charts.id(row);
    if (role == Qt::TextAlignmentRole && index.column() == VersionColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (Column(index.column())) {
    case KindColumn:
        return chart::kindName(m_charts.kind(row));
    case CaseNumberColumn:
        return m_charts.caseNumber(row).toString();
    case PersonColumn:
        return m_charts.personName(row).toString();
    case DateColumn:
        return chart::dateText(m_charts.date(row));
    case ExpertColumn:
        return m_charts.expert(row);
    case VersionColumn:
        return m_charts.latestVersion(row);
    case SavedColumn:
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1, %2").arg(registertext::momentText(m_charts.savedAt(row)), m_charts.savedBy(row));
        return registertext::momentText(m_charts.savedAt(row));
    case ColumnCount:
        break;
    }
    return {};
}

QVariant ChartListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case KindColumn:
        return QStringLiteral("Вид");
    case CaseNumberColumn:
        return QStringLiteral("Номер дела");
    case PersonColumn:
        return QStringLiteral("Лицо");
    case DateColumn:
        return QStringLiteral("Дата");
    case ExpertColumn:
        return QStringLiteral("Эксперт");
    case VersionColumn:
        return QStringLiteral("Версия");
    case SavedColumn:
        return QStringLiteral("Сохранена");
    case ColumnCount:
        break;
    }
    return {};
}

void ChartFilterModel::setSourceModel(QAbstractItemModel *model)
{
    m_list = qobject_cast<ChartListModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

void ChartFilterModel::sort(int column, Qt::SortOrder order)
{
    // The proxy's own sort column stays none: it keeps the rows that pass in the order
    // of the list, which neither filtering nor sorting anew has to sort again.
    if (m_list)
        m_list->sort(column, order);
}

void ChartFilterModel::refilter()
{
    // Anew rather than by what changed: a filter that takes some thousands of charts
    // scattered over the sorted table out or back in would have the proxy announce each
    // stretch of rows to the table on its own, which took seconds a keystroke. The rows
    // left keep the list's order and are not sorted again.
    m_acceptedStale = true;
    invalidate();
}

QString ChartFilterModel::foldedText(const QString &text)
{
    QString folded = text.toLower();
    folded.replace(u'ё', u'е');
    return folded;
}

bool ChartFilterModel::containsFolded(QStringView text, QStringView folded)
{
    // Folded a character at a time, as QChar::toLower() has it: the same as
    // QString::toLower() for every letter of the Basic Multilingual Plane, Cyrillic and
    // Latin among them.
    const auto fold = [](QChar c) {
        const QChar lower = c.toLower();
        return lower == u'ё' ? QChar(u'е') : lower;
    };
    const qsizetype last = text.size() - folded.size();
    for (qsizetype from = 0; from <= last; ++from) {
        qsizetype i = 0;
        while (i < folded.size() && fold(text[from + i]) == folded[i])
            ++i;
        if (i == folded.size())
            return true;
    }
    return false;
}

// Each setter filters the list anew only when its filter changed: the window sets all
// of them whenever any field changes, and each new filtering goes through every chart.
void ChartFilterModel::setText(const QString &text)
{
    const QString folded = foldedText(text.trimmed());
    if (folded == m_text)
        return;
    m_text = folded;
    refilter();
}

void ChartFilterModel::setDateRange(const QDate &from, const QDate &to)
{
    if (from == m_from && to == m_to)
        return;
    m_from = from;
    m_to = to;
    refilter();
}

void ChartFilterModel::setExpert(const QString &expert)
{
    if (expert == m_expert)
        return;
    m_expert = expert;
    refilter();
}

void ChartFilterModel::setKind(std::optional<chart::ChartKind> kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    refilter();
}

bool ChartFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!m_list || sourceRow >= m_list->rowCount())
        return false;
    if (m_text.isEmpty() && !m_from.isValid() && !m_to.isValid() && m_expert.isEmpty() && !m_kind)
        return true;
    if (m_acceptedStale || m_acceptedGeneration != m_list->chartsGeneration()) {
        const chartregister::ChartList &charts = m_list->charts();
        m_accepted.assign(size_t(charts.size()), 0);
        for (qsizetype chart = 0; chart < charts.size(); ++chart)
            m_accepted[size_t(chart)] = accepts(charts, chart);
        m_acceptedGeneration = m_list->chartsGeneration();
        m_acceptedStale = false;
    }
    return m_accepted[size_t(m_list->chartIndex(sourceRow))] != 0;
}

bool ChartFilterModel::accepts(const chartregister::ChartList &charts, qsizetype chart) const
{
    if (!m_text.isEmpty() && !containsFolded(charts.caseNumber(chart), m_text)
        && !containsFolded(charts.personName(chart), m_text))
        return false;
    if (m_from.isValid() || m_to.isValid()) {
        const QDate date = charts.date(chart);
        if (!date.isValid() || (m_from.isValid() && date < m_from) || (m_to.isValid() && date > m_to))
            return false;
    }
    if (!m_expert.isEmpty() && charts.expert(chart) != m_expert)
        return false;
    if (m_kind && charts.kind(chart) != *m_kind)
        return false;
    return true;
}
