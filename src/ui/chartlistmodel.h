#pragma once

// The register's charts as a table, and the filters above it in the register window.

#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QCollator>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

#include "chartregister.h"

// One row a chart, as its latest version has it; Qt::DisplayRole is the text shown.
//
// The model keeps its rows in the order the table shows (sort()): sorting a hundred
// thousand charts here, by numbers taken out of the list once, takes a few milliseconds,
// where the proxy's sort through a QModelIndex for each of two million comparisons took
// a quarter of the window's opening. Charts that compare equal in the column sorted by
// stay in the order of their ids, in either direction.
class ChartListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, CaseNumberColumn, PersonColumn, DateColumn, ExpertColumn, VersionColumn, SavedColumn,
                  ColumnCount };
    static constexpr int ChartIdRole = Qt::UserRole + 1;

    explicit ChartListModel(QObject *parent = nullptr);

    // The charts, shown in the order last asked of sort() (in the list's own before).
    void setCharts(chartregister::ChartList charts);
    const chartregister::ChartList &charts() const { return m_charts; }
    // The chart a row shows, as its index in charts().
    qsizetype chartIndex(int row) const { return m_order[size_t(row)]; }
    // Changes whenever setCharts() gives the model its charts, for what is kept of them.
    quint64 chartsGeneration() const { return m_generation; }
    chartregister::ChartSummary chartAt(int row) const { return m_charts.at(chartIndex(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column that is none (-1) orders the charts by their place in the list.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    // The rows in order of m_sortColumn and m_sortOrder.
    std::vector<qsizetype> sortedOrder() const;

    chartregister::ChartList m_charts;
    std::vector<qsizetype> m_order; // the chart of each row, as its index in m_charts
    quint64 m_generation = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator; // the texts' order, as Qt's locale-aware sort of texts has it
    int m_kindOrder = 0;  // how the kinds' names compare: post-mortem against ante-mortem
};

// The rows that pass every filter set: a text in the case number or the person's name
// (any case, "ё" as "е"), a date within the bounds (a chart without a date passes none),
// the expert and the kind. Over a ChartListModel it sorts nothing itself: sort() has the
// list sort its rows, and the rows that pass stay in the list's order.
class ChartFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSourceModel(QAbstractItemModel *model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setText(const QString &text);
    // An invalid date is no bound.
    void setDateRange(const QDate &from, const QDate &to);
    // Empty: any expert.
    void setExpert(const QString &expert);
    // Nothing: either kind.
    void setKind(std::optional<chart::ChartKind> kind);

    // The text as the filter compares it: lower case, "ё" as "е".
    static QString foldedText(const QString &text);
    // Whether the text, folded, holds the folded text `folded`; without making a folded
    // copy of it, as the filter asks this of every chart at every keystroke.
    static bool containsFolded(QStringView text, QStringView folded);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Filters the list anew when a filter changed.
    void refilter();
    bool accepts(const chartregister::ChartList &charts, qsizetype chart) const;

    QPointer<ChartListModel> m_list; // the source model, when it is one
    // Whether each chart passes, by its index in the list. The proxy asks row by row in
    // the table's order, which leaps about the list's memory: a filter of a hundred
    // thousand charts taken so spent more time waiting for memory than comparing. So the
    // charts are decided all at once, in the order they lie in, when first asked after a
    // change of the filters or of the charts.
    mutable std::vector<char> m_accepted;
    mutable quint64 m_acceptedGeneration = 0; // of the charts m_accepted is of
    mutable bool m_acceptedStale = true;
    QString m_text; // folded
    QDate m_from, m_to;
    QString m_expert;
    std::optional<chart::ChartKind> m_kind;
};
