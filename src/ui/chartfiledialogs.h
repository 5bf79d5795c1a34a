#pragma once

#include <QDateTime>
#include <QString>

#include "filedialogs.h"

class QWidget;

// The question and the file dialogs of keeping a chart; tests answer them through the
// hooks of filedialogs.h.

// What would replace the chart on the screen, and so give up what was not saved.
enum class ChartReplacement { OpenedChart, NewChart };

// Asks whether what was entered and not yet saved may be given up for another chart or
// a new one; true for "Да".
bool askToDropUnsavedEntries(QWidget *parent, ChartReplacement replacement);

// The chart file a person chooses to open, or to save to (with the chart file's
// extension, and replacing a file only once they said so); empty when they cancel.
// With a chart file open, the dialogs start in its folder, and otherwise in the last
// folder a chart was opened from or saved to (empty: none).
QString chooseChartToOpen(QWidget *parent, const QString &openChart, const QString &lastFolder = {});
SaveName chooseChartToSave(QWidget *parent, const QString &openChart, const QString &lastFolder = {});

// Asks whether the chart file, which someone else saved at changedAt (UTC) after it was
// opened or saved here, may be replaced with the chart on the screen; true for "Да".
bool askToReplaceChangedChart(QWidget *parent, const QString &fileName, const QDateTime &changedAt);
