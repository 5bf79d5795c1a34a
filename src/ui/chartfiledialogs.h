#pragma once

#include <QString>

#include "filedialogs.h"

class QWidget;

// The question and the file dialogs of keeping a chart; tests answer them through the
// hooks of filedialogs.h.

// Asks whether what was entered and not yet saved may be given up; true for "Да".
bool askToDropUnsavedEntries(QWidget *parent);

// The chart file a person chooses to open, or to save to (with the chart file's
// extension, and replacing a file only once they said so); empty when they cancel.
QString chooseChartToOpen(QWidget *parent);
QString chooseChartToSave(QWidget *parent);
