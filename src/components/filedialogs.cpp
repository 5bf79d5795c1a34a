#include "filedialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include "filestore.h"

namespace {

// The icon and the type of a file by its name alone (Qt's own provider reads the file's
// first bytes when its name does not settle the type, as "register.sqlite-journal"'s does
// not). Folders, drives and the rest are told apart by what their listing already
// gave; none of it opens a file.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (isDrive(info))
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        if (!info.isFile())
            return icon(File);
        const QMimeType type = typeByName(info);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo &info) const override
    {
        // Qt's words for a folder or a drive, which it tells without opening anything.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = typeByName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    static bool isDrive(const QFileInfo &info)
    {
        return info.isDir() && (info.isRoot() || info.absoluteFilePath().isEmpty());
    }
    static QMimeType typeByName(const QFileInfo &info)
    {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

// A dialog of the program's own (makeProgramFileDialog), made so before anything else
// is set, which a native dialog would otherwise have taken; it starts at `start`, a
// folder, or a file whose name it offers (empty: where Qt starts it).
void setUpDialog(QFileDialog &dialog, const QString &filter, const QString &start)
{
    makeProgramFileDialog(dialog);
    dialog.setNameFilter(filter);
    if (start.isEmpty())
        return;
    const QFileInfo where(start);
    if (where.isDir()) {
        dialog.setDirectory(where.absoluteFilePath());
        return;
    }
    dialog.setDirectory(where.absolutePath());
    dialog.selectFile(where.fileName());
}

SaveName showSaveDialog(QWidget *parent, const QString &caption, const QList<FileType> &types, const QString &start)
{
    if (const auto &hook = SaveDialogHook::get())
        return hook(caption, start);
    QFileDialog dialog(parent, caption);
    setUpDialog(dialog, fileDialogFilter(types), start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog's own question would ask about the name as typed, before the extension
    // is added; the one question is asked about the final name instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!types.isEmpty())
        dialog.selectNameFilter(types.first().filter());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString fileName = dialog.selectedFiles().value(0);
    const QString chosenFilter = dialog.selectedNameFilter();
    int chosenType = 0;
    for (int i = 0; i < types.size(); ++i)
        if (types[i].filter() == chosenFilter)
            chosenType = i;
    return {fileName, chosenType};
}
} // namespace

void makeProgramFileDialog(QFileDialog &dialog)
{
    // One for every dialog, made once and kept to the end: a dialog's model may still
    // ask it while the dialog is being taken down.
    static NameOnlyIconProvider *const provider = new NameOnlyIconProvider;
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setIconProvider(provider);
}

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
    if (!QFileInfo::exists(fileName))
        return true;
    return askQuestion(parent, QStringLiteral("Файл %1 уже существует. Заменить его?")
                                   .arg(files::quotedFileName(QFileInfo(fileName).absoluteFilePath())));
}

SaveName chooseFileToSave(QWidget *parent, const QString &caption, const QList<FileType> &types,
                          const QString &start)
{
    const SaveName typed = showSaveDialog(parent, caption, types, start);
    const SaveName name = finalSaveName(typed.fileName, types, typed.type);
    if (name.fileName.isEmpty() || !confirmReplacing(parent, name.fileName))
        return {};
    return name;
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter, const QString &start)
{
    if (const auto &hook = OpenDialogHook::get())
        return hook(caption, start);
    QFileDialog dialog(parent, caption);
    setUpDialog(dialog, filter, start);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
