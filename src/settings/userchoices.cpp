#include "userchoices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>

namespace settings {
namespace {

// The values, by QSettings' names: a group is a subkey in the registry and a section in
// the file.
constexpr auto PrinterNameValue = "Printer/Name";
constexpr auto PaperValue = "Printer/Paper";
constexpr auto OrientationValue = "Printer/Orientation";
constexpr auto ChartFolderValue = "Folders/Charts";
constexpr auto PageFolderValue = "Folders/Pages";
constexpr auto RecentChartsValue = "RecentCharts";

constexpr QLatin1StringView Landscape("landscape");
constexpr QLatin1StringView Portrait("portrait");

QString textOf(const QSettings &store, const char *name)
{
    const QVariant value = store.value(QLatin1StringView(name));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A list of one is a plain text in a file, and a list in the registry.
QStringList listOf(const QSettings &store, const char *name)
{
    const QVariant value = store.value(QLatin1StringView(name));
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList out;
    for (const QString &entry : value.toStringList())
        if (!entry.isEmpty())
            out.append(QDir::fromNativeSeparators(entry));
    return out;
}

void setText(QSettings &store, const char *name, const QString &text)
{
    // Nothing chosen leaves no value, so that a store that was never written to and
    // one whose choices were taken back read alike.
    if (text.isEmpty())
        store.remove(QLatin1StringView(name));
    else
        store.setValue(QLatin1StringView(name), text);
}

// What is there in the file's place when it is not a file: a folder, a pipe (which
// QSettings would wait on for ever). Nothing for a file or for none.
bool usableFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !info.exists() || info.isFile();
}

QString fullPath(const QString &file)
{
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity Case = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity Case = Qt::CaseSensitive;
#endif
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return QString::compare(canonicalA, canonicalB, Case) == 0;
    return QString::compare(fullPath(a), fullPath(b), Case) == 0;
}

QStringList withRecentChart(const QStringList &recent, const QString &file)
{
    QStringList out{fullPath(file)};
    for (const QString &entry : recent)
        if (out.size() < RecentChartLimit && !sameFile(entry, file))
            out.append(entry);
    return out;
}

QStringList withoutRecentChart(const QStringList &recent, const QString &file)
{
    QStringList out;
    for (const QString &entry : recent)
        if (!sameFile(entry, file))
            out.append(entry);
    return out;
}

UserChoicesStore UserChoicesStore::ofUser()
{
#ifdef Q_OS_WIN
    // The path names the key itself: QSettings' user scope would fall back on the
    // machine's key for a value the user has not set, and that key is the
    // administrator's.
    return {QStringLiteral("HKEY_CURRENT_USER\\Software\\Velkor\\Quarnelis"), QSettings::NativeFormat};
#else
    // A file of its own, not QSettings' user scope, which would read the administrator's
    // file under /etc/xdg too.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/Velkor/Quarnelis.conf"),
            QSettings::IniFormat};
#endif
}

UserChoicesStore::UserChoicesStore(const QString &location, QSettings::Format format)
    : m_location(location)
    , m_format(format)
{
}

QString UserChoicesStore::place() const
{
    return m_format == QSettings::IniFormat ? QStringLiteral("файл «%1»").arg(QDir::toNativeSeparators(m_location))
                                            : QStringLiteral("раздел реестра %1").arg(m_location);
}

UserChoices UserChoicesStore::read() const
{
    UserChoices choices;
    if (m_format == QSettings::IniFormat && !usableFile(m_location))
        return choices;
    const QSettings store(m_location, m_format);
    choices.printerName = textOf(store, PrinterNameValue);
    choices.paper = textOf(store, PaperValue);
    choices.landscape = textOf(store, OrientationValue) == Landscape;
    choices.chartFolder = QDir::fromNativeSeparators(textOf(store, ChartFolderValue));
    choices.pageFolder = QDir::fromNativeSeparators(textOf(store, PageFolderValue));
    choices.recentCharts = listOf(store, RecentChartsValue).mid(0, RecentChartLimit);
    return choices;
}

QString UserChoicesStore::write(const UserChoices &choices) const
{
    const QString failed = QStringLiteral("Выбор пользователя не сохранён в %1").arg(place());
    if (m_format == QSettings::IniFormat && !usableFile(m_location))
        return failed + QStringLiteral(": на его месте не файл");
    // QSettings writes the file whole under a lock, and only the values set here, so
    // that two copies of the program keeping their choices at once do not mix them.
    QSettings store(m_location, m_format);
    setText(store, PrinterNameValue, choices.printerName);
    setText(store, PaperValue, choices.paper);
    setText(store, OrientationValue, choices.paper.isEmpty() ? QString() : choices.landscape ? Landscape : Portrait);
    setText(store, ChartFolderValue, QDir::toNativeSeparators(choices.chartFolder));
    setText(store, PageFolderValue, QDir::toNativeSeparators(choices.pageFolder));
    QStringList recent;
    for (const QString &file : choices.recentCharts)
        recent.append(QDir::toNativeSeparators(file));
    if (recent.isEmpty())
        store.remove(QLatin1StringView(RecentChartsValue));
    else
        store.setValue(QLatin1StringView(RecentChartsValue), recent);
    store.sync();
    switch (store.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return failed + QStringLiteral(": нет прав на запись");
    case QSettings::FormatError:
        return failed + QStringLiteral(": его содержимое не удалось прочитать");
    }
    return failed;
}

} // namespace settings
