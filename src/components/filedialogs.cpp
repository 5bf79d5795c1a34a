#include "filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "filestore.h"

namespace {
SaveName showSaveDialog(QWidget *parent, const QString &caption, const QList<FileType> &types, const QString &start)
{
    if (const auto &hook = SaveDialogHook::get())
        return hook(caption, start);
    QString chosenFilter = types.isEmpty() ? QString() : types.first().filter();
    // The dialog's own question would ask about the name as typed, before the extension
    // is added; the one question is asked about the final name instead.
    const QString fileName = QFileDialog::getSaveFileName(parent, caption, start, fileDialogFilter(types), &chosenFilter,
                                                          QFileDialog::DontConfirmOverwrite);
    int chosenType = 0;
    for (int i = 0; i < types.size(); ++i)
        if (types[i].filter() == chosenFilter)
            chosenType = i;
    return {fileName, chosenType};
}
} // namespace

QString FileType::filter() const
{
    return QStringLiteral("%1 (*%2)").arg(description, suffix);
}

QString fileDialogFilter(const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types)
        filters.append(type.filter());
    return filters.join(QLatin1String(";;"));
}

SaveName finalSaveName(const QString &chosen, const QList<FileType> &types, int chosenType)
{
    if (chosen.isEmpty() || types.isEmpty())
        return {};
    for (int i = 0; i < types.size(); ++i)
        if (chosen.endsWith(types[i].suffix, Qt::CaseInsensitive) && chosen.size() > types[i].suffix.size())
            return {chosen, i};
    const int type = chosenType >= 0 && chosenType < types.size() ? chosenType : 0;
    return {chosen + types[type].suffix, type};
}

bool confirmReplacing(QWidget *parent, const QString &fileName)
{
    return !QFileInfo::exists(fileName) || askToReplace(parent, fileName);
}

bool askToReplace(QWidget *parent, const QString &fileName)
{
    return askQuestion(parent, QStringLiteral("Файл %1 уже существует. Заменить его?")
                                   .arg(files::quotedFileName(QFileInfo(fileName).absoluteFilePath())));
}

SaveName chooseFileToSave(QWidget *parent, const QString &caption, const QList<FileType> &types,
                          const QString &start)
{
    const SaveName typed = showSaveDialog(parent, caption, types, start);
    SaveName name = finalSaveName(typed.fileName, types, typed.type);
    if (name.fileName.isEmpty())
        return {};
    if (QFileInfo::exists(name.fileName)) {
        if (!askToReplace(parent, name.fileName))
            return {};
        name.replacing = true;
    } else if (QFileInfo(name.fileName).isSymLink()) {
        // A link that names nothing is not asked about, as there is no file; it is
        // written through, the file made where it leads (which only the write that
        // replaces follows), the link left as it is.
        name.replacing = true;
    }
    return name;
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter, const QString &start)
{
    if (const auto &hook = OpenDialogHook::get())
        return hook(caption, start);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}
