#pragma once

#include <QString>
#include <QStringList>

#include "programtitle.h"
#include "testhook.h"

class QWidget;

// The boxes the program shows, every one modal and captioned with the program's title.
enum class MessageBoxKind {
    Error,        // the stop icon and OK
    Warning,      // the warning icon and OK
    WarningOrBack, // the warning icon, OK (the default) and a way back, "Отмена" or Esc
    Question,     // "Да" and "Нет"; "Нет" is the default and the answer to Esc
    Offer,        // "Да" and "Нет" to something that loses nothing: "Да" is the default, Esc "Нет"
};

// Shows the box over `parent` (the active window when there is none) and returns the
// answer: true for OK or "Да". A message (not a question) ends its sentence as
// messageBoxText() ends it. The text can be selected, and Ctrl+C copies it.
bool showMessageBox(QWidget *parent, MessageBoxKind kind, const QString &text);

// The standard error box, over the active window: a failure the program goes on after.
void showErrorBox(const QString &message);

// A Yes/No question; true for "Да".
bool askQuestion(QWidget *parent, const QString &text);

// Stands in for every box: receives its kind, caption and text (as the box would show
// them) and returns the answer.
using MessageBoxHook =
    TestHook<struct MessageBoxTag, bool(MessageBoxKind kind, const QString &caption, const QString &text)>;

// The answers to "save the changes before the window closes?".
enum class SaveAnswer { Save, Discard, Cancel };

// Asks it with the standard buttons Save (the default), Discard and Cancel (also Esc),
// named in the language of Qt's own buttons; captioned and copied as every box is.
SaveAnswer askToSaveChanges(QWidget *parent, const QString &text);

// Stands in for that question: receives its caption and text and returns the answer.
using SaveQuestionHook = TestHook<struct SaveQuestionTag, SaveAnswer(const QString &caption, const QString &text)>;

// A question whose answers are the program's own words: one button each, in this order,
// with its mnemonic ("&Открыть новую версию"); the first is the default, the last the way
// back, which Esc and the title bar's close button also give. Returns the index of the
// answer. Captioned and copied as every box is.
int askChoice(QWidget *parent, const QString &text, const QStringList &answers);

// Stands in for that question: receives its caption, text and answers and returns the
// index of the one given.
using ChoiceQuestionHook =
    TestHook<struct ChoiceQuestionTag, int(const QString &caption, const QString &text, const QStringList &answers)>;
