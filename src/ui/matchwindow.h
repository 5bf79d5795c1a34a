#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "chartfile.h"
#include "comparison.h"
#include "preparedpage.h"

class QTableView;
class CandidateListModel;
class PageSource;
class SideBySideView;
class ToothComparisonModel;

namespace Ui {
class MatchWindow;
}

// What one search compares: the chart searched for, as the main window showed it when
// the search began, and the register's charts of the other kind.
struct MatchSearch {
    chart::ChartRecord query;
    QString queryChart; // which chart it is, and which version of it, as the report names it
    compare::CandidateSet candidates;
    QString registerName;
};

// "Поиск совпадений": the candidates, best first, and for the one selected its
// comparison with the chart searched for: both charts drawn one above the other and,
// below them, tooth by tooth in a table, each tooth's outcome in colour and as a symbol. The settings above the list (mismatches allowed, the age margin,
// whether the excluded are shown, the age filter) rank the list again as they change.
// Enter opens the selected candidate's chart in the main window; "Печать отчёта…"
// (Ctrl+P) shows the report of the comparison in a preview. Not modal.
class MatchWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The preview of a report keeps its printer set-up in `printSetup`, the form's, so
    // that one set-up serves the run.
    explicit MatchWindow(PageSource *printSetup, QWidget *parent = nullptr);
    ~MatchWindow() override;

    // A new search: its candidates ranked with the settings shown, the first selected.
    void setSearch(MatchSearch search);
    const MatchSearch &search() const { return m_search; }

    compare::CompareSettings settings() const;
    void setSettings(const compare::CompareSettings &settings);

    QTableView *candidateTable() const;
    QTableView *toothTable() const;
    const SideBySideView *sideBySide() const { return m_sideBySide; }
    const CandidateListModel *candidateList() const { return m_candidates; }
    const ToothComparisonModel *toothComparison() const { return m_teeth; }

    // The row of the candidate selected, when one is.
    std::optional<int> selectedRow() const;
    // The report of the comparison with the selected candidate; none without one.
    QList<printout::PreparedPage> reportPages() const;

    void openSelected();
    void printReport();

signals:
    // The latest version of the candidate's chart, to be opened in the main window.
    void chartChosen(qint64 chartId);

private:
    void rank();
    void showSelected();
    void updateStatus();

    std::unique_ptr<Ui::MatchWindow> m_ui;
    QPointer<PageSource> m_printSetup;
    MatchSearch m_search;
    compare::Query m_query;
    compare::FeatureWeights m_weights;
    CandidateListModel *m_candidates;
    ToothComparisonModel *m_teeth;
    SideBySideView *m_sideBySide;
};
