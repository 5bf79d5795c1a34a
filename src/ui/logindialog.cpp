#include "logindialog.h"

#include <QPushButton>

#include "ui_logindialog.h"

LoginDialog::LoginDialog(const QString &server, const QString &user, const QString &problem, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::LoginDialog>())
{
    m_ui->setupUi(this);
    m_ui->serverLabel->setText(QStringLiteral("Картотека на сервере %1.").arg(server));
    m_ui->problemLabel->setText(problem);
    m_ui->problemLabel->setVisible(!problem.isEmpty());
    QPalette red = m_ui->problemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_ui->problemLabel->setPalette(red);
    m_ui->userEdit->setText(user);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    // With a name given (the one of the last login, or the system's), only the password
    // is left to type.
    if (user.isEmpty())
        m_ui->userEdit->setFocus(Qt::OtherFocusReason);
    else
        m_ui->passwordEdit->setFocus(Qt::OtherFocusReason);
}

LoginDialog::~LoginDialog() = default;

Login LoginDialog::login() const
{
    return {m_ui->userEdit->text().trimmed(), m_ui->passwordEdit->text()};
}

void LoginDialog::accept()
{
    if (m_ui->userEdit->text().trimmed().isEmpty()) {
        m_ui->problemLabel->setText(QStringLiteral("Укажите имя пользователя, под которым вас завели на сервере."));
        m_ui->problemLabel->setVisible(true);
        m_ui->userEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

std::optional<Login> askLogin(QWidget *parent, const QString &server, const QString &user, const QString &problem)
{
    if (const auto &hook = LoginDialogHook::get())
        return hook(server, user, problem);
    LoginDialog dialog(server, user, problem, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}
