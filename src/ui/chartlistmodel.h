#pragma once

// The register's charts as a table, and the filters above it in the register window.

#include <optional>

#include <QAbstractTableModel>
#include <QCollator>
#include <QDate>
#include <QList>
#include <QSortFilterProxyModel>

#include "chartregister.h"

// One row a chart, as its latest version has it. Qt::DisplayRole is the text shown;
// SortRole what the column sorts by (a date as a date, a version as a number).
class ChartListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, CaseNumberColumn, PersonColumn, DateColumn, ExpertColumn, VersionColumn, SavedColumn,
                  ColumnCount };
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int ChartIdRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setCharts(chartregister::ChartList charts);
    const chartregister::ChartList &charts() const { return m_charts; }
    chartregister::ChartSummary chartAt(int row) const { return m_charts.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    chartregister::ChartList m_charts;
};

// The rows that pass every filter set: a text in the case number or the person's name
// (any case, "ё" as "е"), a date within the bounds (a chart without a date passes none),
// the expert and the kind.
class ChartFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ChartFilterModel(QObject *parent = nullptr);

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
    // Compares the charts' own values, not the source model's data(): a sort of a hundred
    // thousand charts asks this some two million times.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // Filters and sorts the list anew when a filter changed.
    void refilter();

    QCollator m_collator; // the texts' order, as the proxy's own locale-aware sort has it
    int m_kindOrder = 0;  // how the kinds' names compare: post-mortem against ante-mortem
    QString m_text; // folded
    QDate m_from, m_to;
    QString m_expert;
    std::optional<chart::ChartKind> m_kind;
};
