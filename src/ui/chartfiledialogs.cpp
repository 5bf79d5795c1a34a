#include "chartfiledialogs.h"

#include "chartfile.h"

namespace {
FileType chartFileType()
{
    return {QStringLiteral("Карты зубной формулы"), QLatin1StringView(chart::ChartFileSuffix)};
}
} // namespace

bool askToDropUnsavedEntries(QWidget *parent)
{
    return askQuestion(parent, QStringLiteral("На карте есть изменения, которые не сохранены. "
                                              "Открыть другую карту, оставив их несохранёнными?"));
}

QString chooseChartToOpen(QWidget *parent)
{
    return chooseFileToOpen(parent, QStringLiteral("Открыть карту"),
                            chartFileType().filter() + QStringLiteral(";;Все файлы (*)"));
}

QString chooseChartToSave(QWidget *parent)
{
    return chooseFileToSave(parent, QStringLiteral("Сохранить карту"), {chartFileType()}).fileName;
}
