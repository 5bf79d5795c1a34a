#include "chartfiledialogs.h"

#include <QFileInfo>

#include "chartfile.h"

namespace {
FileType chartFileType()
{
    return {QStringLiteral("Карты зубной формулы"), QLatin1StringView(chart::ChartFileSuffix)};
}

// The folder a dialog of chart files starts in, or the file it offers; nothing (the
// system's choice) without an open chart.
QString chartDialogStart(const QString &openChart, bool offerName)
{
    if (openChart.isEmpty())
        return {};
    const QFileInfo file(openChart);
    return offerName ? file.absoluteFilePath() : file.absolutePath();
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

QString chooseChartToOpen(QWidget *parent, const QString &openChart)
{
    return chooseFileToOpen(parent, QStringLiteral("Открыть карту"),
                            chartFileType().filter() + QStringLiteral(";;Все файлы (*)"),
                            chartDialogStart(openChart, false));
}

QString chooseChartToSave(QWidget *parent, const QString &openChart)
{
    return chooseFileToSave(parent, QStringLiteral("Сохранить карту"), {chartFileType()},
                            chartDialogStart(openChart, true))
        .fileName;
}
