#include "chartwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include "ageestimate.h"
#include "aboutbox.h"
#include "errorbox.h"
#include "windowdesign.h"
#include "chartpage.h"
#include "settingsstore.h"
#include "focusbutton.h"
#include "autosizelabel.h"
#include "reportlabel.h"
#include "glyphbutton.h"
#include "ui_chartwindow.h"

TFormTooth::TFormTooth(ChartPage *report, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::FormTooth>())
    , m_report(report)
{
    applyFormFont(this);
    ui->setupUi(this);
    applyFormDesign(this);
    CurrentTooth = 0;

    for (FocusButton *button : findChildren<FocusButton *>()) {
        connect(button, &FocusButton::focusReceived, this, [this, button] { BitBtn1Click(button); });
        connect(button, &FocusButton::clicked, this, [this, button] { BitBtn1Click(button); });
    }
    for (const chart::MarkCommand &command : chart::markCommands()) {
        if (auto *item = findChild<QAction *>(QLatin1StringView(command.action)))
            connect(item, &QAction::triggered, this, [this, &command] { runMarkCommand(command); });
        if (auto *button = findChild<GlyphButton *>(QLatin1StringView(command.button)))
            connect(button, &GlyphButton::clicked, this, [this, &command] { runMarkCommand(command); });
    }
    connect(ui->FileExitItem, &QAction::triggered, this, &TFormTooth::FileExit);
    connect(ui->AboutItem, &QAction::triggered, this, &TFormTooth::About);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TFormTooth::About);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TFormTooth::ToolButton3Click);

    // A failure while the window is being set up is shown, and the window still opens.
    try {
        FormCreate();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

TFormTooth::~TFormTooth() = default;

QLineEdit *TFormTooth::LabelAge() const
{
    return ui->LabelAge;
}

QComboBox *TFormTooth::ComboBox1() const
{
    return ui->ComboBox1;
}

void TFormTooth::FormCreate()
{
    ToothCells.fill(nullptr);
    PrintCells.fill(nullptr);
    chart::bindCells(this, QLatin1StringView("AutoSizeLabel"), ToothCells);
    if (m_report)
        chart::bindCells(m_report, QLatin1StringView("ReportLabel"), PrintCells);
    for (AutoSizeLabel *cell : ToothCells)
        if (cell)
            cell->setCaption(QString());
    LoadExpertNames();
}

void TFormTooth::LoadExpertNames()
{
    if (const std::optional<QStringList> names = settings::readExpertNames()) {
        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(*names);
    }
    ui->ComboBox1->setCurrentIndex(0);
    // A name longer than the box shows its beginning, not its end.
    ui->ComboBox1->lineEdit()->setCursorPosition(0);
}

void TFormTooth::BitBtn1Click(QObject *sender)
{
    CurrentTooth = static_cast<FocusButton *>(sender)->tag();
}

QString TFormTooth::cellText(int tooth, int row) const
{
    const AutoSizeLabel *cell = ToothCells[chart::cellIndex(tooth, row)];
    return cell ? cell->caption() : QString();
}

void TFormTooth::runMarkCommand(const chart::MarkCommand &command)
{
    if (CurrentTooth >= 0 && CurrentTooth < chart::ToothCount) {
        if (AutoSizeLabel *cell = ToothCells[chart::cellIndex(CurrentTooth, command.row)])
            cell->setCaption(chart::toggledMark(cell->caption(), command.code));
    }
    CalcAge();
}

void TFormTooth::CalcAge()
{
    const double age = chart::estimateAge([this](int tooth, int row) { return cellText(tooth, row); });
    ui->LabelAge->setText(chart::formatGeneral(age, QLocale().decimalPoint()));
}

void TFormTooth::FileExit()
{
    close();
}

void TFormTooth::About()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TFormTooth::ToolButton3Click()
{
    // One page is prepared at a time: a press that comes meanwhile changes nothing.
    if (!m_report || m_report->isPreparing())
        return;
    const QString title = settings::readReportTitle();
    if (!title.isEmpty())
        m_report->titleLabel()->setCaption(title);
    for (int i = 0; i < chart::CellCount; ++i)
        if (PrintCells[i])
            PrintCells[i]->setCaption(ToothCells[i] ? ToothCells[i]->caption() : QString());
    m_report->ageLabel()->setCaption(ui->LabelAge->text());
    m_report->expertLabel()->setCaption(ui->ComboBox1->currentText());
    m_report->showPreview();
}

void TFormTooth::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program without a question.
    event->accept();
    emit closed();
}
