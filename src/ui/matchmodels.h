#pragma once

// The tables of the search window: the candidates ranked, and the comparison of the
// chart searched for with the candidate selected, tooth by tooth.

#include <vector>

#include <QAbstractTableModel>

#include "comparison.h"

// One row a candidate, best first. Qt::DisplayRole is the text shown.
class CandidateListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RankColumn, CaseNumberColumn, PersonColumn, MatchColumn, ExplainableColumn, MismatchColumn,
                  NoDataColumn, ScoreColumn, AgeColumn, ColumnCount };
    static constexpr int ChartIdRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    // The candidates stay where they are; the model keeps only a pointer to them.
    void setRanking(const compare::CandidateSet *candidates, std::vector<compare::RankedCandidate> ranked);
    const std::vector<compare::RankedCandidate> &ranking() const { return m_ranked; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const compare::CandidateSet *m_candidates = nullptr;
    std::vector<compare::RankedCandidate> m_ranked;
};

// One row a tooth, in the order of the FDI numbers: its number, its state in the ante-mortem
// and in the post-mortem chart, the outcome (symbol and word, and the row's colour), the
// weight a match adds to the score, and why.
class ToothComparisonModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ToothColumn, AnteMortemColumn, PostMortemColumn, OutcomeColumn, WeightColumn, ReasonColumn,
                  ColumnCount };
    static constexpr int OutcomeRole = Qt::UserRole; // the compare::Outcome as an int

    using QAbstractTableModel::QAbstractTableModel;

    void setComparison(const compare::Comparison &comparison);
    void clear();
    bool hasComparison() const { return m_shown; }
    const compare::Comparison &comparison() const { return m_comparison; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    compare::Comparison m_comparison;
    bool m_shown = false;
};
