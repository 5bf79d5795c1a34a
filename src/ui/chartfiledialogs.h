#pragma once

#include <functional>

#include <QString>

class QWidget;

// The question and the file dialogs of keeping a chart. Tests answer them through the
// hooks below, so that no real modal box or dialog ever waits for a person.

// Asks whether the marks not yet saved may be given up; true for "Да".
bool askToDropUnsavedMarks(QWidget *parent);

// The chart file a person chooses to open or to save to; empty when they cancel.
QString chooseChartToOpen(QWidget *parent);
QString chooseChartToSave(QWidget *parent);

// Receives the question's caption and text and returns the answer.
using QuestionHook = std::function<bool(const QString &caption, const QString &text)>;
void setQuestionHook(QuestionHook hook);

// Returns the name chosen, or the empty text for a cancelled dialog.
using ChartFileNameHook = std::function<QString(bool forSaving)>;
void setChartFileNameHook(ChartFileNameHook hook);
