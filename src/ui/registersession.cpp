#include "registersession.h"

#include "logindialog.h"
#include "messagebox.h"
#include "registerplace.h"
#include "settingsstore.h"

using chartregister::Connection;
using chartregister::Error;

namespace {

// The name of the user at this PC, offered for the first login: the bureau's logins are
// often the same names.
QString systemUserName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

} // namespace

RegisterSession::RegisterSession() = default;
RegisterSession::~RegisterSession() = default;

bool RegisterSession::open(QWidget *parent)
{
    if (m_register.isOpen())
        return true;
    const settings::RegisterSettingsReading reading = settings::readRegisterSettings();
    if (!reading.ok()) {
        showMessageBox(parent, MessageBoxKind::Error, reading.problem);
        return false;
    }
    const settings::RegisterSettings &place = reading.settings;
    Connection connection = chartregister::connectionFromSettings(place.server, place.port, place.database,
                                                                  place.certificate, place.file);
    if (connection.engine == Connection::Engine::SQLite) {
        const chartregister::Result opened = m_register.open(connection);
        if (!opened.ok())
            showMessageBox(parent, MessageBoxKind::Error, opened.message);
        return opened.ok();
    }

    QString problem;
    QString user = m_lastUser.isEmpty() ? systemUserName() : m_lastUser;
    for (;;) {
        const std::optional<Login> login = askLogin(parent, chartregister::placeText(connection), user, problem);
        if (!login)
            return false;
        connection.user = login->user;
        connection.password = login->password;
        // The name typed is offered next time, also after a refusal: it is most often
        // the person's own, and the rights or the password what was wrong.
        m_lastUser = login->user;
        const chartregister::Result opened = m_register.open(connection);
        // The password goes no further than the register, which keeps it to connect again.
        connection.password.clear();
        if (opened.ok())
            return true;
        if (opened.error != Error::WrongPassword) {
            showMessageBox(parent, MessageBoxKind::Error, opened.message);
            return false;
        }
        // A typing slip is the usual cause: the dialog again, saying why.
        user = login->user;
        problem = opened.message;
    }
}
