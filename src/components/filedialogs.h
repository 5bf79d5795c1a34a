#pragma once

// The file dialogs and the questions of keeping files, the same for every kind of file
// the program reads or writes. The name a file is saved under is decided once (the
// chosen type's extension added), and only that name is asked about before it replaces
// a file, exactly once, whatever the file dialog of the system does. Tests answer the
// dialogs through the hooks below and the question through MessageBoxHook, so that no
// real box waits for a person.

#include <QList>
#include <QString>

#include "messagebox.h"
#include "testhook.h"

class QWidget;

// A type of file offered in a save dialog: "Документ PDF" and ".pdf".
struct FileType {
    QString description;
    QString suffix;

    // "Документ PDF (*.pdf)", as a file dialog's filter.
    QString filter() const;
};

// The filters of the types, for a file dialog.
QString fileDialogFilter(const QList<FileType> &types);

struct SaveName {
    QString fileName; // empty: nothing chosen
    int type = -1;    // index in the types
    // The person agreed to replace the file of that name. Otherwise there was none when
    // they were asked, and one made since is not to be replaced unasked: the file is
    // written only as a new one (files::writeNewFile), and the question asked when the
    // name turns out taken.
    bool replacing = false;

    friend bool operator==(const SaveName &, const SaveName &) = default;
};

// The name a chosen name is saved under: unchanged when it ends in one of the types'
// extensions (in any case), which then gives the type; otherwise the chosen type's
// extension is added, so that "Заключение 17.12.2026" becomes "Заключение
// 17.12.2026.pdf" and a dot inside a name is never mistaken for an extension.
SaveName finalSaveName(const QString &chosen, const QList<FileType> &types, int chosenType);

// Asks whether an existing file may be replaced; true when there is none to replace.
bool confirmReplacing(QWidget *parent, const QString &fileName);
// The same question, asked whatever is there: for a name that was free when the person
// chose it and was found taken by the write.
bool askToReplace(QWidget *parent, const QString &fileName);

// The save dialog, then the final name, then the question: the name to write to, its
// type and whether it may replace a file, or an empty name when the person cancels or
// answers "Нет". The dialog starts at
// `start` (a folder, or a file whose name it offers); empty: where the system starts it.
SaveName chooseFileToSave(QWidget *parent, const QString &caption, const QList<FileType> &types,
                          const QString &start = {});

// The file a person chooses to open, from a dialog that starts in the folder `start`
// (empty: where the system starts it); empty when they cancel.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter, const QString &start = {});

// Stands in for the save dialog: receives the caption and where the dialog would start,
// and returns the name typed and the index of the type chosen (an empty name for a
// cancelled dialog).
using SaveDialogHook = TestHook<struct SaveDialogTag, SaveName(const QString &caption, const QString &start)>;

// Stands in for the open dialog: receives the caption and where the dialog would start,
// and returns the name chosen.
using OpenDialogHook = TestHook<struct OpenDialogTag, QString(const QString &caption, const QString &start)>;
