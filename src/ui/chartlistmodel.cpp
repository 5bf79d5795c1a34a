#include "chartlistmodel.h"

#include <utility>

#include "casetext.h"
#include "registertext.h"

void ChartListModel::setCharts(chartregister::ChartList charts)
{
    beginResetModel();
    m_charts = std::move(charts);
    endResetModel();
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
    const int row = index.row();
    if (role == ChartIdRole)
        return m_charts.id(row);
    if (role == Qt::TextAlignmentRole && index.column() == VersionColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return {};
    const bool sorting = role == SortRole;
    switch (Column(index.column())) {
    case KindColumn:
        return chart::kindName(m_charts.kind(row));
    case CaseNumberColumn:
        return m_charts.caseNumber(row).toString();
    case PersonColumn:
        return m_charts.personName(row).toString();
    case DateColumn:
        return sorting ? QVariant(m_charts.date(row)) : QVariant(chart::dateText(m_charts.date(row)));
    case ExpertColumn:
        return m_charts.expert(row);
    case VersionColumn:
        return m_charts.latestVersion(row);
    case SavedColumn:
        if (sorting)
            return m_charts.savedAt(row);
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

ChartFilterModel::ChartFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(ChartListModel::SortRole);
    setSortLocaleAware(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_kindOrder = m_collator.compare(chart::kindName(chart::ChartKind::PostMortem),
                                     chart::kindName(chart::ChartKind::AnteMortem));
}

bool ChartFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto *list = qobject_cast<const ChartListModel *>(sourceModel());
    if (!list || left.column() != right.column() || left.row() >= list->rowCount() || right.row() >= list->rowCount())
        return QSortFilterProxyModel::lessThan(left, right);
    const chartregister::ChartList &charts = list->charts();
    const int a = left.row(), b = right.row();
    switch (ChartListModel::Column(left.column())) {
    case ChartListModel::KindColumn:
        if (charts.kind(a) == charts.kind(b))
            return false;
        return (charts.kind(a) == chart::ChartKind::PostMortem) == (m_kindOrder < 0);
    case ChartListModel::CaseNumberColumn:
        return m_collator.compare(charts.caseNumber(a), charts.caseNumber(b)) < 0;
    case ChartListModel::PersonColumn:
        return m_collator.compare(charts.personName(a), charts.personName(b)) < 0;
    case ChartListModel::DateColumn:
        // A chart without a date first, as an invalid QDate comes before every day.
        return charts.dateOrder(a) < charts.dateOrder(b);
    case ChartListModel::ExpertColumn:
        return m_collator.compare(charts.expert(a), charts.expert(b)) < 0;
    case ChartListModel::VersionColumn:
        return charts.latestVersion(a) < charts.latestVersion(b);
    case ChartListModel::SavedColumn:
        return charts.savedAtOrder(a) < charts.savedAtOrder(b);
    case ChartListModel::ColumnCount:
        break;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

void ChartFilterModel::refilter()
{
    // Anew rather than by what changed: a filter that takes some thousands of charts
    // scattered over the sorted table out or back in would have the proxy announce each
    // stretch of rows to the table on its own, which took seconds a keystroke; the
    // charts left are few to sort, or as many as when the window opened.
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
    const auto *list = qobject_cast<const ChartListModel *>(sourceModel());
    if (!list || sourceRow >= list->rowCount())
        return false;
    const chartregister::ChartList &charts = list->charts();
    if (!m_text.isEmpty() && !containsFolded(charts.caseNumber(sourceRow), m_text)
        && !containsFolded(charts.personName(sourceRow), m_text))
        return false;
    if (m_from.isValid() || m_to.isValid()) {
        const QDate date = charts.date(sourceRow);
        if (!date.isValid() || (m_from.isValid() && date < m_from) || (m_to.isValid() && date > m_to))
            return false;
    }
    if (!m_expert.isEmpty() && charts.expert(sourceRow) != m_expert)
        return false;
    if (m_kind && charts.kind(sourceRow) != *m_kind)
        return false;
    return true;
}
