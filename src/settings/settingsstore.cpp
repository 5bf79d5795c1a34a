#include "settingsstore.h"

#include <array>
#include <span>
#include <vector>

#include <QDir>
#include <QtGlobal>

#include "filestore.h"

#ifdef Q_OS_WIN
#include "registryreader.h"
#else
#include "settingsfile.h"
#endif

// Every reading opens the store anew and keeps nothing: a change made by the
// administrator shows at the next reading.
namespace settings {
namespace {

constexpr std::array<const char *, 4> NameValues = {"Name1", "Name2", "Name3", "Name4"};
constexpr std::array<const char *, 1> TitleValue = {"Title"};

// The register's values, in this order. RegisterPassword is read only to refuse it.
enum RegisterValue { Server, Port, Database, Certificate, File, Password };
constexpr std::array<const char *, 6> RegisterValues = {"RegisterServer",      "RegisterPort", "RegisterDatabase",
                                                        "RegisterCertificate", "RegisterFile", "RegisterPassword"};

// One entry for each name, in order: the text, or nothing for a value that is absent.
using Texts = std::vector<std::optional<QString>>;

#ifdef Q_OS_WIN

std::optional<Texts> readValues(std::span<const char *const> names)
{
    const std::optional<registry::Values> values = registry::readSettings(names);
    if (!values)
        return std::nullopt;
    Texts texts;
    for (const std::optional<std::u16string> &value : *values)
        texts.push_back(value ? std::optional(QString::fromStdU16String(*value)) : std::nullopt);
    return texts;
}

// Where the administrator finds the settings, for a message.
QString storePlace()
{
    return QStringLiteral("в разделе реестра HKEY_LOCAL_MACHINE\\") + QString::fromWCharArray(registry::SettingsKey);
}

// A path that names one file whatever the current folder and drive: a drive's letter
// followed by a separator, or a network path. Qt takes "\folder" and "C:folder" for
// absolute too, though they depend on the current drive or its current folder.
bool isFullPath(const QString &path)
{
    const auto separator = [](QChar c) { return c == u'\\' || c == u'/'; };
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 0x80 && path.at(1) == u':')
        return separator(path.at(2));
    return path.size() >= 3 && separator(path.at(0)) && separator(path.at(1)) && !separator(path.at(2));
}

#else

std::optional<Texts> readValues(std::span<const char *const> names)
{
    const std::optional<settingsfile::Values> values = settingsfile::load();
    if (!values)
        return std::nullopt;
    Texts texts;
    for (const char *name : names)
        texts.push_back(values->value(name));
    return texts;
}

QString storePlace()
{
    return QStringLiteral("в файле %1").arg(files::quotedFileName(settingsfile::locate(qEnvironmentVariable("XDG_CONFIG_DIRS"))));
}

bool isFullPath(const QString &path)
{
    return QDir::isAbsolutePath(path);
}

#endif

std::optional<QStringList> readTexts(std::span<const char *const> names, bool keepAbsent)
{
    const std::optional<Texts> values = readValues(names);
    if (!values)
        return std::nullopt;
    QStringList texts;
    for (const std::optional<QString> &value : *values)
        if (value || keepAbsent)
            texts.append(value.value_or(QString()));
    return texts;
}

// A port as written: decimal digits alone, 1 to 65535; 0 for anything else.
int portNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return 0;
    const int port = text.toInt();
    return port <= 65535 ? port : 0;
}

// Why the values cannot be used, or the empty text. A setting is never taken for what it
// might have meant: a register chosen wrongly would keep the cases apart from the
// bureau's.
QString registerProblem(const std::array<QString, RegisterValues.size()> &texts)
{
    const auto set = [&](RegisterValue value) { return !texts.at(value).isEmpty(); };
    const auto name = [](RegisterValue value) { return QString::fromLatin1(RegisterValues.at(value)); };
    constexpr std::array<RegisterValue, 4> ServerValues = {Server, Port, Database, Certificate};

    if (set(Password))
        return QStringLiteral("в них записан пароль (%1). Удалите его: эти настройки может прочитать любой "
                              "пользователь компьютера, а пароль программа спрашивает при входе")
            .arg(name(Password));
    for (const RegisterValue value : ServerValues) {
        if (!set(value))
            continue;
        if (set(File))
            return QStringLiteral("указаны и файл картотеки (%1), и значение сервера %2; нужно что-то одно")
                .arg(name(File), name(value));
        if (!set(Server))
            return QStringLiteral("значение сервера %1 указано без самого сервера (%2)").arg(name(value), name(Server));
    }
    if (set(Port) && portNumber(texts.at(Port)) == 0)
        return QStringLiteral("значение %1 %2 — не номер порта от 1 до 65535").arg(name(Port), files::quotedText(texts.at(Port)));
    for (const RegisterValue value : {Certificate, File})
        if (set(value) && !isFullPath(texts.at(value)))
            return QStringLiteral("в значении %1 %2 не полный путь к файлу").arg(name(value), files::quotedText(texts.at(value)));
    return {};
}

} // namespace

std::optional<QStringList> readExpertNames()
{
    // An absent name leaves no gap; an empty one is an entry of its own.
    return readTexts(NameValues, false);
}

QString readReportTitle()
{
    const std::optional<QStringList> title = readTexts(TitleValue, true);
    return title ? title->value(0) : QString();
}

RegisterSettingsReading readRegisterSettings()
{
    // Settings that cannot be opened set nothing, as for the names and the title.
    const Texts values = readValues(RegisterValues).value_or(Texts(RegisterValues.size()));
    std::array<QString, RegisterValues.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts.at(i) = values.at(i).value_or(QString()).trimmed();

    RegisterSettingsReading reading;
    reading.settings = {texts.at(Server), portNumber(texts.at(Port)), texts.at(Database), texts.at(Certificate),
                        texts.at(File)};
    const QString problem = registerProblem(texts);
    if (!problem.isEmpty())
        reading.problem = QStringLiteral("Настройки картотеки %1 не приняты: %2.").arg(storePlace(), problem);
    return reading;
}

} // namespace settings
