#include "chartfiledialogs.h"

#include <QFileInfo>
#include <QLocale>

#include "chartfile.h"
#include "filestore.h"

namespace {
FileType chartFileType()
{
    return {QStringLiteral("Карты зубной формулы"), QLatin1StringView(chart::ChartFileSuffix)};
}

// The folder a dialog of chart files starts in: the open chart's; without one the folder
// of the chart opened or saved last, when it is still there; or nothing (the system's
// choice). Only the folder: a save dialog that offered the chart's own name would, under
// Wine, show a Cyrillic name in its edit field, which brings Wine down; and a new name is
// what saving under another name is for.
QString chartDialogStart(const QString &openChart, const QString &lastFolder)
{
    if (!openChart.isEmpty())
        return QFileInfo(openChart).absolutePath();
    return !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QString();
}
} // namespace

bool askToDropUnsavedEntries(QWidget *parent, ChartReplacement replacement)
{
    const QString instead = replacement == ChartReplacement::OpenedChart ? QStringLiteral("Открыть другую карту")
                                                                         : QStringLiteral("Начать новую карту");
    return askQuestion(parent, QStringLiteral("На карте есть изменения, которые не сохранены. "
                                              "%1, оставив их несохранёнными?")
                                   .arg(instead));
}

QString chooseChartToOpen(QWidget *parent, const QString &openChart, const QString &lastFolder)
{
    return chooseFileToOpen(parent, QStringLiteral("Открыть карту"),
                            chartFileType().filter() + QStringLiteral(";;Все файлы (*)"),
                            chartDialogStart(openChart, lastFolder));
}

SaveName chooseChartToSave(QWidget *parent, const QString &openChart, const QString &lastFolder)
{
    return chooseFileToSave(parent, QStringLiteral("Сохранить карту"), {chartFileType()},
                            chartDialogStart(openChart, lastFolder));
}

bool askToReplaceChangedChart(QWidget *parent, const QString &fileName, const QDateTime &changedAt)
{
    // The time as the person's regional settings write it; a file system that gave none
    // (it cannot, for a file just read) leaves it out.
    const QString when = changedAt.isValid()
        ? QLocale().toString(changedAt.toLocalTime(), QLocale::ShortFormat) + u' '
        : QString();
    return askQuestion(parent, QStringLiteral("Файл %1 изменён %2после того, как карта была открыта или "
                                              "сохранена здесь: его сохранила другая программа или другой "
                                              "компьютер. Заменить его картой с экрана? То, что в нём сохранено, "
                                              "пропадёт.\n\n"
                                              "«Нет» оставит файл как есть и ничего не сохранит; карту с экрана "
                                              "можно сохранить под другим именем («Сохранить карту как…», "
                                              "Ctrl+Shift+S).")
                                   .arg(files::quotedFileName(fileName), when));
}
