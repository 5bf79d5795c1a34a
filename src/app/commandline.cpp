#include "commandline.h"

#include <algorithm>
#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "chartfile.h"
#include "filestore.h"
#include "programtitle.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

struct OptionText {
    QStringList names;
    QString description;
};

// The program's options, the parser's and the help's.
const OptionText HelpOption{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                            QStringLiteral("Показать эту справку и выйти.")};
const OptionText VersionOption{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Показать название и версию программы и выйти.")};

QString fileArgumentName()
{
    return QStringLiteral("файл");
}

// "-h, --help, -?": as a person types them.
QString spelledOut(const QStringList &names)
{
    QStringList spelled;
    for (const QString &name : names)
        spelled.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    return spelled.join(QStringLiteral(", "));
}

// The first argument that looks like an option but is none of ours, as it was typed.
QString firstUnknownOption(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        name = name.section(QLatin1Char('='), 0, 0);
        if (!HelpOption.names.contains(name) && !VersionOption.names.contains(name))
            return argument;
    }
    return {};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform" and the like stay whole words, as Qt reads them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(HelpOption.names);
    const QCommandLineOption version(VersionOption.names);
    parser.addOption(help);
    parser.addOption(version);
    const bool understood = parser.parse(arguments);

    CommandLine line;
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::ShowHelp;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::ShowVersion;
        return line;
    }
    line.action = CommandLine::Action::Refuse;
    if (!understood) {
        const QString unknown = firstUnknownOption(arguments);
        line.error = unknown.isEmpty()
            ? parser.errorText()
            : QStringLiteral("Неизвестный параметр %1.").arg(files::quotedText(unknown));
        return line;
    }
    const QStringList chartFiles = parser.positionalArguments();
    if (chartFiles.size() > 1) {
        line.error = QStringLiteral("Лишний аргумент %1: программа открывает одну карту.")
                         .arg(files::quotedText(chartFiles[1]));
        return line;
    }
    line.action = CommandLine::Action::Run;
    line.chartFile = chartFiles.value(0);
    return line;
}

QString commandLineHelp()
{
    const QString helpNames = spelledOut(HelpOption.names);
    const QString versionNames = spelledOut(VersionOption.names);
    const qsizetype column = std::max({helpNames.size(), versionNames.size(), fileArgumentName().size()}) + 4;
    const auto row = [column](const QString &names, const QString &description) {
        return QStringLiteral("  ") + names.leftJustified(column - 2) + description + QLatin1Char('\n');
    };
    return QStringLiteral("Использование: %1 [параметры] [%2]\n").arg(programName(), fileArgumentName()) +
        applicationTitle() + QStringLiteral(": зубная формула черепа и оценка возраста.\n\n") +
        QStringLiteral("Параметры:\n") + row(helpNames, HelpOption.description) +
        row(versionNames, VersionOption.description) + QStringLiteral("\nАргументы:\n") +
        row(fileArgumentName(),
            QStringLiteral("Карта (*%1), открываемая при запуске.").arg(QLatin1StringView(chart::ChartFileSuffix))) +
        QStringLiteral("\nПрограмма понимает и стандартные параметры Qt, например -platform.\n");
}

QString programName()
{
    return QStringLiteral("quarnelis");
}

QString refusalText(const CommandLine &line)
{
    return line.error + QStringLiteral("\nСправка: %1 --help\n").arg(programName());
}

QString versionLine()
{
    return programName() + QLatin1Char(' ') + applicationVersionText() + QLatin1Char('\n');
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // The wide command line keeps every name whole, whatever the system's code page.
    int count = 0;
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void printForUser(const QString &text, bool isError)
{
#ifdef Q_OS_WIN
    const DWORD which = isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE handle = GetStdHandle(which);
    DWORD written = 0;
    if (handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN) {
        // Redirected to a file or a pipe: UTF-8, as on every other system.
        const QByteArray bytes = text.toUtf8();
        WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from a console window: a program of the Windows subsystem has none of
        // its own, so it writes into the one it was started from.
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const std::wstring wide = QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdWString();
            WriteConsoleW(console, wide.c_str(), DWORD(wide.size()), &written, nullptr);
            CloseHandle(console);
            FreeConsole();
            return;
        }
        FreeConsole();
    }
    const std::wstring wide = text.toStdWString();
    const std::wstring caption = applicationTitle().toStdWString();
    MessageBoxW(nullptr, wide.c_str(), caption.c_str(), MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
#else
    const QByteArray bytes = text.toLocal8Bit();
    std::FILE *stream = isError ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
#endif
}
