#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QList>

#include "chartregister.h"
#include "testhook.h"

namespace Ui {
class HistoryDialog;
}

// "История карты": every version of a chart, the latest selected, with who saved it (the
// register's login), at which PC user and when. Enter or a double-click opens the
// selected version for viewing; Esc closes the dialog.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(const QString &title, const QList<chartregister::VersionInfo> &versions, QWidget *parent = nullptr);
    ~HistoryDialog() override;

    // The version selected; 0 when none is.
    int selectedVersion() const;

private:
    std::unique_ptr<Ui::HistoryDialog> m_ui;
};

// Shows the versions modally; the version chosen to open, or nothing.
std::optional<int> chooseVersion(QWidget *parent, const QString &title, const QList<chartregister::VersionInfo> &versions);

// Stands in for the dialog: receives the chart's title and its versions and returns the
// version chosen.
using HistoryDialogHook = TestHook<struct HistoryDialogTag,
                                   std::optional<int>(const QString &title,
                                                      const QList<chartregister::VersionInfo> &versions)>;
