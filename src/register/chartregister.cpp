#include "chartregister.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStandardPaths>

#include "registerbackend.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#ifdef QUARNELIS_REGISTER_MODULE
// Defined where the database code is linked in (the tests); the program finds it null and
// loads the module instead.
extern "C" __attribute__((weak)) chartregister::RegisterBackend *quarnelis_makeRegisterBackend();
#endif

namespace chartregister {

QString osUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[256 + 1];
    DWORD size = DWORD(std::size(name));
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size) - 1);
    return qEnvironmentVariable("USERNAME");
#else
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString::number(::geteuid()) : user;
#endif
}

QString defaultRegisterFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/register.sqlite");
}

namespace {

// The database code, or why there is none. The module is looked for only beside the
// program, where its package put it (a fixed path relative to the program's own, never
// the working folder or a search path), and stays loaded once loaded.
std::unique_ptr<RegisterBackend> makeBackend(QString *problem)
{
#ifdef QUARNELIS_REGISTER_MODULE
    if (quarnelis_makeRegisterBackend)
        return std::unique_ptr<RegisterBackend>(quarnelis_makeRegisterBackend());
    static QLibrary module;
    if (!module.isLoaded()) {
        module.setFileName(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(QUARNELIS_REGISTER_MODULE)));
        if (!module.load()) {
            *problem = QStringLiteral("Картотека не открыта: не загружена часть программы, которая работает с "
                                      "картотекой (%1). Переустановите программу.")
                           .arg(module.errorString());
            return nullptr;
        }
    }
    using Make = RegisterBackend *(*)();
    const auto make = reinterpret_cast<Make>(module.resolve("quarnelis_makeRegisterBackend"));
    if (!make) {
        *problem = QStringLiteral("Картотека не открыта: в %1 нет того, что программа ищет в нём (%2). "
                                  "Переустановите программу.")
                       .arg(QDir::toNativeSeparators(module.fileName()), module.errorString());
        return nullptr;
    }
    return std::unique_ptr<RegisterBackend>(make());
#else
    Q_UNUSED(problem);
    return std::unique_ptr<RegisterBackend>(quarnelis_makeRegisterBackend());
#endif
}

} // namespace

ChartRegister::ChartRegister() = default;

ChartRegister::~ChartRegister() = default;

// The database code is made on the first call that needs it; when it cannot be loaded
// the call fails with the reason, the register not open.
template <typename R, typename Call>
R ChartRegister::withBackend(Error unavailable, Call call)
{
    if (!m_backend) {
        QString problem;
        m_backend = makeBackend(&problem);
        if (!m_backend) {
            R result;
            result.error = unavailable;
            result.message = problem;
            return result;
        }
    }
    return call(*m_backend);
}

Result ChartRegister::open(const Connection &connection)
{
    return withBackend<Result>(Error::CannotOpen, [&](RegisterBackend &b) { return b.open(connection); });
}

void ChartRegister::close()
{
    if (m_backend)
        m_backend->close();
}

bool ChartRegister::isOpen() const
{
    return m_backend && m_backend->isOpen();
}

Result ChartRegister::reconnect()
{
    return withBackend<Result>(Error::NotOpen, [](RegisterBackend &b) { return b.reconnect(); });
}

QString ChartRegister::description() const
{
    return m_backend ? m_backend->description() : QString();
}

ListResult ChartRegister::listCharts()
{
    return withBackend<ListResult>(Error::NotOpen, [](RegisterBackend &b) { return b.listCharts(); });
}

LoadResult ChartRegister::loadChart(qint64 chartId, int version)
{
    return withBackend<LoadResult>(Error::NotOpen, [&](RegisterBackend &b) { return b.loadChart(chartId, version); });
}

HistoryResult ChartRegister::history(qint64 chartId)
{
    return withBackend<HistoryResult>(Error::NotOpen, [&](RegisterBackend &b) { return b.history(chartId); });
}

Result ChartRegister::readLatestCharts(chart::ChartKind kind, const std::function<void(const LoadResult &chart)> &take)
{
    return withBackend<Result>(Error::NotOpen, [&](RegisterBackend &b) { return b.readLatestCharts(kind, take); });
}

SaveResult ChartRegister::saveNewChart(const chart::ChartRecord &record)
{
    return withBackend<SaveResult>(Error::NotOpen, [&](RegisterBackend &b) { return b.saveNewChart(record); });
}

SaveResult ChartRegister::saveVersion(qint64 chartId, int basedOnVersion, const chart::ChartRecord &record)
{
    return withBackend<SaveResult>(Error::NotOpen,
                                   [&](RegisterBackend &b) { return b.saveVersion(chartId, basedOnVersion, record); });
}

} // namespace chartregister
