#include "chartrecovery.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSessionManager>
#include <QStandardPaths>

#include "filestore.h"
#include "messagebox.h"
#include "registertext.h"

namespace recovery {

namespace {

constexpr QLatin1StringView FormatKey("format");
constexpr QLatin1StringView VersionKey("version");
constexpr QLatin1StringView ChangedKey("changed");
constexpr QLatin1StringView ShownKey("chart");
constexpr QLatin1StringView KeptKey("kept");
constexpr QLatin1StringView FileKey("file");
constexpr QLatin1StringView RegisterKey("register");
constexpr QLatin1StringView ChartIdKey("chart");
constexpr QLatin1StringView SavedByKey("saved_by");
constexpr QLatin1StringView OsUserKey("os_user");
constexpr QLatin1StringView SavedAtKey("saved_at");

QJsonObject chartJson(const chart::ChartRecord &record, const QDateTime &changedAt)
{
    return QJsonDocument::fromJson(chart::chartFileBytes(record, changedAt)).object();
}

// One of the two charts, read as a chart file is read.
QString readChart(const QJsonValue &value, chart::ChartRecord &record)
{
    if (!value.isObject())
        return QStringLiteral("в ней нет карты");
    const chart::ChartFileResult read =
        chart::parseChartFile(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (!read.ok())
        return QStringLiteral("карта в ней повреждена (%1)").arg(read.reason);
    record = read.record;
    return {};
}

QDateTime readMoment(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC() : QDateTime();
}

} // namespace

QByteArray recoveryFileBytes(const RecoveredChart &chart)
{
    QJsonObject root;
    root.insert(FormatKey, QLatin1StringView(RecoveryFileFormat));
    root.insert(VersionKey, RecoveryFileVersion);
    root.insert(ChangedKey, chart.changedAt.toUTC().toString(Qt::ISODateWithMs));
    root.insert(ShownKey, chartJson(chart.shown, chart.changedAt));
    root.insert(KeptKey, chartJson(chart.kept, chart.changedAt));
    root.insert(FileKey, chart.chartFileName);
    if (chart.registerChart) {
        const chartregister::VersionInfo &version = chart.registerChart->version;
        root.insert(RegisterKey, QJsonObject{
                                     {ChartIdKey, chart.registerChart->id},
                                     {VersionKey, version.version},
                                     {SavedByKey, version.savedBy},
                                     {OsUserKey, version.osUser},
                                     {SavedAtKey, version.savedAt.toUTC().toString(Qt::ISODateWithMs)},
                                 });
    } else {
        root.insert(RegisterKey, QJsonValue::Null);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

ReadResult parseRecoveryFile(const QByteArray &bytes)
{
    ReadResult result;
    const auto refused = [](const QString &reason) { return ReadResult{reason, {}}; };
    if (bytes.size() > RecoveryFileMaxSize)
        return refused(QStringLiteral("файл больше %1").arg(files::sizeText(RecoveryFileMaxSize)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || root.value(FormatKey) != QJsonValue(QLatin1StringView(RecoveryFileFormat)))
        return refused(QStringLiteral("это не копия карты, или она повреждена"));
    if (root.value(VersionKey) != QJsonValue(RecoveryFileVersion))
        return refused(QStringLiteral("копия записана в другой версии программы"));
    RecoveredChart &chart = result.chart;
    chart.changedAt = readMoment(root.value(ChangedKey));
    if (!chart.changedAt.isValid())
        return refused(QStringLiteral("в ней нет времени последнего изменения"));
    if (const QString wrong = readChart(root.value(ShownKey), chart.shown); !wrong.isEmpty())
        return refused(wrong);
    if (const QString wrong = readChart(root.value(KeptKey), chart.kept); !wrong.isEmpty())
        return refused(wrong);
    const QJsonValue file = root.value(FileKey);
    if (!file.isString())
        return refused(QStringLiteral("в ней нет имени файла карты"));
    chart.chartFileName = file.toString();
    const QJsonValue place = root.value(RegisterKey);
    if (place.isObject()) {
        const QJsonObject object = place.toObject();
        ChartWindow::RegisterChart registerChart;
        const QJsonValue id = object.value(ChartIdKey);
        const QJsonValue version = object.value(VersionKey);
        registerChart.id = id.toInteger();
        registerChart.version.version = version.toInt();
        registerChart.version.savedBy = object.value(SavedByKey).toString();
        registerChart.version.osUser = object.value(OsUserKey).toString();
        registerChart.version.savedAt = readMoment(object.value(SavedAtKey));
        if (!id.isDouble() || registerChart.id < 1 || !version.isDouble() || registerChart.version.version < 1
            || !registerChart.version.savedAt.isValid() || !chart.chartFileName.isEmpty())
            return refused(QStringLiteral("в ней неверно указана карта картотеки"));
        chart.registerChart = registerChart;
    } else if (!place.isNull()) {
        return refused(QStringLiteral("в ней неверно указана карта картотеки"));
    }
    return result;
}

} // namespace recovery

namespace {

// Quiet for this long after a change, the chart is kept; typing on without a pause keeps
// it at most this much later than its first change not yet kept.
constexpr int KeepDelay = 2000;          // ms
constexpr qint64 LongestDelay = 10000;   // ms

// Every file of the folder is the owner's alone: the copy holds a case as a chart does.
void makeOwnerOnly(const QString &path, bool folder)
{
    QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (folder)
        owner |= QFile::ExeOwner;
    QFile::setPermissions(path, owner);
}

QString lockFileName(const QString &recoveryFile)
{
    QString name = recoveryFile;
    name.chop(qsizetype(sizeof(recovery::RecoveryFileSuffix) - 1));
    return name + QLatin1StringView(recovery::LockFileSuffix);
}

std::unique_ptr<QLockFile> newLock(const QString &fileName)
{
    auto lock = std::make_unique<QLockFile>(fileName);
    // A run holds its lock for hours: only a run that is gone (or a PC started anew) makes
    // it stale, never its age.
    lock->setStaleLockTime(0);
    return lock;
}

QString restoreQuestion(const recovery::RecoveredChart &chart)
{
    const QDateTime changed = chart.changedAt.toLocalTime();
    QString text = QStringLiteral("Восстановить карту, изменения в которой не были сохранены, когда программа "
                                  "завершилась не как обычно? Последнее изменение — %1 в %2.\n\n")
                       .arg(changed.toString(QStringLiteral("dd.MM.yyyy")), changed.toString(QStringLiteral("HH:mm:ss")));
    if (chart.registerChart)
        text += QStringLiteral("Карта «%1» из картотеки, версия %2; в картотеку изменения попадут, только когда "
                               "карту сохранят.")
                    .arg(registertext::caseTitle(chart.kept.details.kind, chart.kept.details.caseNumber))
                    .arg(chart.registerChart->version.version);
    else if (!chart.chartFileName.isEmpty())
        text += QStringLiteral("Карта из файла %1; сам файл не изменится, пока карту не сохранят.")
                    .arg(files::quotedFileName(chart.chartFileName));
    else
        text += QStringLiteral("Карта не была сохранена ни в файл, ни в картотеку.");
    text += QStringLiteral("\n\n«Нет» — удалить эту копию карты.");
    return text;
}

} // namespace

// A file that a run that died left behind, its lock held by this run while it is looked at.
struct ChartRecovery::Found {
    QString fileName;
    std::unique_ptr<QLockFile> lock;
    recovery::RecoveredChart chart;
};

QString ChartRecovery::defaultFolder()
{
    if (const auto &hook = RecoveryFolderHook::get())
        return hook();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

ChartRecovery::ChartRecovery(ChartWindow *window, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_folder(folder)
{
    // The process id names it for a person looking into the folder; the random part keeps
    // a later run that is given the same id from taking the name of a file left behind.
    m_fileName = QDir(folder).filePath(QStringLiteral("%1-%2%3")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))
                                           .arg(QLatin1StringView(recovery::RecoveryFileSuffix)));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { keepNow(); });
    connect(m_window, &ChartWindow::shownChartChanged, this, &ChartRecovery::chartChanged);
    connect(m_window, &ChartWindow::closed, this, &ChartRecovery::windowClosed);
#ifndef QT_NO_SESSIONMANAGER
    // Windows asks at log-off and shut-down, and may end the process right after: the
    // file is written before the answer. Nothing else is done; the run goes on or ends.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { keepNow(); },
                Qt::DirectConnection);
#endif
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ChartRecovery::programEnding);
}

ChartRecovery::~ChartRecovery() = default;

void ChartRecovery::chartChanged()
{
    if (!m_window->hasUnsavedEntries()) {
        // Saved, or every change taken back: nothing to keep.
        m_timer.stop();
        removeOwnFile();
        return;
    }
    m_changedAt = QDateTime::currentDateTimeUtc();
    if (!m_timer.isActive())
        m_pendingSince.start();
    if (m_pendingSince.elapsed() < LongestDelay)
        m_timer.start(KeepDelay);
}

void ChartRecovery::windowClosed()
{
    if (m_sessionEnding)
        return;
    // The normal end: what was not saved was given up on purpose (or had no file to ask
    // about, as the program has always ended).
    m_windowClosed = true;
    m_timer.stop();
    removeOwnFile();
    m_lock.reset();
}

void ChartRecovery::programEnding()
{
    // After the window closed, this is the normal end, and the copy is gone already.
    // Before it, the program is being ended from outside: Windows, at the session's end,
    // says so and then quits the program, which closes its windows, and no window closed
    // so is a person's choice to give up what was not saved.
    if (m_windowClosed)
        return;
    m_sessionEnding = true;
    keepNow();
}

void ChartRecovery::removeOwnFile()
{
    if (m_written && QFile::remove(m_fileName))
        m_written = false;
}

bool ChartRecovery::takeOwnLock(QString *whyNot)
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder)) {
        *whyNot = QStringLiteral("папку %1 не удалось создать").arg(files::quotedFileName(m_folder));
        return false;
    }
    makeOwnerOnly(m_folder, true);
    auto lock = newLock(lockFileName(m_fileName));
    if (!lock->tryLock(0)) {
        *whyNot = QStringLiteral("файл %1 не удалось создать").arg(files::quotedFileName(lock->fileName()));
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

QString ChartRecovery::keepNow()
{
    m_timer.stop();
    if (!m_window->hasUnsavedEntries()) {
        removeOwnFile();
        return {};
    }
    QString error;
    if (takeOwnLock(&error)) {
        recovery::RecoveredChart chart;
        chart.shown = m_window->currentChart();
        chart.kept = m_window->keptChart();
        chart.chartFileName = m_window->chartFileName();
        if (const auto &registerChart = m_window->registerChart(); registerChart && !registerChart->forViewing)
            chart.registerChart = registerChart;
        chart.changedAt = m_changedAt.isValid() ? m_changedAt : QDateTime::currentDateTimeUtc();
        error = files::writeWholeFile(m_fileName, recovery::recoveryFileBytes(chart));
    }
    if (error.isEmpty()) {
        makeOwnerOnly(m_fileName, false);
        m_written = true;
        m_failureShown = false;
        emit kept();
        return {};
    }
    const QString message =
        QStringLiteral("Копия несохранённой карты на случай сбоя не записана в файл %1: %2. Если программа "
                       "завершится аварийно, изменения пропадут; сохраните карту.")
            .arg(files::quotedFileName(m_fileName), error);
    // Once until a copy is written again: the timer would say it after every change.
    if (!m_failureShown) {
        m_failureShown = true;
        showMessageBox(m_window, MessageBoxKind::Warning, message);
    }
    return message;
}

std::vector<ChartRecovery::Found> ChartRecovery::findLeftBehind()
{
    std::vector<Found> found;
    const QDir folder(m_folder);
    if (!folder.exists())
        return found;
    const QString pattern = QLatin1Char('*') + QLatin1StringView(recovery::RecoveryFileSuffix);
    for (const QFileInfo &info : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString fileName = info.absoluteFilePath();
        if (fileName == QFileInfo(m_fileName).absoluteFilePath())
            continue;
        // Held: a copy of the program that runs now, or one looking at it at this moment.
        auto lock = newLock(lockFileName(fileName));
        if (!lock->tryLock(0))
            continue;
        const files::ReadResult read = files::readBoundedFile(fileName, recovery::RecoveryFileMaxSize);
        recovery::ReadResult parsed;
        parsed.reason = read.reason;
        if (read.ok())
            parsed = recovery::parseRecoveryFile(read.bytes);
        if (!parsed.ok()) {
            setAside(fileName, parsed.reason);
            continue;
        }
        found.push_back(Found{fileName, std::move(lock), parsed.chart});
    }
    // Lock files of runs that died with nothing to keep.
    const QString locks = QLatin1Char('*') + QLatin1StringView(recovery::LockFileSuffix);
    for (const QFileInfo &info : folder.entryInfoList({locks}, QDir::Files | QDir::Hidden, QDir::Name)) {
        QString recoveryFile = info.absoluteFilePath();
        recoveryFile.chop(qsizetype(sizeof(recovery::LockFileSuffix) - 1));
        if (QFileInfo::exists(recoveryFile + QLatin1StringView(recovery::RecoveryFileSuffix)))
            continue;
        if (auto lock = newLock(info.absoluteFilePath()); lock->tryLock(0))
            lock->unlock();
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.chart.changedAt > b.chart.changedAt; });
    return found;
}

void ChartRecovery::setAside(const QString &fileName, const QString &reason)
{
    // Kept for whoever wants to look at it, under a name that is not offered again.
    const QString aside = fileName + QStringLiteral(".damaged");
    QFile::remove(aside);
    const bool moved = QFile::rename(fileName, aside);
    showMessageBox(m_window, MessageBoxKind::Warning,
                   QStringLiteral("Копию карты, оставшуюся после аварийного завершения программы, прочитать не "
                                  "удалось: %1. %2")
                       .arg(reason,
                            moved ? QStringLiteral("Она оставлена в файле %1 и больше не предлагается")
                                        .arg(files::quotedFileName(aside))
                                  : QStringLiteral("Она оставлена в файле %1").arg(files::quotedFileName(fileName))));
}

bool ChartRecovery::offerRestore()
{
    for (Found &found : findLeftBehind()) {
        if (!showMessageBox(m_window, MessageBoxKind::Offer, restoreQuestion(found.chart))) {
            QFile::remove(found.fileName);
            continue;
        }
        const recovery::RecoveredChart &chart = found.chart;
        m_window->restoreChart(chart.shown, chart.kept, chart.chartFileName, chart.registerChart);
        // This run keeps it from now on; the file left behind goes only once this run's
        // own copy is written, so that a failure here loses nothing. Any other file left
        // behind waits for another start: the window holds one chart.
        m_changedAt = chart.changedAt;
        if (keepNow().isEmpty())
            QFile::remove(found.fileName);
        return true;
    }
    return false;
}
