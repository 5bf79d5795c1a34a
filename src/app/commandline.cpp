#include "commandline.h"

#include <algorithm>
#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "chartfile.h"
#include "filestore.h"
#include "programtitle.h"
#include "registercommands.h"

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

// The register's options, which take a value each and run without a window.
struct ValueOptionText {
    QString name;
    QString valueName;
    QString description;
};
const ValueOptionText ImportOption{QStringLiteral("import"), QStringLiteral("файл-или-папка"),
                                   QStringLiteral("Внести в картотеку карту из файла или все карты (*%1) "
                                                  "из папки и выйти.")
                                       .arg(QLatin1StringView(chart::ChartFileSuffix))};
const ValueOptionText ExportOption{QStringLiteral("export"), QStringLiteral("папка"),
                                   QStringLiteral("Выгрузить карты картотеки (последние версии) в файлы "
                                                  "в папке и выйти.")};
const ValueOptionText CaseOption{QStringLiteral("case"), QStringLiteral("номер"),
                                 QStringLiteral("С --export: только карты по этому делу.")};
const ValueOptionText ChartVersionOption{QStringLiteral("chart-version"), QStringLiteral("версия"),
                                         QStringLiteral("С --export и --case или с --compare и номером дела: эту "
                                                        "версию карты, а не последнюю.")};
const ValueOptionText CompareOption{QStringLiteral("compare"), QStringLiteral("карта-или-дело"),
                                    QStringLiteral("Сравнить карту из файла или карту дела из картотеки со всеми "
                                                   "картами другого вида в картотеке, вывести кандидатов и выйти.")};
const ValueOptionText MismatchesOption{QStringLiteral("mismatches"), QStringLiteral("число"),
                                       QStringLiteral("С --compare: допустимо несовместимых зубов (без него 0).")};
const ValueOptionText RegisterOption{QStringLiteral("register"), QStringLiteral("картотека"),
                                     QStringLiteral("С --import, --export или --compare: эта картотека, а не "
                                                    "указанная в настройках.")};
const ValueOptionText *const ValueOptions[] = {&ImportOption, &ExportOption,     &CaseOption,    &ChartVersionOption,
                                               &CompareOption, &MismatchesOption, &RegisterOption};
// The register's one option without a value.
const OptionText AllOption{{QStringLiteral("all")},
                           QStringLiteral("С --compare: вывести и исключённых кандидатов, после остальных.")};

// The most mismatches --mismatches allows: every tooth.
constexpr int MaxAllowedMismatches = chart::ToothCount;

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

bool looksLikeOption(const QString &argument)
{
    return argument.size() >= 2 && argument.startsWith(QLatin1Char('-'));
}

// The option's name as typed, without its dashes and an "=value".
QString optionName(const QString &argument)
{
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
}

const ValueOptionText *valueOptionNamed(const QString &name)
{
    for (const ValueOptionText *option : ValueOptions)
        if (option->name == name)
            return option;
    return nullptr;
}

// One argument of the line that looks like an option, before any "--".
struct TypedOption {
    qsizetype index = 0;      // in the arguments
    QString name;             // without its dashes and an "=value"
    bool inlineValue = false; // "--name=value"
};

// The options of the line in their order. The value of one of ours that takes a value is
// the next argument, whatever it looks like, and no option then; with `valuesToo` it
// counts as well (a "--help" taken for a value still asks for help).
QList<TypedOption> typedOptions(const QStringList &arguments, bool valuesToo = false)
{
    QList<TypedOption> options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (!looksLikeOption(argument))
            continue;
        const TypedOption option{i, optionName(argument), argument.contains(QLatin1Char('='))};
        options.append(option);
        if (!valuesToo && !option.inlineValue && valueOptionNamed(option.name))
            ++i;
    }
    return options;
}

// The first argument that looks like an option but is none of ours, as it was typed.
QString firstUnknownOption(const QStringList &arguments)
{
    for (const TypedOption &option : typedOptions(arguments))
        if (!valueOptionNamed(option.name) && !HelpOption.names.contains(option.name)
            && !VersionOption.names.contains(option.name) && !AllOption.names.contains(option.name))
            return arguments[option.index];
    return {};
}

// The first option of the register's whose value is missing: it ends the line, or what
// follows it is another option (a forgotten value would take the next option's name as a
// file or a case number). Nothing when every one has its value.
QString firstOptionWithoutValue(const QStringList &arguments)
{
    for (const TypedOption &option : typedOptions(arguments)) {
        if (option.inlineValue || !valueOptionNamed(option.name))
            continue;
        if (option.index + 1 == arguments.size() || looksLikeOption(arguments[option.index + 1]))
            return arguments[option.index];
    }
    return {};
}

bool namesRegisterOption(const QStringList &arguments)
{
    const QList<TypedOption> options = typedOptions(arguments);
    return std::any_of(options.begin(), options.end(), [](const TypedOption &option) {
        return valueOptionNamed(option.name) || AllOption.names.contains(option.name);
    });
}

// "--all=yes", which the parser refuses in words of its own, in English.
QString firstFlagWithValue(const QStringList &arguments)
{
    for (const TypedOption &option : typedOptions(arguments))
        if (option.inlineValue && AllOption.names.contains(option.name))
            return arguments[option.index];
    return {};
}

QString spelledOption(const ValueOptionText &option)
{
    return QStringLiteral("--") + option.name;
}

// What is wrong with the register's options together, or nothing.
QString registerOptionsProblem(const QCommandLineParser &parser, const CommandLine &line)
{
    const auto given = [&parser](const ValueOptionText &option) { return parser.isSet(option.name); };
    for (const ValueOptionText *option : ValueOptions)
        if (parser.values(option->name).size() > 1)
            return QStringLiteral("Параметр %1 указан дважды.").arg(spelledOption(*option));
    QStringList commands;
    for (const ValueOptionText *command : {&ImportOption, &ExportOption, &CompareOption})
        if (given(*command))
            commands.append(spelledOption(*command));
    if (commands.size() > 1)
        return QStringLiteral("Параметры %1 и %2 вместе не указываются.").arg(commands[0], commands[1]);
    const bool import = given(ImportOption);
    const bool exporting = given(ExportOption);
    const bool comparing = given(CompareOption);
    const QString onlyWith = QStringLiteral("Параметр %1 указывается только вместе с %2.");
    if (given(RegisterOption) && commands.isEmpty())
        return onlyWith.arg(spelledOption(RegisterOption), QStringLiteral("--import, --export или --compare"));
    if (given(CaseOption) && !exporting)
        return onlyWith.arg(spelledOption(CaseOption), spelledOption(ExportOption));
    if (given(ChartVersionOption) && !exporting && !comparing)
        return onlyWith.arg(spelledOption(ChartVersionOption), QStringLiteral("--export или --compare"));
    if (given(ChartVersionOption) && exporting && !given(CaseOption))
        return onlyWith.arg(spelledOption(ChartVersionOption), spelledOption(CaseOption));
    if (!comparing && (given(MismatchesOption) || parser.isSet(AllOption.names[0])))
        return onlyWith.arg(given(MismatchesOption) ? spelledOption(MismatchesOption) : spelledOut(AllOption.names),
                            spelledOption(CompareOption));
    if (line.path.trimmed().isEmpty())
        return import      ? QStringLiteral("После --import не указан файл карты или папка.")
               : exporting ? QStringLiteral("После --export не указана папка.")
                           : QStringLiteral("После --compare не указан файл карты или номер дела.");
    if (line.caseNumber && line.caseNumber->trimmed().isEmpty())
        return QStringLiteral("После --case не указан номер дела.");
    return {};
}

// Any argument before "--" that is one of the option's names, as the parser reads them.
bool namesOption(const QStringList &arguments, const QStringList &names)
{
    const QList<TypedOption> options = typedOptions(arguments, true);
    return std::any_of(options.begin(), options.end(), [&names](const TypedOption &option) {
        return !option.inlineValue && names.contains(option.name);
    });
}

// The line of --import, --export or --compare, or its refusal, which carries nothing but the reason.
CommandLine registerCommand(const QCommandLineParser &parser, const QStringList &chartFiles)
{
    const auto refused = [](const QString &error) {
        CommandLine line;
        line.action = CommandLine::Action::Refuse;
        line.error = error;
        return line;
    };
    CommandLine line;
    const bool import = parser.isSet(ImportOption.name);
    const bool comparing = parser.isSet(CompareOption.name);
    line.path = parser.value(import ? ImportOption.name : comparing ? CompareOption.name : ExportOption.name);
    if (parser.isSet(CaseOption.name))
        line.caseNumber = parser.value(CaseOption.name);
    if (QString problem = registerOptionsProblem(parser, line); !problem.isEmpty())
        return refused(problem);
    if (parser.isSet(ChartVersionOption.name)) {
        const QString text = parser.value(ChartVersionOption.name);
        bool ok = false;
        line.chartVersion = text.toInt(&ok);
        if (!ok || line.chartVersion < 1 || text.trimmed() != text || text.startsWith(u'+'))
            return refused(QStringLiteral("Версия карты %1 не целое число больше нуля.").arg(files::quotedText(text)));
    }
    if (parser.isSet(MismatchesOption.name)) {
        const QString text = parser.value(MismatchesOption.name);
        bool ok = false;
        line.compareSettings.allowedMismatches = text.toInt(&ok);
        if (!ok || line.compareSettings.allowedMismatches < 0 || line.compareSettings.allowedMismatches > MaxAllowedMismatches
            || text.trimmed() != text || text.startsWith(u'+'))
            return refused(QStringLiteral("Число несовместимых зубов %1 не целое число от 0 до %2.")
                               .arg(files::quotedText(text))
                               .arg(MaxAllowedMismatches));
    }
    line.compareSettings.listExcluded = parser.isSet(AllOption.names[0]);
    if (parser.isSet(RegisterOption.name)) {
        chartregister::Connection connection;
        if (QString problem = parseRegisterAddress(parser.value(RegisterOption.name), &connection); !problem.isEmpty())
            return refused(problem);
        line.registerConnection = connection;
    }
    if (!chartFiles.isEmpty())
        return refused(comparing ? QStringLiteral("Лишний аргумент %1: с --compare сравнивается одна карта.")
                                       .arg(files::quotedText(chartFiles[0]))
                                 : QStringLiteral("Лишний аргумент %1: с --import и --export карта не открывается.")
                                       .arg(files::quotedText(chartFiles[0])));
    line.action = import      ? CommandLine::Action::Import
                  : comparing ? CommandLine::Action::Compare
                              : CommandLine::Action::Export;
    return line;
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
    for (const ValueOptionText *option : ValueOptions)
        parser.addOption(QCommandLineOption(option->name, option->description, option->valueName));
    parser.addOption(QCommandLineOption(AllOption.names));
    const bool understood = parser.parse(arguments);

    CommandLine line;
    // Also where an option of the register's would take it for its value.
    if (parser.isSet(help) || namesOption(arguments, HelpOption.names)) {
        line.action = CommandLine::Action::ShowHelp;
        return line;
    }
    if (parser.isSet(version) || namesOption(arguments, VersionOption.names)) {
        line.action = CommandLine::Action::ShowVersion;
        return line;
    }
    line.action = CommandLine::Action::Refuse;
    line.withoutWindow = namesRegisterOption(arguments);
    if (!understood) {
        const QString unknown = firstUnknownOption(arguments);
        const QString withoutValue = firstOptionWithoutValue(arguments);
        const QString flagWithValue = firstFlagWithValue(arguments);
        if (!unknown.isEmpty())
            line.error = QStringLiteral("Неизвестный параметр %1.").arg(files::quotedText(unknown));
        else if (!withoutValue.isEmpty())
            line.error = QStringLiteral("После параметра %1 не указано значение.").arg(files::quotedText(withoutValue));
        else if (!flagWithValue.isEmpty())
            line.error = QStringLiteral("Параметр %1 указывается без значения.").arg(files::quotedText(flagWithValue));
        else
            line.error = parser.errorText();
        return line;
    }
    if (const QString withoutValue = firstOptionWithoutValue(arguments); !withoutValue.isEmpty()) {
        line.error = QStringLiteral("После параметра %1 не указано значение.").arg(files::quotedText(withoutValue));
        return line;
    }
    const QStringList chartFiles = parser.positionalArguments();
    if (line.withoutWindow) {
        CommandLine transfer = registerCommand(parser, chartFiles);
        transfer.withoutWindow = true;
        return transfer;
    }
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
    const auto withValue = [](const ValueOptionText &option) {
        return spelledOption(option) + QStringLiteral(" <") + option.valueName + u'>';
    };
    const QString allNames = spelledOut(AllOption.names);
    qsizetype widest = std::max({helpNames.size(), versionNames.size(), allNames.size(), fileArgumentName().size()});
    for (const ValueOptionText *option : ValueOptions)
        widest = std::max(widest, withValue(*option).size());
    const qsizetype column = widest + 4;
    const auto row = [column](const QString &names, const QString &description) {
        return QStringLiteral("  ") + names.leftJustified(column - 2) + description + QLatin1Char('\n');
    };
    QString options = row(helpNames, HelpOption.description) + row(versionNames, VersionOption.description);
    for (const ValueOptionText *option : ValueOptions) {
        options += row(withValue(*option), option->description);
        if (option == &MismatchesOption)
            options += row(allNames, AllOption.description);
    }
    const QString indent(QStringLiteral("Использование: ").size(), u' ');
    return QStringLiteral("Использование: %1 [параметры] [%2]\n").arg(programName(), fileArgumentName()) +
        indent + QStringLiteral("%1 --import <%2> [--register <%3>]\n")
                     .arg(programName(), ImportOption.valueName, RegisterOption.valueName) +
        indent + QStringLiteral("%1 --export <%2> [--case <%3> [--chart-version <%4>]] [--register <%5>]\n")
                     .arg(programName(), ExportOption.valueName, CaseOption.valueName, ChartVersionOption.valueName,
                          RegisterOption.valueName) +
        indent + QStringLiteral("%1 --compare <%2> [--chart-version <%3>] [--mismatches <%4>] [--all] [--register <%5>]\n")
                     .arg(programName(), CompareOption.valueName, ChartVersionOption.valueName,
                          MismatchesOption.valueName, RegisterOption.valueName) +
        applicationTitle() + QStringLiteral(": зубная формула черепа и оценка возраста.\n\n") +
        QStringLiteral("Параметры:\n") + options + QStringLiteral("\nАргументы:\n") +
        row(fileArgumentName(),
            QStringLiteral("Карта (*%1), открываемая при запуске.").arg(QLatin1StringView(chart::ChartFileSuffix))) +
        QStringLiteral("\nКартотека — файл SQLite (путь к нему) или сервер PostgreSQL:\n"
                       "  postgresql://пользователь@сервер:порт/база?sslrootcert=файл-сертификата-центра\n"
                       "Пароль в адресе не указывается: он берётся из переменной окружения PGPASSWORD\n"
                       "или вводится с терминала.\n"
                       "--import и --export работают без окна и выводят итог по каждому файлу и карте.\n"
                       "--compare работает без окна: карта — файл (*%1) или номер дела в картотеке (его\n"
                       "последняя версия, или версия --chart-version). Выводит строку заголовков и по строке\n"
                       "на кандидата, лучшие первыми, поля через табуляцию: место (или «исключён»), номер\n"
                       "дела, лицо (у прижизненной карты), числа зубов «совпадает», «объяснимо»,\n"
                       "«несовместимо», «нет данных», балл (с точкой), проверка возраста.\n"
                       "Код выхода: 0 — всё принято, выгружено или сравнено, 1 — не всё, 2 — ошибка\n"
                       "в параметрах.\n")
            .arg(QLatin1StringView(chart::ChartFileSuffix)) +
        QStringLiteral("\nПрограмма понимает и стандартные параметры Qt, например -platform (для окна).\n");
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
