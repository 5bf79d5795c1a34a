#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include <optional>

#include "chartfile.h"
#include "chartmodel.h"
#include "chartregister.h"
#include "markcommands.h"

class QComboBox;
class QLineEdit;
class AboutBox;
class AutoSizeLabel;
class ChartPage;
class FocusButton;
class MatchWindow;
class RegisterSession;
class RegisterWindow;
class ReportLabel;

namespace Ui {
class ChartWindow;
}

// The main window: the chart of 32 teeth, the marking commands and the age field.
// The cell labels on the window are the chart; nothing else holds its state.
class ChartWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The page must exist already: creating the window binds the page's cells too.
    explicit ChartWindow(ChartPage *page, QWidget *parent = nullptr);
    ~ChartWindow() override;

    void setAboutBox(AboutBox *aboutBox) { m_aboutBox = aboutBox; }

    // The tooth the marking commands act on: the one whose button last took the focus.
    int currentTooth() const { return m_currentTooth; }
    const chart::CellTable<AutoSizeLabel> &toothCells() const { return m_toothCells; }
    const chart::CellTable<ReportLabel> &printCells() const { return m_printCells; }
    QLineEdit *ageField() const;
    QComboBox *expertBox() const;

    // Toggles the command's code in its row of the current tooth and recomputes the age.
    // A mark on a tooth of which nothing was known makes it known.
    void runMarkCommand(const chart::MarkCommand &command);
    // "Нет сведений": the current tooth becomes one of which nothing is known, its marks
    // taken off and its cells hatched, or, when it was one, a tooth like any other again.
    void toggleUnknownTooth();
    const chart::UnknownTeeth &unknownTeeth() const { return m_unknownTeeth; }

    // The case details of the chart shown: those it was opened with, kept as they were
    // and saved with it; none at start and after "Новая карта".
    const chart::CaseDetails &caseDetails() const { return m_details; }
    void setCaseDetails(const chart::CaseDetails &details);

    // The chart as the window shows it, and showing a chart read from a file: its cells,
    // age text and expert exactly, the first tooth selected as at start.
    chart::ChartRecord currentChart() const;
    void showChart(const chart::ChartRecord &record);
    // True when opening another chart would lose what the person entered since the
    // chart was last saved or opened (or since the start): a mark, the expert, an age
    // typed by hand.
    bool hasUnsavedEntries() const;
    // The chart as it was last saved or opened (or as the window started): what the
    // entries not saved are entries on.
    const chart::ChartRecord &keptChart() const { return m_keptChart; }

    // The chart file the window shows, opened or saved last; empty when none is (at
    // start, and after "Новая карта").
    QString chartFileName() const { return m_chartFileName; }

    // "Новая карта", "Открыть карту…", "Сохранить карту" and "Сохранить карту как…": the
    // question and the file dialogs, then the file; a failure is shown and changes
    // nothing on the screen. Saving writes to the open chart file without a dialog, and
    // asks for a name only when there is none.
    void newChart();
    void openChart();
    void saveChart();
    void saveChartAs();
    // Opens this file without asking; false, after the message, when it was not opened.
    bool openChartFile(const QString &fileName);

    // The register ("Картотека"): its window, opened on first use with the register the
    // settings name; a chart of it opened in this window, its latest version to work on
    // or any version to view (nothing can be changed or saved over it); "Сохранить в
    // картотеку", a chart filed as a new one (the case details asked for when it has no
    // case number); "Сведения о деле…". Ctrl+S saves a register chart as its next
    // version. A failure is shown and leaves the chart on the screen as it was.
    void showRegister();
    bool openRegisterChart(qint64 chartId, int version, bool forViewing);
    bool saveToRegister();
    void editCaseDetails();
    // The register window, once made.
    RegisterWindow *registerWindow() const { return m_registerWindow; }

    // "Поиск совпадений…": the chart as shown compared with every chart of the other kind
    // in the register, in the search window (made on first use, a new search each time).
    // Its kind is the case details' (a chart without them counts as post-mortem). False,
    // after the message, when the register or its charts could not be read.
    bool findMatches();
    MatchWindow *matchWindow() const { return m_matchWindow; }

    // The chart of the register this window shows, and which version of it.
    struct RegisterChart {
        qint64 id = 0;
        chartregister::VersionInfo version; // opened, or saved last
        bool forViewing = false;            // a version opened from the history

        friend bool operator==(const RegisterChart &, const RegisterChart &) = default;
    };
    const std::optional<RegisterChart> &registerChart() const { return m_registerChart; }

    // Gives back a chart kept aside by a run that did not end normally: `kept` as its
    // chart file or its register version had it, and on it `shown`, the entries not
    // saved. The caption names that file or register chart and marks the changes; nothing
    // is written anywhere until the person saves.
    void restoreChart(const chart::ChartRecord &shown, const chart::ChartRecord &kept, const QString &fileName,
                      const std::optional<RegisterChart> &registerChart);

    void exitProgram();
    void showAbout();
    // Fills the page from the chart, the age field and the expert box and shows its
    // preview; returns when the preview has closed.
    void openPrintPreview();

signals:
    void closed();
    // The chart shown, or the one it is kept as, may have changed: a mark, a text typed,
    // a save, another chart shown.
    void shownChartChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectToothButtons();
    void connectMarkCommands();
    void connectActions();
    void setUpChart();
    void loadExpertNames();
    void selectTooth(int tooth);
    void updateAgeEstimate();
    QString cellText(int tooth, int row) const;
    bool writeChartFile(const QString &fileName);
    // The chart now shown is the one kept in this file (none: a chart of no file), or in
    // the register.
    void keepShownChart(const QString &fileName, const std::optional<RegisterChart> &registerChart = std::nullopt);
    bool viewingOnly() const { return m_registerChart && m_registerChart->forViewing; }
    // Made and opened on first use; false, after the message, when it cannot be opened.
    bool openRegister();
    // Shows the chart's version (0: the latest) without asking about what it replaces.
    bool loadRegisterChart(qint64 chartId, int version, bool forViewing);
    bool saveRegisterVersion();
    bool saveAsNewRegisterChart(const chart::CaseDetails &details);
    void showRegisterSaveFailure(const QString &message);
    void refreshRegisterWindow();
    void updateCaption();
    void updateUnsavedMark();
    void setToothUnknown(int tooth, bool unknown);

    std::unique_ptr<Ui::ChartWindow> m_ui;
    ChartPage *m_page;
    AboutBox *m_aboutBox = nullptr;
    std::array<FocusButton *, chart::ToothCount> m_toothButtons{};
    chart::CellTable<AutoSizeLabel> m_toothCells{};
    chart::CellTable<ReportLabel> m_printCells{};
    int m_currentTooth = 0;
    chart::UnknownTeeth m_unknownTeeth;
    // The hatching over an unknown tooth's cells, made the first time it is needed.
    std::array<QWidget *, chart::ToothCount> m_unknownMarks{};
    chart::CaseDetails m_details;
    chart::ChartRecord m_startChart; // as the window starts: empty, "0", the first expert
    chart::ChartRecord m_keptChart;
    QString m_chartFileName;
    QString m_designCaption;
    std::unique_ptr<RegisterSession> m_register;
    RegisterWindow *m_registerWindow = nullptr;
    MatchWindow *m_matchWindow = nullptr;
    std::optional<RegisterChart> m_registerChart;
};
