#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QMainWindow>

#include <optional>

#include "chartfile.h"
#include "chartmodel.h"
#include "chartregister.h"
#include "chartstep.h"
#include "markcommands.h"
#include "printing.h"
#include "userchoices.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QUndoStack;
class AboutBox;
class AutoSizeLabel;
class ChartPage;
class FocusButton;
class HelpWindow;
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
    // A mark on a tooth of which nothing was known makes it known. When the age it
    // replaces was typed by hand, the status bar says so: Ctrl+Z gives it back.
    void runMarkCommand(const chart::MarkCommand &command);
    // "Нет сведений": the current tooth becomes one of which nothing is known, its marks
    // taken off and its cells hatched, or, when it was one, a tooth like any other again.
    void toggleUnknownTooth();
    const chart::UnknownTeeth &unknownTeeth() const { return m_unknownTeeth; }

    // "Отменить" (Ctrl+Z) and "Повторить" (Ctrl+Y, Ctrl+Shift+Z): every mark, "нет
    // сведений", typed run in the age field and change of the expert is a step. Opening a
    // chart and "Новая карта" start the history anew; saving keeps it, marked clean.
    void undo();
    void redo();
    QUndoStack *undoStack() const { return m_undoStack; }
    // How long the status bar shows what was done, and a replaced typed age, in ms.
    static constexpr int DoneMessageMs = 6000;
    static constexpr int WarningMessageMs = 15000;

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

    // From now on the user's choices are kept in this store, and the window starts from
    // what it holds: the printer set-up of the page, the folders the dialogs of charts and
    // pages start in, the recent charts. Without one, as tests make the window, nothing is
    // kept from one window to the next.
    void keepUserChoices(const settings::UserChoicesStore &store);
    // "Последние карты": the charts opened or saved last, the most recent first, as the
    // submenu lists them; choosing one opens it as "Открыть карту…" does (after the
    // question when there are changes not saved). A file no longer there is named in a
    // message and taken off the list.
    QStringList recentCharts() const;
    void openRecentChart(const QString &fileName);

    // "Справка": the guide, in its window (made on first use).
    void showHelp();
    HelpWindow *helpWindow() const { return m_helpWindow; }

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
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectToothButtons();
    void connectMarkCommands();
    void connectActions();
    void connectFieldKeys();
    void setUpChart();
    void loadExpertNames();
    void selectTooth(int tooth);
    // The tooth button beside this one on the screen in the arrow key's direction; none
    // at the edge of the chart.
    FocusButton *toothBeside(const FocusButton *from, int key) const;
    // Whether the age shown was typed by hand: neither the estimate of the marks shown
    // nor the text the window starts with.
    bool ageTypedByHand() const;
    // The change just made, recorded as a step from the chart the last step left.
    void recordStep(chart::ChartStep::Kind kind, const QString &text);
    void recordTyping(chart::ChartStep::Kind kind);
    // Puts a step's chart on the screen (not its case details) without recording it.
    void showEntries(const chart::ChartRecord &entries);
    bool isUndoKey(const QKeyEvent *key) const;
    void updateAgeEstimate();
    QString cellText(int tooth, int row) const;
    // Writes the chart shown to the file and keeps it as the open chart; `replacing`: in
    // the place of the file there, otherwise only as a new file, asking first when the
    // name turns out taken. A copy of a register chart (keep false) leaves the window's
    // chart as it is. False, after the message or "Нет", when nothing was written.
    bool writeChartFile(const QString &fileName, bool replacing, bool keep = true);
    // Ctrl+S over the open chart file: asks first when someone else has changed the file
    // since it was opened or saved here.
    bool saveOpenChartFile();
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
    // The choices as kept now; none without a store.
    settings::UserChoices keptChoices() const;
    // Reads the choices anew, changes them and keeps them when that changed anything; a
    // failure is said once a run, as the next one would fail alike.
    void changeChoices(const std::function<void(settings::UserChoices &)> &change);
    void rememberChartFile(const QString &fileName);
    void keepPageChoices();
    void updateRecentMenu();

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
    // What the open chart file held when it was opened or saved here.
    files::FileStamp m_chartFileStamp;
    QString m_designCaption;
    std::unique_ptr<RegisterSession> m_register;
    RegisterWindow *m_registerWindow = nullptr;
    MatchWindow *m_matchWindow = nullptr;
    std::optional<RegisterChart> m_registerChart;
    QUndoStack *m_undoStack = nullptr;
    // The chart as the last step left it: what the next step changes it from.
    chart::ChartRecord m_entries;
    // Set while the program itself changes the fields, so that only a person's typing
    // is recorded as typing.
    bool m_showingEntries = false;
    // Typed changes of one run merge into one step; leaving the field, choosing from the
    // expert list and any other step end the run.
    int m_typingRun = 0;
    QLabel *m_toothStatus = nullptr;
    std::optional<settings::UserChoicesStore> m_choices;
    printout::PrinterSettings m_startPrinterSettings; // as the kept choices gave it
    bool m_choicesFailureShown = false;
    HelpWindow *m_helpWindow = nullptr;
};
