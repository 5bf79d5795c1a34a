#pragma once

#include <memory>

#include <QMainWindow>

#include "chartmodel.h"
#include "markcommands.h"

class QComboBox;
class QLineEdit;
class AutoSizeLabel;
class ReportLabel;
class ChartPage;
class TAboutBox;

namespace Ui {
class FormTooth;
}

// The main window: the chart of 32 teeth, the marking commands and the age field.
// The cell labels on the window are the chart; nothing else holds its state.
class TFormTooth : public QMainWindow
{
    Q_OBJECT

public:
    // The report must exist already: creating the window binds the page's cells too.
    explicit TFormTooth(ChartPage *report, QWidget *parent = nullptr);
    ~TFormTooth() override;

    void setAboutBox(TAboutBox *aboutBox) { m_aboutBox = aboutBox; }

    int currentTooth() const { return CurrentTooth; }
    const chart::CellTable<AutoSizeLabel> &toothCells() const { return ToothCells; }
    const chart::CellTable<ReportLabel> &printCells() const { return PrintCells; }
    QLineEdit *LabelAge() const;
    QComboBox *ComboBox1() const;

    // Toggles the command's code in its row of the current tooth and recomputes the age.
    void runMarkCommand(const chart::MarkCommand &command);

    void FileExit();
    void About();
    void ToolButton3Click();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void BitBtn1Click(QObject *sender);
    void CalcAge();
    void LoadExpertNames();
    QString cellText(int tooth, int row) const;

    std::unique_ptr<Ui::FormTooth> ui;
    ChartPage *m_report;
    TAboutBox *m_aboutBox = nullptr;
    chart::CellTable<AutoSizeLabel> ToothCells{};
    chart::CellTable<ReportLabel> PrintCells{};
    int CurrentTooth = 0;
};
