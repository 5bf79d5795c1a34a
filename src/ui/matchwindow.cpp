#include "matchwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

#include "casetext.h"
#include "comparetext.h"
#include "comparisonreport.h"
#include "matchmodels.h"
#include "messagebox.h"
#include "pagesource.h"
#include "registertext.h"
#include "report.h"
#include "reportpreview.h"
#include "sidebyside.h"
#include "ui_matchwindow.h"

MatchWindow::MatchWindow(PageSource *printSetup, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MatchWindow>())
    , m_printSetup(printSetup)
    , m_candidates(new CandidateListModel(this))
    , m_teeth(new ToothComparisonModel(this))
    , m_sideBySide(new SideBySideView)
{
    m_ui->setupUi(this);
    // As tall as the two charts want, but never larger than the screen it opens on (a
    // laptop's 768 lines).
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableGeometry().size() * 0.95));
    // Between the list and the table: the two charts are what is looked at first, the
    // table tells why.
    m_ui->splitter->insertWidget(1, m_sideBySide);
    m_ui->splitter->setStretchFactor(0, 2);
    m_ui->splitter->setStretchFactor(1, 3);
    m_ui->splitter->setStretchFactor(2, 2);
    m_ui->candidateTable->setModel(m_candidates);
    m_ui->candidateTable->verticalHeader()->hide();
    m_ui->candidateTable->horizontalHeader()->setSectionResizeMode(CandidateListModel::PersonColumn,
                                                                   QHeaderView::Stretch);
    m_ui->toothTable->setModel(m_teeth);
    m_ui->toothTable->verticalHeader()->hide();
    m_ui->toothTable->horizontalHeader()->setSectionResizeMode(ToothComparisonModel::ReasonColumn,
                                                               QHeaderView::Stretch);
    m_ui->aidLabel->setText(comparetext::aidSentence());

    connect(m_ui->mismatchSpin, &QSpinBox::valueChanged, this, &MatchWindow::rank);
    connect(m_ui->marginSpin, &QSpinBox::valueChanged, this, &MatchWindow::rank);
    connect(m_ui->excludedCheck, &QCheckBox::toggled, this, &MatchWindow::rank);
    connect(m_ui->ageFilterCheck, &QCheckBox::toggled, this, &MatchWindow::rank);
    connect(m_ui->candidateTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MatchWindow::showSelected);
    connect(m_ui->candidateTable, &QTableView::activated, this, &MatchWindow::openSelected);
    connect(m_ui->openButton, &QPushButton::clicked, this, &MatchWindow::openSelected);
    connect(m_ui->printButton, &QPushButton::clicked, this, &MatchWindow::printReport);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &MatchWindow::printReport);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    m_ui->candidateTable->setFocus(Qt::OtherFocusReason);
}

MatchWindow::~MatchWindow() = default;

QTableView *MatchWindow::candidateTable() const
{
    return m_ui->candidateTable;
}

QTableView *MatchWindow::toothTable() const
{
    return m_ui->toothTable;
}

void MatchWindow::setSearch(MatchSearch search)
{
    // The list points into the candidates: it lets go of them before they are replaced.
    m_candidates->setRanking(nullptr, {});
    m_teeth->clear();
    m_search = std::move(search);
    m_query = compare::queryOf(m_search.query);
    // The register's own population weighs what agrees.
    m_weights = compare::FeatureWeights::fromCandidates(m_search.candidates);
    const chart::ChartKind other = comparetext::otherKind(m_query.kind);
    QString text = QStringLiteral("%1: %2. Сравнивается со всеми %3 картотеки %4 (карт: %5).")
                       .arg(chart::kindName(m_query.kind), m_search.queryChart, comparetext::kindPlural(other),
                            m_search.registerName)
                       .arg(m_search.candidates.size());
    // The estimate belongs to the remains, whichever chart is searched for; from an
    // ante-mortem chart every candidate has its own.
    if (m_query.kind == chart::ChartKind::PostMortem)
        text += u'\n' + comparetext::estimateText(compare::estimateFromMarks(m_search.query));
    else
        text += QStringLiteral("\nВозраст останков оценивается по отметкам каждой посмертной карты; разброс этой "
                               "оценки для метода не известен, допуск задаётся настройкой.");
    m_ui->queryLabel->setText(text);
    setWindowTitle(QStringLiteral("Поиск совпадений: %1 — ЗУБНАЯ ФОРМУЛА").arg(m_search.queryChart));
    rank();
}

compare::CompareSettings MatchWindow::settings() const
{
    compare::CompareSettings settings;
    settings.allowedMismatches = m_ui->mismatchSpin->value();
    settings.ageMarginYears = m_ui->marginSpin->value();
    settings.listExcluded = m_ui->excludedCheck->isChecked();
    settings.hideAgeMismatches = m_ui->ageFilterCheck->isChecked();
    return settings;
}

void MatchWindow::setSettings(const compare::CompareSettings &settings)
{
    // Set all first, ranked once.
    {
        const QSignalBlocker a(m_ui->mismatchSpin), b(m_ui->marginSpin), c(m_ui->excludedCheck),
            d(m_ui->ageFilterCheck);
        m_ui->mismatchSpin->setValue(settings.allowedMismatches);
        m_ui->marginSpin->setValue(int(settings.ageMarginYears));
        m_ui->excludedCheck->setChecked(settings.listExcluded);
        m_ui->ageFilterCheck->setChecked(settings.hideAgeMismatches);
    }
    rank();
}

void MatchWindow::rank()
{
    // The candidate selected stays selected while the list still has it.
    std::optional<qint64> selected;
    if (const std::optional<int> row = selectedRow())
        selected = m_search.candidates.info(m_candidates->ranking()[std::size_t(*row)].candidate).chartId;
    m_candidates->setRanking(&m_search.candidates,
                             compare::rankCandidates(m_query, m_search.candidates, m_weights, settings()));
    m_ui->candidateTable->resizeColumnsToContents();
    int row = 0;
    if (selected)
        for (int i = 0; i < m_candidates->rowCount(); ++i)
            if (m_candidates->index(i, 0).data(CandidateListModel::ChartIdRole).toLongLong() == *selected)
                row = i;
    if (m_candidates->rowCount() > 0)
        m_ui->candidateTable->selectRow(row);
    showSelected();
    updateStatus();
}

std::optional<int> MatchWindow::selectedRow() const
{
    const QModelIndex current = m_ui->candidateTable->currentIndex();
    if (!current.isValid() || current.row() >= int(m_candidates->ranking().size()))
        return std::nullopt;
    return current.row();
}

void MatchWindow::showSelected()
{
    const std::optional<int> row = selectedRow();
    if (!row) {
        m_teeth->clear();
        m_sideBySide->clear();
        return;
    }
    const compare::RankedCandidate &ranked = m_candidates->ranking()[std::size_t(*row)];
    m_teeth->setComparison(
        compare::compareWith(m_query, m_search.candidates, ranked.candidate, m_weights, settings().ageMarginYears));
    m_sideBySide->setComparison(m_teeth->comparison());
    m_ui->toothTable->resizeColumnsToContents();
}

void MatchWindow::updateStatus()
{
    int excluded = 0;
    for (const compare::RankedCandidate &ranked : m_candidates->ranking())
        excluded += ranked.excluded ? 1 : 0;
    const int listed = m_candidates->rowCount() - excluded;
    QString status = QStringLiteral("Кандидатов: %1 из %2").arg(listed).arg(m_search.candidates.size());
    if (excluded > 0)
        status += QStringLiteral("; исключённых показано: %1").arg(excluded);
    m_ui->statusBar->showMessage(status + u'.');
    const bool any = selectedRow().has_value();
    m_ui->openButton->setEnabled(any);
    m_ui->printButton->setEnabled(any);
}

void MatchWindow::openSelected()
{
    if (const std::optional<int> row = selectedRow())
        emit chartChosen(m_search.candidates.info(m_candidates->ranking()[std::size_t(*row)].candidate).chartId);
}

QList<printout::PreparedPage> MatchWindow::reportPages() const
{
    const std::optional<int> row = selectedRow();
    if (!row || !m_teeth->hasComparison())
        return {};
    const compare::RankedCandidate &ranked = m_candidates->ranking()[std::size_t(*row)];
    const compare::CandidateInfo &info = m_search.candidates.info(ranked.candidate);
    comparisonreport::ReportData data;
    data.queryKind = m_query.kind;
    data.queryChart = m_search.queryChart;
    data.candidateChart = QStringLiteral("%1, версия %2")
                              .arg(registertext::caseTitle(m_search.candidates.kind(), info.caseNumber))
                              .arg(info.version);
    data.personName = m_query.kind == chart::ChartKind::AnteMortem ? chart::personName(m_search.query.details)
                                                                    : info.personName;
    data.comparison = m_teeth->comparison();
    int listed = 0;
    for (const compare::RankedCandidate &each : m_candidates->ranking())
        listed += each.excluded ? 0 : 1;
    data.place = ranked.excluded ? 0 : *row + 1;
    data.listed = listed;
    data.compared = m_search.candidates.size();
    data.settings = settings();
    data.registerName = m_search.registerName;
    data.madeAt = QDateTime::currentDateTime();
    return comparisonreport::reportPages(data);
}

void MatchWindow::printReport()
{
    const QList<printout::PreparedPage> pages = reportPages();
    if (pages.isEmpty()) {
        showMessageBox(this, MessageBoxKind::Warning,
                       QStringLiteral("Выберите в списке кандидата, чьё сравнение напечатать."));
        return;
    }
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    // Owned here and deleted on the way out, as the form's preview is.
    auto preview = std::make_unique<ReportPreview>(m_printSetup.data());
    preview->setWindowTitle(QStringLiteral("Сравнение зубных формул"));
    preview->showFilled();
    preview->setPages(pages);
    QEventLoop loop;
    connect(preview.get(), &ReportPreview::closed, &loop, &QEventLoop::quit);
    if (const auto &hook = Report::PreviewHook::get())
        hook(preview.get());
    if (preview->isVisible())
        loop.exec();
    preview.reset();
    if (previouslyActive && previouslyActive->isVisible()) {
        previouslyActive->activateWindow();
        previouslyActive->raise();
    }
}
