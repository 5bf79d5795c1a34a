#include "messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>


namespace {
// Every box of the program: modal over the whole program, its text selectable and copied.
void prepareBox(QMessageBox &box)
{
    // A message can be pasted into a note about the problem: selected with the mouse, or
    // copied whole with Ctrl+C. On Windows the box itself copies caption, text and
    // buttons, as Windows' own boxes do; elsewhere the text is copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
#ifndef Q_OS_WIN
    auto *copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(box.text()); });
#endif
    // No other window takes input while it is open, as with the boxes of the system.
    box.setWindowModality(Qt::ApplicationModal);
}

QMessageBox::StandardButton execBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault,
                                    QMessageBox::StandardButton onEscape)
{
    QMessageBox box(icon, applicationTitle(), text, buttons, parent ? parent : QApplication::activeWindow());
    box.setDefaultButton(byDefault);
    if (onEscape != QMessageBox::NoButton)
        box.setEscapeButton(onEscape);
    prepareBox(box);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

bool showMessageBox(QWidget *parent, MessageBoxKind kind, const QString &text)
{
    const bool question = kind == MessageBoxKind::Question || kind == MessageBoxKind::Offer;
    const QString shown = question ? text : messageBoxText(text);
    if (const auto &hook = MessageBoxHook::get())
        return hook(kind, applicationTitle(), shown);

    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton byDefault = QMessageBox::Ok;
    QMessageBox::StandardButton onEscape = QMessageBox::NoButton;
    switch (kind) {
    case MessageBoxKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageBoxKind::Warning:
        break;
    case MessageBoxKind::WarningOrBack:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageBoxKind::Question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        byDefault = QMessageBox::No;
        onEscape = QMessageBox::No;
        break;
    case MessageBoxKind::Offer:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        byDefault = QMessageBox::Yes;
        onEscape = QMessageBox::No;
        break;
    }
    const QMessageBox::StandardButton answer = execBox(parent, icon, shown, buttons, byDefault, onEscape);
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

SaveAnswer askToSaveChanges(QWidget *parent, const QString &text)
{
    if (const auto &hook = SaveQuestionHook::get())
        return hook(applicationTitle(), text);
    switch (execBox(parent, QMessageBox::Question, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QMessageBox::Save, QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

int askChoice(QWidget *parent, const QString &text, const QStringList &answers)
{
    if (const auto &hook = ChoiceQuestionHook::get())
        return hook(applicationTitle(), text, answers);
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The roles only order the buttons as the platform orders such answers; which one
        // was pressed is read from the button itself.
        const QMessageBox::ButtonRole role = i == answers.size() - 1 ? QMessageBox::RejectRole
                                             : i == 0                ? QMessageBox::AcceptRole
                                                                     : QMessageBox::ActionRole;
        buttons.append(box.addButton(answers[i], role));
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
        box.setEscapeButton(buttons.last());
    }
    prepareBox(box);
    box.exec();
    const qsizetype given = buttons.indexOf(box.clickedButton());
    // Closed some other way than by a button: the way back.
    return int(given >= 0 ? given : answers.size() - 1);
}

void showErrorBox(const QString &message)
{
    showMessageBox(nullptr, MessageBoxKind::Error, message);
}

bool askQuestion(QWidget *parent, const QString &text)
{
    return showMessageBox(parent, MessageBoxKind::Question, text);
}
