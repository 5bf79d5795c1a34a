#include "registercommands.h"

#include <iterator>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "commandline.h"
#include "comparecommand.h"
#include "filestore.h"
#include "registerfiles.h"
#include "settingsstore.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

using chartregister::Connection;

constexpr QStringView ServerSchemes[] = {u"postgresql", u"postgres"};
// The longest password read from the terminal; a line longer is no password.
constexpr qsizetype MaxPasswordBytes = 1024;

bool isServerAddress(const QString &text)
{
    for (const QStringView scheme : ServerSchemes)
        if (text.startsWith(scheme.toString() + QStringLiteral("://"), Qt::CaseInsensitive))
            return true;
    return false;
}

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// The login a server is asked for when none is named: PGUSER, as PostgreSQL's own
// programs take it, or the name of the user at this PC.
QString defaultLogin()
{
    if (const QString user = qEnvironmentVariable("PGUSER"); !user.isEmpty())
        return user;
    return chartregister::osUserName();
}

// «server:5432/quarnelis» as the prompt names the server.
QString serverText(const Connection &connection)
{
    return QStringLiteral("%1:%2/%3").arg(connection.host).arg(connection.port).arg(connection.database);
}

// Reads a line from the terminal the program was started from, without showing what is
// typed; nothing when there is no terminal (a script's run, a scheduled task) or the
// input ended before a line did. The prompt goes to the terminal too, never to the
// output that a script reads.
std::optional<QString> passwordFromTerminal(const QString &prompt)
{
#ifdef Q_OS_WIN
    // A program of the Windows subsystem has no console of its own: it borrows the one
    // it was started from, as its printing does.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return std::nullopt;
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    std::optional<QString> password;
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
        DWORD done = 0;
        const std::wstring shown = prompt.toStdWString();
        WriteConsoleW(output, shown.c_str(), DWORD(shown.size()), &done, nullptr);
        SetConsoleMode(input, (mode | ENABLE_LINE_INPUT) & ~DWORD(ENABLE_ECHO_INPUT));
        wchar_t buffer[MaxPasswordBytes + 2];
        DWORD read = 0;
        if (ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &read, nullptr) && read > 0) {
            QString line = QString::fromWCharArray(buffer, int(read));
            if (line.endsWith(u'\n')) {
                line.chop(1);
                if (line.endsWith(u'\r'))
                    line.chop(1);
                password = line;
            }
        }
        SecureZeroMemory(buffer, sizeof buffer);
        SetConsoleMode(input, mode);
        WriteConsoleW(output, L"\r\n", 2, &done, nullptr);
    }
    if (input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    FreeConsole();
    return password;
#else
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    termios shown {};
    if (::tcgetattr(terminal, &shown) != 0) {
        ::close(terminal);
        return std::nullopt;
    }
    const QByteArray promptBytes = prompt.toLocal8Bit();
    if (::write(terminal, promptBytes.constData(), size_t(promptBytes.size())) < 0) {
        ::close(terminal);
        return std::nullopt;
    }
    termios hidden = shown;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(terminal, TCSAFLUSH, &hidden);
    QByteArray line;
    bool ended = false;
    char c = 0;
    while (line.size() <= MaxPasswordBytes) {
        const ssize_t got = ::read(terminal, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (c == '\n') {
            ended = true;
            break;
        }
        line.append(c);
    }
    ::tcsetattr(terminal, TCSAFLUSH, &shown);
    // The line typed was not echoed, nor was its end.
    const char newline = '\n';
    if (::write(terminal, &newline, 1) < 0) {
        // The terminal went away; the password was read all the same.
    }
    ::close(terminal);
    std::optional<QString> password;
    if (ended) {
        if (line.endsWith('\r'))
            line.chop(1);
        password = QString::fromLocal8Bit(line);
    }
    line.fill('\0');
    return password;
#endif
}

// Where the run goes when the line names no register: the settings' server or file, or
// the default file. Returns what is wrong with the settings, or nothing.
QString registerOfSettings(Connection *connection)
{
    const settings::RegisterSettingsReading reading = settings::readRegisterSettings();
    if (!reading.ok())
        return reading.problem;
    const settings::RegisterSettings &chosen = reading.settings;
    if (!chosen.server.isEmpty()) {
        connection->engine = Connection::Engine::PostgreSQL;
        connection->host = chosen.server;
        connection->port = chosen.port > 0 ? chosen.port : settings::DefaultRegisterPort;
        connection->database = chosen.database.isEmpty() ? QString::fromLatin1(DefaultRegisterDatabase) : chosen.database;
        connection->caCertificateFile = chosen.certificate;
        return {};
    }
    connection->engine = Connection::Engine::SQLite;
    connection->filePath = chosen.file.isEmpty() ? chartregister::defaultRegisterFile() : chosen.file;
    return {};
}

} // namespace

QString parseRegisterAddress(const QString &text, Connection *connection)
{
    *connection = Connection();
    if (text.trimmed().isEmpty())
        return QStringLiteral("После --register не указана картотека.");
    if (!isServerAddress(text)) {
        connection->engine = Connection::Engine::SQLite;
        connection->filePath = absolutePath(text);
        return {};
    }
    // Whatever else is wrong, a password is said first, looked for in the text itself
    // (user:password@ before the server, whatever the password holds but "?" and "#"),
    // so that no parser's leniency lets one through.
    const QString afterScheme = text.section(QStringLiteral("://"), 1);
    const QString beforeQuery = afterScheme.left(afterScheme.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    if (const qsizetype at = beforeQuery.lastIndexOf(u'@'); at >= 0 && beforeQuery.left(at).contains(u':'))
        return QStringLiteral("В адресе картотеки указан пароль. Пароль в командной строке не указывают: её видят "
                              "другие пользователи компьютера; он берётся из переменной окружения PGPASSWORD или "
                              "вводится с терминала.");
    const QUrl url(text, QUrl::StrictMode);
    // Qt's own words would repeat the address.
    if (!url.isValid() || !url.password().isEmpty())
        return QStringLiteral("Адрес картотеки не разобран. Адрес сервера пишется так: "
                              "postgresql://пользователь@сервер:порт/база?sslrootcert=файл.");
    if (url.host().isEmpty())
        return QStringLiteral("В адресе картотеки не указан сервер.");
    if (url.hasFragment())
        return QStringLiteral("В адресе картотеки лишняя часть после «#».");
    const int port = url.port(settings::DefaultRegisterPort);
    if (port < 1)
        return QStringLiteral("Порт в адресе картотеки не число от 1 до 65535.");
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(u'/'))
        database.remove(0, 1);
    if (database.contains(u'/'))
        return QStringLiteral("В адресе картотеки после сервера указывается одна база данных: %1 — не имя базы.")
            .arg(files::quotedText(database));
    connection->engine = Connection::Engine::PostgreSQL;
    connection->host = url.host(QUrl::FullyDecoded);
    connection->port = port;
    connection->database = database.isEmpty() ? QString::fromLatin1(DefaultRegisterDatabase) : database;
    connection->user = url.userName(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != u"sslrootcert")
            return QStringLiteral("В адресе картотеки неизвестный параметр %1: понятен только sslrootcert, файл "
                                  "сертификата центра сертификации бюро.")
                .arg(files::quotedText(key));
        if (!connection->caCertificateFile.isEmpty())
            return QStringLiteral("В адресе картотеки параметр sslrootcert указан дважды.");
        if (value.isEmpty())
            return QStringLiteral("В адресе картотеки после sslrootcert= не указан файл сертификата.");
        connection->caCertificateFile = absolutePath(value);
    }
    return {};
}

int runRegisterCommand(const CommandLine &line)
{
    const auto fail = [](const QString &message) {
        printForUser(message + u'\n', true);
        return RegisterCommandNotAllDone;
    };
    // A chart file is compared as it is; its versions are the register's to keep.
    if (line.action == CommandLine::Action::Compare && line.chartVersion > 0 && namesChartFile(line.path)) {
        CommandLine refused;
        refused.error = QStringLiteral("Параметр --chart-version указывается с номером дела, а не с файлом карты %1.")
                            .arg(files::quotedFileName(line.path));
        printForUser(refusalText(refused), true);
        return CommandLineRefused;
    }
    Connection connection;
    if (line.registerConnection) {
        connection = *line.registerConnection;
    } else if (const QString problem = registerOfSettings(&connection); !problem.isEmpty()) {
        return fail(problem);
    }
    if (connection.engine == Connection::Engine::SQLite) {
        // Charts are taken out of a register that is there; a new, empty one would only
        // hide a mistyped name.
        if (line.action != CommandLine::Action::Import && !QFileInfo::exists(connection.filePath))
            return fail(QStringLiteral("Картотека не открыта: нет файла картотеки %1.")
                            .arg(files::quotedFileName(connection.filePath)));
    } else {
        if (connection.user.isEmpty())
            connection.user = defaultLogin();
        connection.password = qEnvironmentVariable("PGPASSWORD");
        if (connection.password.isEmpty()) {
            const std::optional<QString> typed = passwordFromTerminal(
                QStringLiteral("Пароль пользователя «%1» для картотеки %2: ").arg(connection.user, serverText(connection)));
            if (!typed)
                return fail(QStringLiteral("Картотека не открыта: пароль для сервера картотеки %1 не получен. Задайте "
                                           "его в переменной окружения PGPASSWORD или запустите программу из "
                                           "терминала, чтобы ввести его.")
                                .arg(serverText(connection)));
            connection.password = *typed;
        }
    }

    chartregister::ChartRegister chartRegister;
    const chartregister::Result opened = chartRegister.open(connection);
    connection.password.fill(u'\0');
    if (!opened.ok())
        return fail(opened.message);
    if (line.action == CommandLine::Action::Compare) {
        const CompareResult compared = compareWithRegister(chartRegister, line);
        if (!compared.failure.isEmpty())
            return fail(compared.failure);
        printForUser(compared.lines, false);
        return RegisterCommandDone;
    }
    chartregister::TransferSummary summary;
    if (line.action == CommandLine::Action::Import) {
        summary = chartregister::importCharts(chartRegister, line.path);
    } else {
        chartregister::ExportRequest request;
        request.caseNumber = line.caseNumber;
        request.version = line.chartVersion;
        summary = chartregister::exportCharts(chartRegister, line.path, request);
    }
    printForUser(summary.text(), false);
    if (!summary.failure.isEmpty())
        printForUser(summary.failure + u'\n', true);
    return summary.allDone() ? RegisterCommandDone : RegisterCommandNotAllDone;
}
