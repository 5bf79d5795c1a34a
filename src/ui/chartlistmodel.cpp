#include "chartlistmodel.h"

#include "casetext.h"
#include "registertext.h"

using chartregister::ChartSummary;

void ChartListModel::setCharts(const QList<ChartSummary> &charts)
{
    beginResetModel();
    m_charts = charts;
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
    const ChartSummary &chart = m_charts.at(index.row());
    if (role == ChartIdRole)
        return chart.id;
    if (role == Qt::TextAlignmentRole && index.column() == VersionColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return {};
    const bool sorting = role == SortRole;
    switch (Column(index.column())) {
    case KindColumn:
        return chart::kindName(chart.kind);
    case CaseNumberColumn:
        return chart.caseNumber;
    case PersonColumn:
        return chart.personName;
    case DateColumn:
        return sorting ? QVariant(chart.date) : QVariant(chart::dateText(chart.date));
    case ExpertColumn:
        return chart.expert;
    case VersionColumn:
        return chart.latestVersion;
    case SavedColumn:
        if (sorting)
            return chart.savedAt;
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1, %2").arg(registertext::momentText(chart.savedAt), chart.savedBy);
        return registertext::momentText(chart.savedAt);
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
}

QString ChartFilterModel::foldedText(const QString &text)
{
    QString folded = text.toLower();
    folded.replace(u'ё', u'е');
    return folded;
}

void ChartFilterModel::setText(const QString &text)
{
    m_text = foldedText(text.trimmed());
    invalidateFilter();
}

void ChartFilterModel::setDateRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    invalidateFilter();
}

void ChartFilterModel::setExpert(const QString &expert)
{
    m_expert = expert;
    invalidateFilter();
}

void ChartFilterModel::setKind(std::optional<chart::ChartKind> kind)
{
    m_kind = kind;
    invalidateFilter();
}

bool ChartFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *list = qobject_cast<const ChartListModel *>(sourceModel());
    if (!list || sourceRow >= list->rowCount())
        return false;
    const ChartSummary &chart = list->chartAt(sourceRow);
    if (!m_text.isEmpty() && !foldedText(chart.caseNumber).contains(m_text)
        && !foldedText(chart.personName).contains(m_text))
        return false;
    if ((m_from.isValid() || m_to.isValid()) && !chart.date.isValid())
        return false;
    if (m_from.isValid() && chart.date < m_from)
        return false;
    if (m_to.isValid() && chart.date > m_to)
        return false;
    if (!m_expert.isEmpty() && chart.expert != m_expert)
        return false;
    if (m_kind && chart.kind != *m_kind)
        return false;
    return true;
}
