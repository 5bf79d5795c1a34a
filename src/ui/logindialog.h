#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QString>

#include "testhook.h"

namespace Ui {
class LoginDialog;
}

// What a person gives to log in to the register's server. The password lives only as
// long as the login that uses it: it is never written anywhere.
struct Login {
    QString user;
    QString password;
};

// "Вход в картотеку": the user name and the password for the register's server, which
// the dialog names. After a failed login it shows why, in plain words, above the fields,
// with the user name as it was and the password to type again. OK needs a user name.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    LoginDialog(const QString &server, const QString &user, const QString &problem, QWidget *parent = nullptr);
    ~LoginDialog() override;

    Login login() const;

    void accept() override;

private:
    std::unique_ptr<Ui::LoginDialog> m_ui;
};

// Shows the dialog modally over `parent`; the login given, or nothing when the person
// cancels. `server` names the server as people know it ("srv:5432, база quarnelis"),
// `user` is offered, `problem` says why the last login failed (empty the first time).
std::optional<Login> askLogin(QWidget *parent, const QString &server, const QString &user, const QString &problem);

// Stands in for the dialog: receives what it would show and returns what it would give.
using LoginDialogHook =
    TestHook<struct LoginDialogTag, std::optional<Login>(const QString &server, const QString &user, const QString &problem)>;
