#include "chartfiledialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "chartfile.h"
#include "errorbox.h"

namespace {
QuestionHook &questionHook()
{
    static QuestionHook hook;
    return hook;
}

ChartFileNameHook &fileNameHook()
{
    static ChartFileNameHook hook;
    return hook;
}

QString chartFilter()
{
    return QStringLiteral("Карты зубной формулы (*%1);;Все файлы (*)").arg(QLatin1StringView(chart::ChartFileSuffix));
}
} // namespace

bool askToDropUnsavedMarks(QWidget *parent)
{
    const QString text = QStringLiteral("На карте есть отметки, которые не сохранены. "
                                        "Открыть другую карту, оставив их несохранёнными?");
    if (questionHook())
        return questionHook()(applicationTitle(), text);
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton, parent);
    // The buttons are named here: a Qt without its translations would say "Yes" and "No".
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString chooseChartToOpen(QWidget *parent)
{
    if (fileNameHook())
        return fileNameHook()(false);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть карту"), {}, chartFilter());
}

QString chooseChartToSave(QWidget *parent)
{
    if (fileNameHook())
        return fileNameHook()(true);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить карту"), {}, chartFilter());
}

void setQuestionHook(QuestionHook hook)
{
    questionHook() = std::move(hook);
}

void setChartFileNameHook(ChartFileNameHook hook)
{
    fileNameHook() = std::move(hook);
}
