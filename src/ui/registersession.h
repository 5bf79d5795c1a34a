#pragma once

#include <memory>

#include <QString>

#include "chartregister.h"

class QWidget;

// The register as the windows use it: made on first use, opened where the settings say,
// with a login when that is a server. A register that cannot be opened is said so, and
// the program goes on with chart files; the next use tries again.
class RegisterSession
{
public:
    RegisterSession();
    ~RegisterSession();
    RegisterSession(const RegisterSession &) = delete;
    RegisterSession &operator=(const RegisterSession &) = delete;

    // Opens the register unless it is open: the settings read anew, then the file, or
    // the server after the login (asked again after a wrong password, until the person
    // cancels). False, after the message over `parent`, when it is not open.
    bool open(QWidget *parent);
    bool isOpen() const { return m_register.isOpen(); }

    chartregister::ChartRegister &chartRegister() { return m_register; }
    // The register as a message names it.
    QString description() const { return m_register.description(); }

private:
    chartregister::ChartRegister m_register;
    QString m_lastUser; // the name of the last login tried, offered at the next
};
