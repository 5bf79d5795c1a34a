#pragma once

// Every hook of the program up to the windows (src/ui), for the cleanup() of the tests
// that link them; the application's own hook (CreationHook) is checked by its tests.

#include "casedetailsdialog.h"
#include "chartrecovery.h"
#include "filedialogs.h"
#include "filestore.h"
#include "historydialog.h"
#include "hooks.h"
#include "logindialog.h"
#include "messagebox.h"
#include "report.h"
#include "reportpreview.h"

namespace testsupport {

// The program's hooks that are set: empty when none is left.
inline QStringList programHooksLeft()
{
    QStringList left = hooksLeft(
        HookList<files::WriteStepHook, MessageBoxHook, SaveQuestionHook, ChoiceQuestionHook, SaveDialogHook,
                 OpenDialogHook, Report::PreviewHook, ReportPreview::PrinterSetupHook, LoginDialogHook,
                 HistoryDialogHook, CaseDetailsDialogHook, RecoveryFolderHook>{});
#ifdef Q_OS_WIN
    left += hooksLeft(HookList<files::ReplaceRetryHook, files::ReplaceFileHook>{});
#endif
    return left;
}

} // namespace testsupport
