#include "historydialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "registertext.h"
#include "ui_historydialog.h"

HistoryDialog::HistoryDialog(const QString &title, const QList<chartregister::VersionInfo> &versions, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::HistoryDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("История: %1").arg(title));
    m_ui->captionLabel->setText(QStringLiteral("%1. Версий: %2.").arg(title).arg(versions.size()));
    for (const chartregister::VersionInfo &version : versions) {
        auto *item = new QTreeWidgetItem(m_ui->versionList, {QString::number(version.version), version.savedBy,
                                                             version.osUser, registertext::momentText(version.savedAt)});
        item->setData(0, Qt::UserRole, version.version);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_ui->versionList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (const int count = m_ui->versionList->topLevelItemCount(); count > 0)
        m_ui->versionList->setCurrentItem(m_ui->versionList->topLevelItem(count - 1));
    m_ui->openButton->setEnabled(!versions.isEmpty());
    m_ui->versionList->setFocus(Qt::OtherFocusReason);
    connect(m_ui->openButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->versionList, &QTreeWidget::itemActivated, this, &QDialog::accept);
}

HistoryDialog::~HistoryDialog() = default;

int HistoryDialog::selectedVersion() const
{
    const QTreeWidgetItem *item = m_ui->versionList->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

std::optional<int> chooseVersion(QWidget *parent, const QString &title, const QList<chartregister::VersionInfo> &versions)
{
    if (const auto &hook = HistoryDialogHook::get())
        return hook(title, versions);
    HistoryDialog dialog(title, versions, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedVersion() == 0)
        return std::nullopt;
    return dialog.selectedVersion();
}
