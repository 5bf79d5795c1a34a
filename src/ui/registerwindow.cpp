#include "registerwindow.h"

#include <vector>

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include "casetext.h"
#include "chartlistmodel.h"
#include "historydialog.h"
#include "messagebox.h"
#include "registersession.h"
#include "registertext.h"
#include "ui_registerwindow.h"

using chartregister::ChartSummary;

RegisterWindow::RegisterWindow(RegisterSession &session, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::RegisterWindow>())
    , m_session(session)
    , m_list(new ChartListModel(this))
    , m_filter(new ChartFilterModel(this))
{
    m_ui->setupUi(this);

    m_filter->setSourceModel(m_list);
    m_ui->chartTable->setModel(m_filter);
    m_ui->chartTable->verticalHeader()->hide();
    m_ui->chartTable->horizontalHeader()->setSectionResizeMode(ChartListModel::PersonColumn, QHeaderView::Stretch);
    // The columns are sized to the texts of the first hundred charts of the table (the
    // newest when it opens), not of the thousand Qt looks at by default: the kind, the
    // dates and the version are as wide in every chart, and the case numbers and the
    // experts of a hundred charts are as wide as of a thousand but for a rare one. A
    // thousand took some 50 ms of the window's opening.
    m_ui->chartTable->horizontalHeader()->setResizeContentsPrecision(100);
    m_ui->chartTable->sortByColumn(ChartListModel::SavedColumn, Qt::DescendingOrder);

    m_ui->kindFilterBox->addItem(QStringLiteral("все карты"));
    m_ui->kindFilterBox->addItem(chart::kindName(chart::ChartKind::PostMortem));
    m_ui->kindFilterBox->addItem(chart::kindName(chart::ChartKind::AnteMortem));
    m_ui->expertFilterBox->addItem(QStringLiteral("все эксперты"));

    for (QLineEdit *edit : {m_ui->searchEdit, m_ui->dateFromEdit, m_ui->dateToEdit})
        connect(edit, &QLineEdit::textChanged, this, &RegisterWindow::applyFilters);
    for (QComboBox *box : {m_ui->expertFilterBox, m_ui->kindFilterBox})
        connect(box, &QComboBox::currentIndexChanged, this, &RegisterWindow::applyFilters);
    // Enter in a filter field opens the chart selected, as in the table.
    for (QLineEdit *edit : {m_ui->searchEdit, m_ui->dateFromEdit, m_ui->dateToEdit})
        connect(edit, &QLineEdit::returnPressed, this, &RegisterWindow::openSelected);
    connect(m_ui->chartTable, &QTableView::activated, this, &RegisterWindow::openSelected);
    connect(m_ui->openButton, &QPushButton::clicked, this, &RegisterWindow::openSelected);
    connect(m_ui->historyButton, &QPushButton::clicked, this, &RegisterWindow::showHistory);
    connect(m_ui->refreshButton, &QPushButton::clicked, this, &RegisterWindow::reload);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, &RegisterWindow::reload);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Down from the search field goes to the table, where the arrows choose the chart.
    auto *down = new QShortcut(QKeySequence(Qt::Key_Down), m_ui->searchEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, m_ui->chartTable, [this] { m_ui->chartTable->setFocus(Qt::OtherFocusReason); });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &RegisterWindow::updateStatus);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &RegisterWindow::updateStatus);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &RegisterWindow::updateStatus);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &RegisterWindow::updateStatus);
    m_ui->searchEdit->setFocus(Qt::OtherFocusReason);
}

RegisterWindow::~RegisterWindow() = default;

QTableView *RegisterWindow::chartTable() const
{
    return m_ui->chartTable;
}

bool RegisterWindow::reload()
{
    const std::optional<ChartSummary> selected = selectedChart();
    const chartregister::ListResult listed = m_session.chartRegister().listCharts();
    if (!listed.ok()) {
        showMessageBox(this, MessageBoxKind::Error, listed.message);
        return false;
    }
    m_list->setCharts(listed.charts);
    // The kind, the numbers and the dates whole; the person's name takes what is left.
    m_ui->chartTable->resizeColumnsToContents();
    fillExpertFilter();
    applyFilters();
    if (selected)
        selectChart(selected->id);
    if (!m_ui->chartTable->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_ui->chartTable->selectRow(0);
    updateStatus();
    return true;
}

void RegisterWindow::fillExpertFilter()
{
    // The experts of the charts listed, so that the filter offers only names that find
    // something; the one chosen stays chosen while a chart of theirs is in the list.
    const QString chosen = m_ui->expertFilterBox->currentIndex() > 0 ? m_ui->expertFilterBox->currentText() : QString();
    const chartregister::ChartList &charts = m_list->charts();
    std::vector<bool> named(size_t(charts.names().size()));
    for (qsizetype row = 0; row < charts.size(); ++row)
        named[charts.expertIndex(row)] = true;
    QStringList experts;
    for (qsizetype i = 0; i < charts.names().size(); ++i)
        if (named[size_t(i)] && !charts.names()[i].isEmpty())
            experts.append(charts.names()[i]);
    experts.sort(Qt::CaseInsensitive);
    const QSignalBlocker blocker(m_ui->expertFilterBox);
    while (m_ui->expertFilterBox->count() > 1)
        m_ui->expertFilterBox->removeItem(1);
    m_ui->expertFilterBox->addItems(experts);
    m_ui->expertFilterBox->setCurrentIndex(chosen.isEmpty() ? 0 : std::max(0, int(experts.indexOf(chosen)) + 1));
}

QDate RegisterWindow::filterDate(QLineEdit *edit)
{
    const std::optional<QDate> date = chart::parseDateText(edit->text());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, date ? QPalette().color(QPalette::Text) : QColor(176, 0, 0));
    edit->setPalette(palette);
    edit->setToolTip(date ? QString() : QStringLiteral("Дата пишется так: 17.12.2026"));
    return date.value_or(QDate());
}

void RegisterWindow::applyFilters()
{
    m_filter->setText(m_ui->searchEdit->text());
    m_filter->setDateRange(filterDate(m_ui->dateFromEdit), filterDate(m_ui->dateToEdit));
    m_filter->setExpert(m_ui->expertFilterBox->currentIndex() > 0 ? m_ui->expertFilterBox->currentText() : QString());
    switch (m_ui->kindFilterBox->currentIndex()) {
    case 1:
        m_filter->setKind(chart::ChartKind::PostMortem);
        break;
    case 2:
        m_filter->setKind(chart::ChartKind::AnteMortem);
        break;
    default:
        m_filter->setKind(std::nullopt);
        break;
    }
    // What is typed narrows the list; the first chart left is the one Enter opens.
    if (!m_ui->chartTable->selectionModel()->hasSelection() && m_filter->rowCount() > 0)
        m_ui->chartTable->selectRow(0);
    updateStatus();
}

void RegisterWindow::updateStatus()
{
    const int all = m_list->rowCount();
    const int shown = m_filter->rowCount();
    QString text = QStringLiteral("Картотека %1. Карт: %2").arg(m_session.description()).arg(all);
    if (shown != all)
        text += QStringLiteral(", показано: %1").arg(shown);
    statusBar()->showMessage(text);
    const bool any = selectedChart().has_value();
    m_ui->openButton->setEnabled(any);
    m_ui->historyButton->setEnabled(any);
}

std::optional<ChartSummary> RegisterWindow::selectedChart() const
{
    const QModelIndexList rows = m_ui->chartTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const QModelIndex source = m_filter->mapToSource(rows.first());
    if (!source.isValid())
        return std::nullopt;
    return m_list->chartAt(source.row());
}

void RegisterWindow::selectChart(qint64 chartId)
{
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex index = m_filter->index(row, 0);
        if (index.data(ChartListModel::ChartIdRole).toLongLong() == chartId) {
            m_ui->chartTable->selectRow(row);
            return;
        }
    }
}

void RegisterWindow::openSelected()
{
    if (const std::optional<ChartSummary> chart = selectedChart())
        emit chartChosen(chart->id);
}

void RegisterWindow::showHistory()
{
    const std::optional<ChartSummary> chart = selectedChart();
    if (!chart)
        return;
    const chartregister::HistoryResult history = m_session.chartRegister().history(chart->id);
    if (!history.ok()) {
        showMessageBox(this, MessageBoxKind::Error, history.message);
        return;
    }
    if (const std::optional<int> version =
            chooseVersion(this, registertext::caseTitle(chart->kind, chart->caseNumber), history.versions))
        emit versionChosen(chart->id, *version);
}
