#include "chartwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStyle>

#include "aboutbox.h"
#include "ageestimate.h"
#include "autosizelabel.h"
#include "candidateload.h"
#include "casedetailsdialog.h"
#include "chartfiledialogs.h"
#include "chartpage.h"
#include "comparetext.h"
#include "messagebox.h"
#include "filestore.h"
#include "focusbutton.h"
#include "glyphbutton.h"
#include "matchwindow.h"
#include "registersession.h"
#include "registertext.h"
#include "registerwindow.h"
#include "reportlabel.h"
#include "settingsstore.h"
#include "ui_chartwindow.h"
#include "windowdesign.h"

ChartWindow::ChartWindow(ChartPage *page, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::ChartWindow>())
    , m_page(page)
{
    applyWindowFont(this);
    m_ui->setupUi(this);
    applyWindowDesign(this);

    connectToothButtons();
    connectMarkCommands();
    connectActions();

    // A failure while the window is being set up is shown, and the window still opens.
    try {
        setUpChart();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    m_designCaption = windowTitle();
    m_startChart = currentChart();
    m_keptChart = m_startChart;
    // Typing in the age field or the expert box can make changes, or take them back.
    connect(m_ui->ageField, &QLineEdit::textChanged, this, &ChartWindow::updateUnsavedMark);
    connect(m_ui->expertBox, &QComboBox::currentTextChanged, this, &ChartWindow::updateUnsavedMark);
}

ChartWindow::~ChartWindow() = default;

QLineEdit *ChartWindow::ageField() const
{
    return m_ui->ageField;
}

QComboBox *ChartWindow::expertBox() const
{
    return m_ui->expertBox;
}

void ChartWindow::connectToothButtons()
{
    // A tooth is selected however its button gets the focus: a click, Tab, or the
    // window's first activation.
    for (FocusButton *button : findChildren<FocusButton *>()) {
        if (button->tag() >= 0 && button->tag() < chart::ToothCount)
            m_toothButtons[button->tag()] = button;
        connect(button, &FocusButton::focusReceived, this, [this, button] { selectTooth(button->tag()); });
        connect(button, &FocusButton::clicked, this, [this, button] { selectTooth(button->tag()); });
    }
}

void ChartWindow::connectMarkCommands()
{
    for (const chart::MarkCommand &command : chart::markCommands()) {
        if (auto *item = findChild<QAction *>(QLatin1StringView(command.action)))
            connect(item, &QAction::triggered, this, [this, &command] { runMarkCommand(command); });
        if (auto *button = findChild<GlyphButton *>(QLatin1StringView(command.button)))
            connect(button, &GlyphButton::clicked, this, [this, &command] { runMarkCommand(command); });
    }
}

void ChartWindow::connectActions()
{
    connect(m_ui->actionNewChart, &QAction::triggered, this, &ChartWindow::newChart);
    connect(m_ui->actionOpenChart, &QAction::triggered, this, &ChartWindow::openChart);
    connect(m_ui->actionSaveChart, &QAction::triggered, this, &ChartWindow::saveChart);
    connect(m_ui->actionSaveChartAs, &QAction::triggered, this, &ChartWindow::saveChartAs);
    connect(m_ui->actionExit, &QAction::triggered, this, &ChartWindow::exitProgram);
    connect(m_ui->actionAbout, &QAction::triggered, this, &ChartWindow::showAbout);
    connect(m_ui->aboutToolButton, &QToolButton::clicked, this, &ChartWindow::showAbout);
    connect(m_ui->printToolButton, &QToolButton::clicked, this, &ChartWindow::openPrintPreview);
    // The tool-bar button takes no focus: from the keyboard, Ctrl+P or "Файл" → "Печать…".
    connect(m_ui->actionPrint, &QAction::triggered, this, &ChartWindow::openPrintPreview);
    connect(m_ui->actionUnknownTooth, &QAction::triggered, this, &ChartWindow::toggleUnknownTooth);
    connect(m_ui->actionCaseDetails, &QAction::triggered, this, &ChartWindow::editCaseDetails);
    connect(m_ui->actionRegister, &QAction::triggered, this, &ChartWindow::showRegister);
    connect(m_ui->actionSaveToRegister, &QAction::triggered, this, &ChartWindow::saveToRegister);
    connect(m_ui->actionFindMatches, &QAction::triggered, this, &ChartWindow::findMatches);
}

void ChartWindow::setUpChart()
{
    // The cells are the labels of exactly these classes (not of one derived from them)
    // that carry a tooth's tag; their design caption names their row.
    m_toothCells.fill(nullptr);
    m_printCells.fill(nullptr);
    chart::bindCells(this, m_toothCells);
    if (m_page)
        chart::bindCells(m_page, m_printCells);
    for (AutoSizeLabel *cell : m_toothCells)
        if (cell)
            cell->setCaption(QString());
    loadExpertNames();
}

namespace {
void fitDropDownToEntries(QComboBox *box)
{
    // The box keeps its size; its list opens as wide as the longest name, whole.
    QAbstractItemView *view = box->view();
    int width = view->sizeHintForColumn(0) + 2 * view->frameWidth();
    if (box->count() > box->maxVisibleItems())
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(width);
}
} // namespace

void ChartWindow::loadExpertNames()
{
    if (const std::optional<QStringList> names = settings::readExpertNames()) {
        m_ui->expertBox->clear();
        m_ui->expertBox->addItems(*names);
    }
    m_ui->expertBox->setCurrentIndex(0);
    fitDropDownToEntries(m_ui->expertBox);
    // A name longer than the box shows its beginning, not its end.
    m_ui->expertBox->lineEdit()->setCursorPosition(0);
}

void ChartWindow::selectTooth(int tooth)
{
    m_currentTooth = tooth;
}

QString ChartWindow::cellText(int tooth, int row) const
{
    const AutoSizeLabel *cell = m_toothCells[chart::cellIndex(tooth, row)];
    return cell ? cell->caption() : QString();
}

void ChartWindow::runMarkCommand(const chart::MarkCommand &command)
{
    if (viewingOnly())
        return;
    if (m_currentTooth >= 0 && m_currentTooth < chart::ToothCount) {
        // A mark says something is known of the tooth.
        setToothUnknown(m_currentTooth, false);
        if (AutoSizeLabel *cell = m_toothCells[chart::cellIndex(m_currentTooth, command.row)])
            cell->setCaption(chart::toggledMark(cell->caption(), command.code));
    }
    updateAgeEstimate();
    updateUnsavedMark();
}

namespace {

// The hatching over the three cells of a tooth of which nothing is known: diagonal lines
// in a frame, in the cells' colour. It is no code, so nothing in a cell could be taken for
// it, and it lets the mouse through to what lies under it.
class UnknownToothMark : public QWidget
{
public:
    UnknownToothMark(QWidget *parent, const QColor &colour)
        : QWidget(parent)
        , m_colour(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int Spacing = 6; // pixels along an edge
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 1));
        const int w = width(), h = height();
        for (int x = -h; x < w; x += Spacing)
            painter.drawLine(QPointF(x, h), QPointF(x + h, 0));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_colour;
};

// The box hatched over the tooth's cells: a little past them on every side, clear of the
// neighbouring teeth (40 px apart) and of the tooth's button.
QRect unknownMarkBox(const std::array<AutoSizeLabel *, chart::RowCount> &cells)
{
    constexpr int LeftOfCell = 8, Width = 28, AboveAndBelow = 2, CellHeight = 27;
    QRect cellsBox;
    for (const AutoSizeLabel *cell : cells)
        cellsBox |= QRect(cell->pos(), QSize(1, CellHeight));
    return QRect(cellsBox.left() - LeftOfCell, cellsBox.top() - AboveAndBelow, Width,
                 cellsBox.height() + 2 * AboveAndBelow);
}

} // namespace

void ChartWindow::toggleUnknownTooth()
{
    if (viewingOnly())
        return;
    if (m_currentTooth < 0 || m_currentTooth >= chart::ToothCount)
        return;
    const bool unknown = !m_unknownTeeth.test(m_currentTooth);
    if (unknown)
        for (int row = 0; row < chart::RowCount; ++row)
            if (AutoSizeLabel *cell = m_toothCells[chart::cellIndex(m_currentTooth, row)])
                cell->setCaption(QString());
    setToothUnknown(m_currentTooth, unknown);
    updateAgeEstimate();
    updateUnsavedMark();
}

void ChartWindow::setToothUnknown(int tooth, bool unknown)
{
    m_unknownTeeth.set(tooth, unknown);
    std::array<AutoSizeLabel *, chart::RowCount> cells{};
    for (int row = 0; row < chart::RowCount; ++row) {
        cells[row] = m_toothCells[chart::cellIndex(tooth, row)];
        if (!cells[row])
            return; // a window without the tooth's cells has nothing to hatch
    }
    QWidget *&mark = m_unknownMarks[tooth];
    if (!mark && unknown) {
        mark = new UnknownToothMark(cells[0]->parentWidget(), cells[0]->palette().color(QPalette::WindowText));
        mark->setObjectName(QStringLiteral("unknownTooth%1").arg(chart::fdiNumber(tooth)));
        mark->setGeometry(unknownMarkBox(cells));
    }
    if (mark) {
        mark->raise();
        mark->setVisible(unknown);
    }
    if (FocusButton *button = m_toothButtons[tooth])
        button->setAccessibleDescription(unknown ? QStringLiteral("нет сведений") : QString());
}

void ChartWindow::setCaseDetails(const chart::CaseDetails &details)
{
    m_details = details;
    updateUnsavedMark();
}

void ChartWindow::updateAgeEstimate()
{
    const double age = chart::estimateAge([this](int tooth, int row) { return cellText(tooth, row); });
    m_ui->ageField->setText(chart::formatGeneral(age, QLocale().decimalPoint()));
}

chart::ChartRecord ChartWindow::currentChart() const
{
    chart::ChartRecord record;
    for (int i = 0; i < chart::CellCount; ++i)
        if (m_toothCells[i])
            record.cells[i] = m_toothCells[i]->caption();
    record.age = m_ui->ageField->text();
    record.expert = m_ui->expertBox->currentText();
    record.details = m_details;
    record.unknownTeeth = m_unknownTeeth;
    return record;
}

void ChartWindow::showChart(const chart::ChartRecord &record)
{
    for (int i = 0; i < chart::CellCount; ++i)
        if (m_toothCells[i])
            m_toothCells[i]->setCaption(record.cells[i]);
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        setToothUnknown(tooth, record.unknownTeeth.test(tooth));
    m_details = record.details;
    // The age as it was saved, typed by hand or not: it is not estimated again.
    m_ui->ageField->setText(record.age);
    // A long typed age shows its beginning, as typed, not its end.
    m_ui->ageField->setCursorPosition(0);
    m_ui->expertBox->setEditText(record.expert);
    m_ui->expertBox->lineEdit()->setCursorPosition(0);
    if (FocusButton *first = m_toothButtons[0])
        first->setFocus(Qt::OtherFocusReason);
    selectTooth(0);
}

bool ChartWindow::hasUnsavedEntries() const
{
    return chart::losesEntries(currentChart(), m_keptChart, QLocale().decimalPoint());
}

void ChartWindow::newChart()
{
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::NewChart))
        return;
    m_ui->expertBox->setCurrentIndex(0);
    showChart(m_startChart);
    keepShownChart({});
}

void ChartWindow::openChart()
{
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::OpenedChart))
        return;
    const QString fileName = chooseChartToOpen(this, m_chartFileName);
    if (!fileName.isEmpty())
        openChartFile(fileName);
}

bool ChartWindow::openChartFile(const QString &fileName)
{
    const chart::ChartFileResult result = chart::readChartFile(fileName);
    if (!result.ok()) {
        showErrorBox(chart::chartFileOpenMessage(fileName, result));
        return false;
    }
    showChart(result.record);
    keepShownChart(fileName);
    return true;
}

void ChartWindow::saveChart()
{
    if (m_registerChart)
        saveRegisterVersion();
    else if (m_chartFileName.isEmpty())
        saveChartAs();
    else
        writeChartFile(m_chartFileName);
}

void ChartWindow::saveChartAs()
{
    const QString fileName = chooseChartToSave(this, m_chartFileName);
    if (fileName.isEmpty())
        return;
    if (!m_registerChart) {
        writeChartFile(fileName);
        return;
    }
    // A copy of a register chart: the window goes on with the register's chart, whose
    // changes the register still has to be given, e.g. while its server is away.
    const QString error = chart::writeChartFile(fileName, currentChart(), QDateTime::currentDateTimeUtc());
    if (!error.isEmpty())
        showErrorBox(error);
}

bool ChartWindow::writeChartFile(const QString &fileName)
{
    const QString error = chart::writeChartFile(fileName, currentChart(), QDateTime::currentDateTimeUtc());
    if (!error.isEmpty()) {
        showErrorBox(error);
        return false;
    }
    keepShownChart(fileName);
    return true;
}

void ChartWindow::keepShownChart(const QString &fileName, const std::optional<RegisterChart> &registerChart)
{
    // What the window shows of it is what a later question compares with.
    m_keptChart = currentChart();
    // The full path: a later dialog starts in its folder wherever the program was started.
    m_chartFileName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    m_registerChart = registerChart;
    // A version opened for viewing takes no marks and no typing.
    const bool viewing = viewingOnly();
    m_ui->ageField->setReadOnly(viewing);
    m_ui->expertBox->setEnabled(!viewing);
    updateCaption();
    updateUnsavedMark();
}

void ChartWindow::updateCaption()
{
    if (m_registerChart) {
        // "Дело 12-345[*] — …"; the case number's own "[*]" doubled, as a file name's.
        QString title = registertext::caseTitle(m_details.kind, m_details.caseNumber);
        title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
        if (m_registerChart->forViewing)
            title += QStringLiteral(", версия %1 (только просмотр)").arg(m_registerChart->version.version);
        else
            title += QLatin1String("[*]");
        setWindowTitle(QStringLiteral("%1 — %2").arg(title, m_designCaption.trimmed()));
        return;
    }
    if (m_chartFileName.isEmpty()) {
        setWindowTitle(m_designCaption);
        return;
    }
    // "[*]" is where the desktop's mark of unsaved changes goes; one in the file's own
    // name is doubled so that it stays as it is.
    QString name = QFileInfo(m_chartFileName).fileName();
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, m_designCaption.trimmed()));
}

void ChartWindow::updateUnsavedMark()
{
    // A chart of no file shows the caption as it is; there is no mark to put in it, nor
    // in a version opened for viewing, which takes no changes.
    const bool kept = !m_chartFileName.isEmpty() || (m_registerChart && !m_registerChart->forViewing);
    setWindowModified(kept && hasUnsavedEntries());
    emit shownChartChanged();
}

void ChartWindow::restoreChart(const chart::ChartRecord &shown, const chart::ChartRecord &kept, const QString &fileName,
                               const std::optional<RegisterChart> &registerChart)
{
    showChart(kept);
    keepShownChart(fileName, registerChart);
    showChart(shown);
    updateUnsavedMark();
}

bool ChartWindow::openRegister()
{
    // Nothing of the register is made before it is first used: a program that never
    // uses it starts, works and ends as it always has.
    if (!m_register)
        m_register = std::make_unique<RegisterSession>();
    return m_register->open(this);
}

void ChartWindow::showRegister()
{
    if (!openRegister())
        return;
    if (!m_registerWindow) {
        m_registerWindow = new RegisterWindow(*m_register, this);
        connect(m_registerWindow, &RegisterWindow::chartChosen, this,
                [this](qint64 chartId) { openRegisterChart(chartId, 0, false); });
        connect(m_registerWindow, &RegisterWindow::versionChosen, this,
                [this](qint64 chartId, int version) { openRegisterChart(chartId, version, true); });
    }
    m_registerWindow->reload();
    m_registerWindow->show();
    m_registerWindow->raise();
    m_registerWindow->activateWindow();
}

void ChartWindow::refreshRegisterWindow()
{
    if (m_registerWindow && m_registerWindow->isVisible())
        m_registerWindow->reload();
}

bool ChartWindow::openRegisterChart(qint64 chartId, int version, bool forViewing)
{
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::OpenedChart))
        return false;
    return loadRegisterChart(chartId, version, forViewing);
}

bool ChartWindow::loadRegisterChart(qint64 chartId, int version, bool forViewing)
{
    if (!openRegister())
        return false;
    const chartregister::LoadResult loaded = m_register->chartRegister().loadChart(chartId, version);
    if (!loaded.ok()) {
        showMessageBox(this, MessageBoxKind::Error, loaded.message);
        return false;
    }
    showChart(loaded.record);
    keepShownChart({}, RegisterChart{chartId, loaded.version, forViewing});
    raise();
    activateWindow();
    return true;
}

void ChartWindow::showRegisterSaveFailure(const QString &message)
{
    showMessageBox(this, MessageBoxKind::Error,
                   message + QStringLiteral(" Всё, что на экране, осталось как было; карту можно сохранить в файл "
                                            "(«Сохранить карту как…», Ctrl+Shift+S)."));
}

bool ChartWindow::saveRegisterVersion()
{
    if (!m_registerChart)
        return false;
    if (m_registerChart->forViewing) {
        showMessageBox(this, MessageBoxKind::Warning,
                       QStringLiteral("Версия %1 карты «%2» открыта только для просмотра, и сохранить поверх неё "
                                      "нельзя. Чтобы работать с картой, откройте из картотеки её последнюю версию "
                                      "(Ctrl+K); эту можно сохранить как новую карту (Ctrl+Shift+K) или в файл "
                                      "(Ctrl+Shift+S).")
                           .arg(m_registerChart->version.version)
                           .arg(registertext::caseTitle(m_details.kind, m_details.caseNumber)));
        return false;
    }
    if (!openRegister())
        return false;
    const chartregister::SaveResult saved =
        m_register->chartRegister().saveVersion(m_registerChart->id, m_registerChart->version.version, currentChart());
    if (saved.ok()) {
        keepShownChart({}, RegisterChart{saved.chartId, saved.saved, false});
        refreshRegisterWindow();
        return true;
    }
    if (saved.error != chartregister::Error::LostUpdate) {
        showRegisterSaveFailure(saved.message);
        return false;
    }
    // Someone saved the chart after it was opened here: neither version is to be lost
    // unasked, so the person chooses.
    const QString title = registertext::caseTitle(m_details.kind, m_details.caseNumber);
    const QString question =
        QStringLiteral("Карта «%1» не сохранена: пока она была открыта здесь (версия %2), пользователь «%3» "
                       "сохранил %4 её версию %5.\n\n"
                       "«Открыть новую версию» — показать версию %5; изменения на экране пропадут.\n"
                       "«Сохранить как новую карту» — завести изменения на экране в картотеку новой картой, "
                       "под другим номером дела.\n"
                       "«Отмена» — оставить всё на экране как есть.")
            .arg(title)
            .arg(m_registerChart->version.version)
            .arg(saved.newer.savedBy, registertext::momentInSentence(saved.newer.savedAt))
            .arg(saved.newer.version);
    switch (askChoice(this, question,
                      {QStringLiteral("&Открыть новую версию"), QStringLiteral("&Сохранить как новую карту"),
                       QStringLiteral("Отмена")})) {
    case 0:
        // Asked already: what is on the screen gives way to the newer version.
        loadRegisterChart(m_registerChart->id, 0, false);
        return false;
    case 1:
        if (const std::optional<chart::CaseDetails> details = askCaseDetails(this, m_details, CaseDetailsUse::Register))
            return saveAsNewRegisterChart(*details);
        return false;
    default:
        return false;
    }
}

bool ChartWindow::saveAsNewRegisterChart(const chart::CaseDetails &details)
{
    if (!openRegister())
        return false;
    chart::ChartRecord record = currentChart();
    record.details = details;
    const chartregister::SaveResult saved = m_register->chartRegister().saveNewChart(record);
    if (!saved.ok()) {
        // The details typed stay with a chart of no register, as any other entry; a
        // register chart keeps the register's kind and case number until it is filed anew.
        if (!m_registerChart)
            setCaseDetails(details);
        showRegisterSaveFailure(saved.message);
        return false;
    }
    setCaseDetails(details);
    keepShownChart({}, RegisterChart{saved.chartId, saved.saved, false});
    refreshRegisterWindow();
    return true;
}

bool ChartWindow::saveToRegister()
{
    // A chart of the register, or a version of it, is filed anew under other details; so
    // is a chart without a case number, which the register files it under.
    chart::CaseDetails details = m_details;
    if (m_registerChart || details.caseNumber.trimmed().isEmpty()) {
        const std::optional<chart::CaseDetails> given = askCaseDetails(this, details, CaseDetailsUse::Register);
        if (!given)
            return false;
        details = *given;
    }
    return saveAsNewRegisterChart(details);
}

void ChartWindow::editCaseDetails()
{
    const CaseDetailsUse use = viewingOnly()     ? CaseDetailsUse::View
                               : m_registerChart ? CaseDetailsUse::Filed
                                                 : CaseDetailsUse::Edit;
    if (const std::optional<chart::CaseDetails> details = askCaseDetails(this, m_details, use)) {
        setCaseDetails(*details);
        updateCaption();
    }
}

bool ChartWindow::findMatches()
{
    if (!openRegister())
        return false;
    MatchSearch search;
    search.query = currentChart();
    // Which chart is searched for, as the report names it: a register chart by its case
    // and version, and whether what is shown still is that version.
    if (m_registerChart)
        search.queryChart = registertext::caseTitle(m_details.kind, m_details.caseNumber)
                            + QStringLiteral(", версия %1").arg(m_registerChart->version.version)
                            + (hasUnsavedEntries() ? QStringLiteral(" с изменениями, не сохранёнными в картотеку")
                                                   : QString());
    else if (!m_chartFileName.isEmpty())
        search.queryChart = QStringLiteral("карта из файла %1").arg(files::quotedFileName(m_chartFileName));
    else
        search.queryChart = QStringLiteral("карта, не сохранённая ни в картотеку, ни в файл");
    compare::CandidateLoad load =
        compare::loadCandidates(m_register->chartRegister(), comparetext::otherKind(m_details.kind));
    if (!load.ok()) {
        showMessageBox(this, MessageBoxKind::Error, load.message);
        return false;
    }
    search.candidates = std::move(load.candidates);
    search.registerName = m_register->description();
    if (!m_matchWindow) {
        m_matchWindow = new MatchWindow(m_page, this);
        connect(m_matchWindow, &MatchWindow::chartChosen, this,
                [this](qint64 chartId) { openRegisterChart(chartId, 0, false); });
    }
    m_matchWindow->setSearch(std::move(search));
    m_matchWindow->show();
    m_matchWindow->raise();
    m_matchWindow->activateWindow();
    return true;
}

void ChartWindow::exitProgram()
{
    close();
}

void ChartWindow::showAbout()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void ChartWindow::openPrintPreview()
{
    // One page is prepared at a time: a press that comes meanwhile changes nothing.
    if (!m_page || m_page->isPreparing())
        return;
    const QString title = settings::readReportTitle();
    if (!title.isEmpty())
        m_page->titleLabel()->setCaption(title);
    for (int i = 0; i < chart::CellCount; ++i)
        if (m_printCells[i])
            m_printCells[i]->setCaption(m_toothCells[i] ? m_toothCells[i]->caption() : QString());
    m_page->ageLabel()->setCaption(m_ui->ageField->text());
    m_page->expertLabel()->setCaption(m_ui->expertBox->currentText());
    QList<int> unknown;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (m_unknownTeeth.test(tooth))
            unknown.append(tooth);
    m_page->setUnknownTeeth(unknown);
    m_page->setCaseNumbers(m_details.appendixNumber, m_details.conclusionNumber);
    // A page of a register chart says which version of which case it shows.
    m_page->setFooterLine(m_registerChart ? registertext::footerLine(m_details.caseNumber, m_registerChart->version,
                                                                     hasUnsavedEntries())
                                          : QString());
    m_page->showPreview();
}

void ChartWindow::closeEvent(QCloseEvent *event)
{
    // A chart of no file ends with the program without a question, as it always has. A
    // chart kept in a file or in the register is the expert's document: its changes are
    // not dropped unasked.
    const bool inRegister = m_registerChart && !m_registerChart->forViewing;
    if ((!m_chartFileName.isEmpty() || inRegister) && hasUnsavedEntries()) {
        const QString question =
            inRegister ? QStringLiteral("В карте «%1» есть изменения, которые не сохранены в картотеку. Сохранить их?")
                             .arg(registertext::caseTitle(m_details.kind, m_details.caseNumber))
                       : QStringLiteral("В карте %1 есть изменения, которые не сохранены. Сохранить их?")
                             .arg(files::quotedFileName(QFileInfo(m_chartFileName).fileName()));
        switch (askToSaveChanges(this, question)) {
        case SaveAnswer::Save:
            if (inRegister ? saveRegisterVersion() : writeChartFile(m_chartFileName))
                break;
            [[fallthrough]]; // not saved: the window stays, with the message shown
        case SaveAnswer::Cancel:
            event->ignore();
            return;
        case SaveAnswer::Discard:
            break;
        }
    }
    event->accept();
    emit closed();
}
