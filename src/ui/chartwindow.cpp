#include "chartwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrinterInfo>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QShortcut>
#include <QStyle>
#include <QUndoStack>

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
#include "helpwindow.h"
#include "markcontrols.h"
#include "matchwindow.h"
#include "printerchoice.h"
#include "registersession.h"
#include "registertext.h"
#include "registerwindow.h"
#include "reportlabel.h"
#include "settingsstore.h"
#include "textlimit.h"
#include "ui_chartwindow.h"
#include "windowdesign.h"

ChartWindow::ChartWindow(ChartPage *page, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::ChartWindow>())
    , m_page(page)
{
    applyWindowFont(this);
    m_ui->setupUi(this);
    // The tooth the keys act on, whatever has the focus; in place before the design
    // gives the window its size, with the status bar's height.
    m_toothStatus = new QLabel(statusBar());
    m_toothStatus->setObjectName(QStringLiteral("toothStatus"));
    statusBar()->addPermanentWidget(m_toothStatus);
    applyWindowDesign(this);

    connectToothButtons();
    connectMarkCommands();
    connectActions();
    updateRecentMenu();

    // A failure while the window is being set up is shown, and the window still opens.
    try {
        setUpChart();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    m_designCaption = windowTitle();
    m_startChart = currentChart();
    m_keptChart = m_startChart;
    m_entries = m_startChart;
    // Typing in the age field or the expert box can make changes, or take them back.
    connect(m_ui->ageField, &QLineEdit::textChanged, this, &ChartWindow::updateUnsavedMark);
    connect(m_ui->expertBox, &QComboBox::currentTextChanged, this, &ChartWindow::updateUnsavedMark);
    // The two fields hold what the chart file keeps and the page prints, one limit for all.
    m_ui->ageField->setMaxLength(files::MaxFieldLength);
    m_ui->expertBox->lineEdit()->setMaxLength(files::MaxFieldLength);
    // They are as wide as their usual texts; a longer one shows whole in the tool tip.
    m_ui->ageField->setToolTip(m_ui->ageField->text());
    m_ui->expertBox->setToolTip(m_ui->expertBox->currentText());
    connect(m_ui->ageField, &QLineEdit::textChanged, m_ui->ageField, &QWidget::setToolTip);
    connect(m_ui->expertBox, &QComboBox::currentTextChanged, m_ui->expertBox, &QWidget::setToolTip);
    connect(m_ui->ageField, &QLineEdit::textChanged, this, [this] { recordTyping(chart::ChartStep::Kind::TypedAge); });
    connect(m_ui->expertBox, &QComboBox::currentTextChanged, this,
            [this] { recordTyping(chart::ChartStep::Kind::Expert); });
    // A name chosen from the list is a step of its own, whatever is typed next.
    connect(m_ui->expertBox, &QComboBox::activated, this, [this] { ++m_typingRun; });
    // Ctrl+Z in the age field or the expert box is the window's, not the edit's own: the
    // typing is on the window's history too, and an edit's own history is gone once the
    // next mark sets the estimate, with the typed age it replaced.
    for (QObject *edit : {static_cast<QObject *>(m_ui->ageField), static_cast<QObject *>(m_ui->expertBox),
                          static_cast<QObject *>(m_ui->expertBox->lineEdit())})
        if (edit)
            edit->installEventFilter(this);
    selectTooth(m_currentTooth);
}

ChartWindow::~ChartWindow()
{
    // The history is emptied as it goes, and says so; nothing of the window is there to hear it.
    m_undoStack->disconnect();
}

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
        // The arrow keys go to the tooth beside it on the screen.
        button->installEventFilter(this);
    }
}

void ChartWindow::connectMarkCommands()
{
    // The menu items are made from the table of commands, and the speed buttons that the
    // form places take their captions and glyphs from it, so that a command is written
    // down once.
    const QList<QAction *> items = createMarkActions(this, m_ui->editMenu, m_ui->actionUnknownTooth);
    const QList<GlyphButton *> buttons = dressMarkButtons(this);
    const auto &commands = chart::markCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const chart::MarkCommand &command = commands[i];
        connect(items[qsizetype(i)], &QAction::triggered, this, [this, &command] { runMarkCommand(command); });
        if (GlyphButton *button = buttons[qsizetype(i)])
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
    connect(m_ui->actionHelp, &QAction::triggered, this, &ChartWindow::showHelp);
    m_ui->recentMenu->menuAction()->setObjectName(QStringLiteral("actionRecentCharts"));
    // The list is read as the menu opens: another copy of the program may have changed it.
    connect(m_ui->fileMenu, &QMenu::aboutToShow, this, &ChartWindow::updateRecentMenu);
    connect(m_ui->aboutToolButton, &QToolButton::clicked, this, &ChartWindow::showAbout);
    connect(m_ui->printToolButton, &QToolButton::clicked, this, &ChartWindow::openPrintPreview);
    // The tool-bar button takes no focus: from the keyboard, Ctrl+P or "Файл" → "Печать…".
    connect(m_ui->actionPrint, &QAction::triggered, this, &ChartWindow::openPrintPreview);
    connect(m_ui->actionUnknownTooth, &QAction::triggered, this, &ChartWindow::toggleUnknownTooth);
    connect(m_ui->actionCaseDetails, &QAction::triggered, this, &ChartWindow::editCaseDetails);
    connect(m_ui->actionRegister, &QAction::triggered, this, &ChartWindow::showRegister);
    connect(m_ui->actionSaveToRegister, &QAction::triggered, this, &ChartWindow::saveToRegister);
    connect(m_ui->actionFindMatches, &QAction::triggered, this, &ChartWindow::findMatches);

    m_undoStack = new QUndoStack(this);
    m_ui->actionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(m_ui->actionUndo, &QAction::triggered, this, &ChartWindow::undo);
    connect(m_ui->actionRedo, &QAction::triggered, this, &ChartWindow::redo);
    connect(m_undoStack, &QUndoStack::canUndoChanged, m_ui->actionUndo, &QAction::setEnabled);
    connect(m_undoStack, &QUndoStack::canRedoChanged, m_ui->actionRedo, &QAction::setEnabled);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &ChartWindow::updateUnsavedMark);

    connectFieldKeys();
}

void ChartWindow::connectFieldKeys()
{
    // The expert box stays out of the Tab order, which walks the teeth as designed, and
    // the age field comes after the 32 teeth in it; each has a key of its own. No "&" in
    // their captions: the style underlines a mnemonic's letter, and the captions are to
    // look as designed. The Cyrillic key is the caption's first letter on a Russian
    // layout; the Latin one works on any layout (Qt also tries the Latin letter of the
    // key pressed), so neither depends on the layout that happens to be active.
    const auto focusKey = [this](QWidget *field, QChar cyrillic, Qt::Key latin) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys({QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(cyrillic.unicode()))),
                           QKeySequence(QKeyCombination(Qt::AltModifier, latin))});
        // As a label's buddy takes it: the text selected, so that typing replaces it.
        connect(shortcut, &QShortcut::activated, field, [field] { field->setFocus(Qt::ShortcutFocusReason); });
        return shortcut;
    };
    focusKey(m_ui->expertBox, u'Э', Qt::Key_E)->setObjectName(QStringLiteral("expertKey"));
    focusKey(m_ui->ageField, u'В', Qt::Key_V)->setObjectName(QStringLiteral("ageKey"));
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
    if (m_currentTooth >= 0 && m_currentTooth < chart::ToothCount && m_toothButtons[m_currentTooth])
        m_toothButtons[m_currentTooth]->setSelected(false);
    m_currentTooth = tooth;
    if (tooth < 0 || tooth >= chart::ToothCount)
        return;
    // The ring stays on the tooth while the focus is in the age field or the expert box,
    // where the keys still mark it.
    if (FocusButton *button = m_toothButtons[tooth])
        button->setSelected(true);
    if (m_toothStatus)
        m_toothStatus->setText(QStringLiteral("Зуб %1").arg(chart::fdiNumber(tooth)));
}

FocusButton *ChartWindow::toothBeside(const FocusButton *from, int key) const
{
    const QRect here = from->geometry();
    FocusButton *nearest = nullptr;
    int nearestDistance = 0;
    for (FocusButton *button : m_toothButtons) {
        if (!button || button == from)
            continue;
        const QRect there = button->geometry();
        const bool sameRow = there.top() == here.top(), sameColumn = there.left() == here.left();
        int distance = 0;
        switch (key) {
        case Qt::Key_Left:
            distance = sameRow ? here.left() - there.left() : 0;
            break;
        case Qt::Key_Right:
            distance = sameRow ? there.left() - here.left() : 0;
            break;
        case Qt::Key_Up:
            distance = sameColumn ? here.top() - there.top() : 0;
            break;
        case Qt::Key_Down:
            distance = sameColumn ? there.top() - here.top() : 0;
            break;
        default:
            return nullptr;
        }
        if (distance > 0 && (!nearest || distance < nearestDistance)) {
            nearest = button;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool ChartWindow::isUndoKey(const QKeyEvent *key) const
{
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    const QKeySequence pressed(key->keyCombination());
    return m_ui->actionUndo->shortcuts().contains(pressed) || m_ui->actionRedo->shortcuts().contains(pressed);
}

bool ChartWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<FocusButton *>(watched);
    if (button && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
                           || key->key() == Qt::Key_Down;
        if (arrow && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // At the edge of the chart the key does nothing, rather than go along the tab order.
            if (FocusButton *beside = toothBeside(button, key->key()))
                beside->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    const bool edit = watched == m_ui->ageField || watched == m_ui->expertBox || watched == m_ui->expertBox->lineEdit();
    if (edit) {
        if (event->type() == QEvent::ShortcutOverride && isUndoKey(static_cast<QKeyEvent *>(event))) {
            // Not taken by the edit: the window's "Отменить" and "Повторить" get the key.
            event->ignore();
            return true;
        }
        // With nothing to undo the window's items are off and the key would reach the
        // edit, whose own history holds nothing the window's does not.
        if (event->type() == QEvent::KeyPress && isUndoKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::FocusOut)
            ++m_typingRun;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool ChartWindow::event(QEvent *event)
{
    // The status bar says what the program did; the menus' status tips (the design's
    // one, on "Выход", in English) never showed and do not wipe its messages.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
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
    const bool typedAge = ageTypedByHand();
    const QString ageBefore = m_ui->ageField->text();
    QString text = QStringLiteral("отметка «%1»").arg(command.code);
    {
        const QScopedValueRollback showing(m_showingEntries, true);
        if (m_currentTooth >= 0 && m_currentTooth < chart::ToothCount) {
            // A mark says something is known of the tooth.
            setToothUnknown(m_currentTooth, false);
            if (AutoSizeLabel *cell = m_toothCells[chart::cellIndex(m_currentTooth, command.row)]) {
                if (cell->caption() == command.code)
                    text = QStringLiteral("снятие отметки «%1» с зуба %2").arg(command.code).arg(chart::fdiNumber(m_currentTooth));
                else
                    text = QStringLiteral("отметка «%1» на зубе %2").arg(command.code).arg(chart::fdiNumber(m_currentTooth));
                cell->setCaption(chart::toggledMark(cell->caption(), command.code));
            }
        }
        updateAgeEstimate();
    }
    recordStep(chart::ChartStep::Kind::Mark, text);
    if (typedAge && m_ui->ageField->text() != ageBefore)
        statusBar()->showMessage(QStringLiteral("Возраст, введённый вручную, заменён оценкой; Ctrl+Z вернёт его"),
                                 WarningMessageMs);
    updateUnsavedMark();
}

bool ChartWindow::ageTypedByHand() const
{
    const QString age = m_ui->ageField->text();
    if (age == m_startChart.age)
        return false;
    const double estimate = chart::estimateAge([this](int tooth, int row) { return cellText(tooth, row); });
    return age != chart::formatGeneral(estimate, QLocale().decimalPoint());
}

void ChartWindow::recordStep(chart::ChartStep::Kind kind, const QString &text)
{
    chart::ChartRecord after = currentChart();
    m_entries.details = after.details; // no step changes the case details
    if (after == m_entries)
        return;
    const bool typing = kind == chart::ChartStep::Kind::TypedAge || kind == chart::ChartStep::Kind::Expert;
    if (!typing)
        ++m_typingRun;
    chart::ChartRecord before = std::exchange(m_entries, after);
    m_undoStack->push(new chart::ChartStep(kind, text, std::move(before), std::move(after),
                                           [this](const chart::ChartRecord &entries) { showEntries(entries); },
                                           m_typingRun));
    if (!typing)
        ++m_typingRun;
}

void ChartWindow::recordTyping(chart::ChartStep::Kind kind)
{
    if (m_showingEntries)
        return;
    recordStep(kind, kind == chart::ChartStep::Kind::TypedAge
                         ? QStringLiteral("ввод возраста «%1»").arg(m_ui->ageField->text())
                         : QStringLiteral("эксперт «%1»").arg(m_ui->expertBox->currentText()));
}

void ChartWindow::showEntries(const chart::ChartRecord &entries)
{
    const QScopedValueRollback showing(m_showingEntries, true);
    for (int i = 0; i < chart::CellCount; ++i)
        if (m_toothCells[i] && m_toothCells[i]->caption() != entries.cells[i])
            m_toothCells[i]->setCaption(entries.cells[i]);
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (m_unknownTeeth.test(tooth) != entries.unknownTeeth.test(tooth))
            setToothUnknown(tooth, entries.unknownTeeth.test(tooth));
    // Only what differs is set: the first redo, right after the change, leaves the
    // cursor where the typing left it.
    if (m_ui->ageField->text() != entries.age)
        m_ui->ageField->setText(entries.age);
    if (m_ui->expertBox->currentText() != entries.expert) {
        m_ui->expertBox->setEditText(entries.expert);
        m_ui->expertBox->lineEdit()->setCursorPosition(0);
    }
    m_entries = entries;
    m_entries.details = m_details;
    updateUnsavedMark();
}

void ChartWindow::undo()
{
    if (!m_undoStack->canUndo())
        return;
    const QString text = m_undoStack->undoText();
    ++m_typingRun;
    m_undoStack->undo();
    ++m_typingRun;
    statusBar()->showMessage(QStringLiteral("Отменено: %1").arg(text), DoneMessageMs);
}

void ChartWindow::redo()
{
    if (!m_undoStack->canRedo())
        return;
    const QString text = m_undoStack->redoText();
    ++m_typingRun;
    m_undoStack->redo();
    ++m_typingRun;
    statusBar()->showMessage(QStringLiteral("Повторено: %1").arg(text), DoneMessageMs);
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
    const bool typedAge = ageTypedByHand();
    const QString ageBefore = m_ui->ageField->text();
    const bool unknown = !m_unknownTeeth.test(m_currentTooth);
    {
        const QScopedValueRollback showing(m_showingEntries, true);
        if (unknown)
            for (int row = 0; row < chart::RowCount; ++row)
                if (AutoSizeLabel *cell = m_toothCells[chart::cellIndex(m_currentTooth, row)])
                    cell->setCaption(QString());
        setToothUnknown(m_currentTooth, unknown);
        updateAgeEstimate();
    }
    const int fdi = chart::fdiNumber(m_currentTooth);
    recordStep(chart::ChartStep::Kind::UnknownTooth, unknown
                                                         ? QStringLiteral("«нет сведений» о зубе %1").arg(fdi)
                                                         : QStringLiteral("снятие «нет сведений» с зуба %1").arg(fdi));
    if (typedAge && m_ui->ageField->text() != ageBefore)
        statusBar()->showMessage(QStringLiteral("Возраст, введённый вручную, заменён оценкой; Ctrl+Z вернёт его"),
                                 WarningMessageMs);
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
    const QScopedValueRollback showing(m_showingEntries, true);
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
    // Another chart: what was done to the one before is not undone in this one.
    m_entries = currentChart();
    ++m_typingRun;
    m_undoStack->clear();
}

bool ChartWindow::hasUnsavedEntries() const
{
    return chart::losesEntries(currentChart(), m_keptChart, QLocale().decimalPoint());
}

void ChartWindow::newChart()
{
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::NewChart))
        return;
    {
        const QScopedValueRollback showing(m_showingEntries, true);
        m_ui->expertBox->setCurrentIndex(0);
    }
    showChart(m_startChart);
    keepShownChart({});
}

void ChartWindow::openChart()
{
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::OpenedChart))
        return;
    const QString fileName = chooseChartToOpen(this, m_chartFileName, keptChoices().chartFolder);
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
    m_chartFileStamp = result.stamp;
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
        saveOpenChartFile();
}

void ChartWindow::saveChartAs()
{
    const SaveName name = chooseChartToSave(this, m_chartFileName, keptChoices().chartFolder);
    if (name.fileName.isEmpty())
        return;
    // A copy of a register chart: the window goes on with the register's chart, whose
    // changes the register still has to be given, e.g. while its server is away.
    if (writeChartFile(name.fileName, name.replacing, !m_registerChart) && m_registerChart)
        statusBar()->showMessage(
            QStringLiteral("Копия карты сохранена в файл %1").arg(files::quotedFileName(name.fileName)), DoneMessageMs);
}

bool ChartWindow::saveOpenChartFile()
{
    // Read as opening reads it, so that what is compared is what opening it would show.
    const files::ReadResult onDisk = files::readBoundedFile(m_chartFileName, chart::ChartFileMaxSize);
    if (!onDisk.ok() && onDisk.error != files::ReadResult::Error::TooLarge) {
        // Deleted or moved away since: made again, as a document program does, for the
        // chart on the screen is then the only copy; but only where nothing has the name
        // by the time it is written. (A link whose file is gone is written through, as
        // "Сохранить как…" writes it.)
        if (!QFileInfo::exists(m_chartFileName))
            return writeChartFile(m_chartFileName, QFileInfo(m_chartFileName).isSymLink());
        // Unread, it could be someone's newer chart: nothing is written over it.
        showErrorBox(QStringLiteral("Карта не сохранена в файл %1: его не удалось прочитать, чтобы проверить, не "
                                    "сохранил ли его кто-то другой (%2). Ничего не записано.")
                         .arg(files::quotedFileName(m_chartFileName), onDisk.reason));
        return false;
    }
    // A file over the limit was written by no copy of this program.
    if ((!onDisk.ok() || !files::stampOf(onDisk).sameContent(m_chartFileStamp))
        && !askToReplaceChangedChart(this, m_chartFileName, onDisk.modified))
        return false;
    return writeChartFile(m_chartFileName, true);
}

bool ChartWindow::writeChartFile(const QString &fileName, bool replacing, bool keep)
{
    for (;;) {
        const chart::ChartWriteResult result =
            chart::writeChartFile(fileName, currentChart(), QDateTime::currentDateTimeUtc(), !replacing);
        if (result.nameTaken) {
            // Someone made the file after the person was told the name was free.
            if (!askToReplace(this, fileName))
                return false;
            replacing = true;
            continue;
        }
        if (!result.ok()) {
            showErrorBox(result.message);
            return false;
        }
        if (keep) {
            m_chartFileStamp = result.written;
            keepShownChart(fileName);
            statusBar()->showMessage(
                QStringLiteral("Карта сохранена в файл %1").arg(files::quotedFileName(m_chartFileName)), DoneMessageMs);
        }
        return true;
    }
}

void ChartWindow::keepShownChart(const QString &fileName, const std::optional<RegisterChart> &registerChart)
{
    // What the window shows of it is what a later question compares with.
    m_keptChart = currentChart();
    // The full path: a later dialog starts in its folder wherever the program was started.
    m_chartFileName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (fileName.isEmpty())
        m_chartFileStamp = {};
    m_registerChart = registerChart;
    if (!m_chartFileName.isEmpty())
        rememberChartFile(m_chartFileName);
    // A version opened for viewing takes no marks and no typing.
    const bool viewing = viewingOnly();
    m_ui->ageField->setReadOnly(viewing);
    m_ui->expertBox->setEnabled(!viewing);
    // Saved or just opened: the history stays, and this is where it is clean.
    m_undoStack->setClean();
    updateCaption();
    updateUnsavedMark();
}

void ChartWindow::keepUserChoices(const settings::UserChoicesStore &store)
{
    m_choices = store;
    if (m_page) {
        const settings::UserChoices kept = store.read();
        // The printers are asked for only when one was kept: a user who never set one up
        // starts as the program always has.
        m_page->setPrinterSettings(printerchoice::keptPrinterSettings(
            kept, kept.printerName.isEmpty() ? QStringList() : QPrinterInfo::availablePrinterNames()));
        m_startPrinterSettings = m_page->printerSettings();
        m_page->setPageFolder(kept.pageFolder);
        connect(m_page, &Report::choicesChanged, this, &ChartWindow::keepPageChoices, Qt::UniqueConnection);
    }
    updateRecentMenu();
}

settings::UserChoices ChartWindow::keptChoices() const
{
    return m_choices ? m_choices->read() : settings::UserChoices();
}

void ChartWindow::changeChoices(const std::function<void(settings::UserChoices &)> &change)
{
    if (!m_choices)
        return;
    const settings::UserChoices before = m_choices->read();
    settings::UserChoices choices = before;
    change(choices);
    if (choices == before)
        return;
    const QString error = m_choices->write(choices);
    if (!error.isEmpty() && !m_choicesFailureShown) {
        m_choicesFailureShown = true;
        showMessageBox(this, MessageBoxKind::Warning, error);
    }
}

void ChartWindow::rememberChartFile(const QString &fileName)
{
    changeChoices([&fileName](settings::UserChoices &choices) {
        choices.recentCharts = settings::withRecentChart(choices.recentCharts, fileName);
        choices.chartFolder = QFileInfo(fileName).absolutePath();
    });
    updateRecentMenu();
}

void ChartWindow::keepPageChoices()
{
    if (!m_page)
        return;
    // Only a set-up accepted in this run replaces the one kept: a kept printer not
    // installed now stays kept for when it is back, and another copy's later choice stays.
    const bool setUp = m_page->printerSettings() != m_startPrinterSettings;
    changeChoices([this, setUp](settings::UserChoices &choices) {
        if (setUp)
            printerchoice::keepPrinterSettings(choices, m_page->printerSettings());
        choices.pageFolder = m_page->pageFolder();
    });
}

QStringList ChartWindow::recentCharts() const
{
    QStringList files;
    for (const QAction *item : m_ui->recentMenu->actions())
        files.append(item->data().toString());
    return files;
}

void ChartWindow::updateRecentMenu()
{
    QMenu *menu = m_ui->recentMenu;
    menu->clear();
    const QStringList recent = keptChoices().recentCharts;
    for (int i = 0; i < recent.size(); ++i) {
        // The full path, as two charts of one name in two folders are two cases; a long
        // one loses its middle, and the tool tip has it whole.
        const QString path = QDir::toNativeSeparators(recent.at(i));
        QString shown = menu->fontMetrics().elidedText(path, Qt::ElideMiddle, 480);
        shown.replace(u'&', QLatin1String("&&"));
        QAction *item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setData(recent.at(i));
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, file = recent.at(i)] { openRecentChart(file); });
    }
    menu->setToolTipsVisible(true);
    menu->menuAction()->setEnabled(!recent.isEmpty());
}

void ChartWindow::openRecentChart(const QString &fileName)
{
    // A chart moved or removed since is not asked about first: there is nothing to open.
    if (!QFileInfo::exists(fileName)) {
        changeChoices([&fileName](settings::UserChoices &choices) {
            choices.recentCharts = settings::withoutRecentChart(choices.recentCharts, fileName);
        });
        updateRecentMenu();
        showErrorBox(QStringLiteral("Файл карты %1 не найден; он убран из списка последних карт.")
                         .arg(files::quotedFileName(QDir::toNativeSeparators(fileName))));
        return;
    }
    if (hasUnsavedEntries() && !askToDropUnsavedEntries(this, ChartReplacement::OpenedChart))
        return;
    openChartFile(fileName);
}

void ChartWindow::showHelp()
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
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
    // The chart file is compared with what the run that died had opened or saved of it:
    // while it still holds that, a later save writes over it as that run's would have;
    // when someone changed it since, the save asks first, as for a change made while the
    // window is open (and one deleted since is made again).
    m_chartFileStamp = {};
    if (!fileName.isEmpty() && !registerChart) {
        const chart::ChartFileResult onDisk = chart::readChartFile(fileName);
        if (onDisk.ok()) {
            showChart(onDisk.record);
            if (currentChart() == kept)
                m_chartFileStamp = onDisk.stamp;
        }
    }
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
        statusBar()->showMessage(QStringLiteral("Карта «%1» сохранена в картотеку, версия %2")
                                     .arg(registertext::caseTitle(m_details.kind, m_details.caseNumber))
                                     .arg(saved.saved.version),
                                 DoneMessageMs);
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
    statusBar()->showMessage(QStringLiteral("Карта «%1» заведена в картотеку")
                                 .arg(registertext::caseTitle(m_details.kind, m_details.caseNumber)),
                             DoneMessageMs);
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
            if (inRegister ? saveRegisterVersion() : saveOpenChartFile())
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
