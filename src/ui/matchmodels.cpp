#include "matchmodels.h"

#include <QBrush>
#include <QFont>

#include "chartmodel.h"
#include "comparetext.h"

void CandidateListModel::setRanking(const compare::CandidateSet *candidates,
                                    std::vector<compare::RankedCandidate> ranked)
{
    beginResetModel();
    m_candidates = candidates;
    m_ranked = std::move(ranked);
    endResetModel();
}

int CandidateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_candidates ? 0 : int(m_ranked.size());
}

int CandidateListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CandidateListModel::data(const QModelIndex &index, int role) const
{
    if (!m_candidates || !index.isValid() || index.row() >= int(m_ranked.size()))
        return {};
    const compare::RankedCandidate &ranked = m_ranked[std::size_t(index.row())];
    const compare::CandidateInfo &info = m_candidates->info(ranked.candidate);
    if (role == ChartIdRole)
        return info.chartId;
    if (role == Qt::FontRole && ranked.excluded) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    if (role == Qt::ToolTipRole && ranked.excluded)
        return QStringLiteral("Исключён: несовместимых зубов больше, чем допускает настройка.");
    if (role == Qt::TextAlignmentRole && index.column() != CaseNumberColumn && index.column() != PersonColumn
        && index.column() != AgeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RankColumn:
        // The excluded are listed after the others, on request, and take no place.
        return ranked.excluded ? QStringLiteral("исключён") : QString::number(index.row() + 1);
    case CaseNumberColumn:
        return info.caseNumber;
    case PersonColumn:
        return info.personName;
    case MatchColumn:
        return ranked.counts[compare::Outcome::Match];
    case ExplainableColumn:
        return ranked.counts[compare::Outcome::Explainable];
    case MismatchColumn:
        return ranked.counts[compare::Outcome::Mismatch];
    case NoDataColumn:
        return ranked.counts[compare::Outcome::NoData];
    case ScoreColumn:
        return comparetext::scoreText(ranked.score());
    case AgeColumn:
        return comparetext::ageMark(ranked.age);
    default:
        return {};
    }
}

QVariant CandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case MatchColumn:
            return QStringLiteral("Зубов, которые совпадают");
        case ExplainableColumn:
            return QStringLiteral("Зубов с различием, объяснимым поздним лечением, удалением или утратой после смерти");
        case MismatchColumn:
            return QStringLiteral("Зубов, которые несовместимы");
        case NoDataColumn:
            return QStringLiteral("Зубов, о которых в одной из карт нет сведений");
        case ScoreColumn:
            return QStringLiteral("Сумма весов совпавших зубов: чем реже признак в картотеке, тем больше его вес");
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RankColumn:
        return QStringLiteral("Место");
    case CaseNumberColumn:
        return QStringLiteral("Номер дела");
    case PersonColumn:
        return QStringLiteral("Лицо");
    case MatchColumn:
        return comparetext::outcomeLabel(compare::Outcome::Match);
    case ExplainableColumn:
        return comparetext::outcomeLabel(compare::Outcome::Explainable);
    case MismatchColumn:
        return comparetext::outcomeLabel(compare::Outcome::Mismatch);
    case NoDataColumn:
        return comparetext::outcomeLabel(compare::Outcome::NoData);
    case ScoreColumn:
        return QStringLiteral("Балл");
    case AgeColumn:
        return QStringLiteral("Возраст");
    default:
        return {};
    }
}

void ToothComparisonModel::setComparison(const compare::Comparison &comparison)
{
    beginResetModel();
    m_comparison = comparison;
    m_shown = true;
    endResetModel();
}

void ToothComparisonModel::clear()
{
    beginResetModel();
    m_comparison = {};
    m_shown = false;
    endResetModel();
}

int ToothComparisonModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_shown ? 0 : chart::ToothCount;
}

int ToothComparisonModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ToothComparisonModel::data(const QModelIndex &index, int role) const
{
    if (!m_shown || !index.isValid() || index.row() >= chart::ToothCount)
        return {};
    const int toothIndex = comparetext::teethInFdiOrder()[std::size_t(index.row())];
    const compare::ToothComparison &tooth = m_comparison.teeth[std::size_t(toothIndex)];
    switch (role) {
    case OutcomeRole:
        return int(tooth.outcome);
    case Qt::BackgroundRole:
        return QBrush(comparetext::outcomeColour(tooth.outcome));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case ToothColumn:
        return chart::fdiNumber(toothIndex);
    case AnteMortemColumn:
        return compare::stateName(tooth.anteMortem);
    case PostMortemColumn:
        return compare::stateName(tooth.postMortem);
    case OutcomeColumn:
        return comparetext::outcomeLabel(tooth.outcome);
    case WeightColumn:
        return tooth.outcome == compare::Outcome::Match
                   ? comparetext::number(double(tooth.weightUnits) / compare::WeightUnitsPerOne, 2)
                   : QString();
    case ReasonColumn:
        return compare::outcomeReason(tooth.anteMortem, tooth.postMortem);
    default:
        return {};
    }
}

QVariant ToothComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ToothColumn:
        return QStringLiteral("Зуб");
    case AnteMortemColumn:
        return QStringLiteral("Прижизненная карта");
    case PostMortemColumn:
        return QStringLiteral("Посмертная карта");
    case OutcomeColumn:
        return QStringLiteral("Итог");
    case WeightColumn:
        return QStringLiteral("Вес");
    case ReasonColumn:
        return QStringLiteral("Почему");
    default:
        return {};
    }
}
