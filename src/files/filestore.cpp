#include "filestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// What went wrong, as the user is told it.
constexpr char16_t NoSpace[] = u"на диске нет свободного места";
constexpr char16_t NoQuota[] = u"исчерпана квота на диске";
constexpr char16_t NoRights[] = u"нет прав на запись в эту папку или в этот файл";
constexpr char16_t WriteProtected[] = u"диск защищён от записи";
constexpr char16_t NoFolder[] = u"такой папки нет";
constexpr char16_t NameTooLong[] = u"имя файла слишком длинное";
constexpr char16_t InUse[] = u"файл открыт в другой программе";
constexpr char16_t DiskGone[] = u"диск недоступен";
constexpr char16_t TooBig[] = u"файл слишком велик для этого диска";
constexpr char16_t BrokenDisk[] = u"ошибка ввода-вывода: диск неисправен или отключён";

#ifdef Q_OS_WIN
using SystemError = DWORD;

SystemError lastError()
{
    return GetLastError();
}

// 1295 is ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack.
constexpr std::pair<SystemError, const char16_t *> KnownErrors[] = {
    {ERROR_DISK_FULL, NoSpace},          {ERROR_HANDLE_DISK_FULL, NoSpace}, {1295, NoQuota},
    {ERROR_ACCESS_DENIED, NoRights},     {ERROR_WRITE_PROTECT, WriteProtected},
    {ERROR_FILE_NOT_FOUND, NoFolder},    {ERROR_PATH_NOT_FOUND, NoFolder},  {ERROR_INVALID_NAME, NoFolder},
    {ERROR_BAD_NETPATH, NoFolder},       {ERROR_FILENAME_EXCED_RANGE, NameTooLong},
    {ERROR_SHARING_VIOLATION, InUse},    {ERROR_LOCK_VIOLATION, InUse},     {ERROR_NOT_READY, DiskGone},
    {ERROR_DEV_NOT_EXIST, DiskGone},     {ERROR_NETNAME_DELETED, DiskGone}, {ERROR_CRC, BrokenDisk},
};
#else
using SystemError = int;

SystemError lastError()
{
    return errno;
}

constexpr std::pair<SystemError, const char16_t *> KnownErrors[] = {
    {ENOSPC, NoSpace},     {EDQUOT, NoQuota},      {EACCES, NoRights},          {EPERM, NoRights},
    {EROFS, WriteProtected}, {ENOENT, NoFolder},   {ENOTDIR, NoFolder},         {ENAMETOOLONG, NameTooLong},
    {ETXTBSY, InUse},      {ENODEV, DiskGone},     {ENXIO, DiskGone},           {EFBIG, TooBig},
    {EIO, BrokenDisk},
};
#endif

bool isAccessDenied(SystemError code)
{
#ifdef Q_OS_WIN
    return code == ERROR_ACCESS_DENIED;
#else
    return code == EACCES || code == EPERM;
#endif
}

QString reasonOf(SystemError code)
{
    for (const auto &[known, reason] : KnownErrors)
        if (known == code)
            return QString::fromUtf16(reason);
    return QStringLiteral("системная ошибка %1 (%2)").arg(code).arg(qt_error_string(int(code)));
}

// A short name of our own: the target's name may already be as long as the folder allows.
QString temporaryName(const QString &folder)
{
    return folder + QStringLiteral("/.~quarnelis-%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

#ifdef Q_OS_WIN
const wchar_t *native(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Writes the temporary file and puts it in the target's place, or, when not to replace,
// gives it the target's name only while nothing has it; the temporary file is gone
// whatever happens.
QString writeAndReplace(const QString &target, QByteArrayView bytes, bool replace, bool *nameTaken)
{
    const QString folder = QFileInfo(target).absolutePath();
    QString temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = QDir::toNativeSeparators(temporaryName(folder));
        handle = CreateFileW(native(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return reasonOf(lastError());
    }
    if (handle == INVALID_HANDLE_VALUE)
        return reasonOf(lastError());

    SystemError failure = ERROR_SUCCESS;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && failure == ERROR_SUCCESS) {
        const DWORD chunk = DWORD(qMin<qsizetype>(left, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr))
            failure = lastError();
        else if (written == 0)
            failure = ERROR_DISK_FULL;
        data += written;
        left -= written;
    }
    if (failure == ERROR_SUCCESS && !FlushFileBuffers(handle))
        failure = lastError();
    if (!CloseHandle(handle) && failure == ERROR_SUCCESS)
        failure = lastError();
    if (failure == ERROR_SUCCESS
        && !MoveFileExW(native(temporary), native(QDir::toNativeSeparators(target)),
                        (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH)) {
        failure = lastError();
        *nameTaken = !replace && (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS);
    }
    if (failure != ERROR_SUCCESS) {
        DeleteFileW(native(temporary));
        return reasonOf(failure);
    }
    return {};
}
#else
// Gives the temporary file the target's name only when nothing has that name, in one
// step where the file system can do it; 0, or the error.
SystemError placeWithoutReplacing(const QByteArray &temporary, const QByteArray &target)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return lastError();
#endif
    // A kernel or a file system without that: a second name for the file is made only
    // where there is none, too.
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return lastError();
    // Nor hard links (FAT on a stick): a look, then the rename. Only a name taken between
    // the two is replaced, which nothing here can prevent on such a file system.
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0)
        return EEXIST;
    if (::rename(temporary.constData(), target.constData()) != 0)
        return lastError();
    return 0;
}

QString writeAndReplace(const QString &target, QByteArrayView bytes, bool replace, bool *nameTaken)
{
    const QByteArray targetPath = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();
    // A file replaced keeps its permissions; a new one gets what the umask allows.
    mode_t mode = 0666;
    struct stat old {};
    const bool replacing = replace && ::stat(targetPath.constData(), &old) == 0;
    if (replacing)
        mode = old.st_mode & 07777;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryName(folder));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(lastError());
    }
    if (fd < 0)
        return reasonOf(lastError());

    SystemError failure = 0;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && failure == 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno != EINTR)
                failure = lastError();
            continue;
        }
        if (written == 0)
            failure = ENOSPC;
        data += written;
        left -= written;
    }
    if (failure == 0 && replacing && ::fchmod(fd, mode) != 0)
        failure = lastError();
    // Many file systems report a full disk or a lost stick only here.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = lastError();
    if (::close(fd) != 0 && failure == 0)
        failure = lastError();
    if (failure == 0) {
        if (replace) {
            if (::rename(temporary.constData(), targetPath.constData()) != 0)
                failure = lastError();
        } else {
            failure = placeWithoutReplacing(temporary, targetPath);
            *nameTaken = failure == EEXIST;
        }
    }
    if (failure != 0) {
        ::unlink(temporary.constData());
        return reasonOf(failure);
    }
    // The new name is on the disk as well once the folder is; a failure here loses
    // nothing, as the file itself is already whole under one name or the other.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}
#endif

} // namespace

QString writeWholeFile(const QString &fileName, QByteArrayView bytes)
{
    if (fileName.isEmpty())
        return QStringLiteral("не задано имя файла");
    QFileInfo info(fileName);
    QString target = info.absoluteFilePath();
    if (info.isSymbolicLink()) {
        target = info.symLinkTarget();
        info = QFileInfo(target);
    }
    const bool replacing = info.exists();
    if (replacing) {
        if (info.isDir())
            return QStringLiteral("на этом месте папка, а не файл");
        if (!info.isFile())
            return QStringLiteral("на этом месте не обычный файл, а канал или устройство");
        if (!info.isWritable())
            return QStringLiteral("файл защищён от записи");
    }
    bool nameTaken = false;
    const QString reason = writeAndReplace(target, bytes, true, &nameTaken);
    // Said outright, as the first thing a person fears is that the old file is gone.
    if (!reason.isEmpty() && replacing)
        return reason + QStringLiteral("; прежний файл не изменён");
    return reason;
}

QString writeNewFile(const QString &fileName, QByteArrayView bytes, bool *nameTaken)
{
    bool taken = false;
    QString reason;
    if (fileName.isEmpty()) {
        reason = QStringLiteral("не задано имя файла");
    } else {
        // Not looked at first: only the step that gives the name can tell, at that moment.
        reason = writeAndReplace(QFileInfo(fileName).absoluteFilePath(), bytes, false, &taken);
        if (taken)
            reason = QStringLiteral("файл с таким именем уже есть");
    }
    if (nameTaken)
        *nameTaken = taken;
    return reason;
}

ReadResult readBoundedFile(const QString &fileName, qsizetype maxSize)
{
    ReadResult result;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        result.error = ReadResult::Error::CannotRead;
        result.reason = QStringLiteral("такого файла нет");
        return result;
    }
    if (!info.isFile()) {
        result.error = ReadResult::Error::NotAFile;
        result.reason = info.isDir() ? QStringLiteral("это папка, а не файл")
                                     : QStringLiteral("это не обычный файл, а канал или устройство");
        return result;
    }
    if (info.size() > maxSize) {
        result.error = ReadResult::Error::TooLarge;
        result.reason = QStringLiteral("файл больше %1").arg(sizeText(maxSize));
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt reports every failed open alike; the system's own code tells a refusal.
        const SystemError code = lastError();
        result.error = ReadResult::Error::CannotRead;
        result.reason = isAccessDenied(code) ? QStringLiteral("нет прав на чтение этого файла")
                                             : QStringLiteral("его не удалось прочитать (%1)").arg(file.errorString());
        return result;
    }
    // It may have grown since it was looked at, or be something else by now.
    result.bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = ReadResult::Error::CannotRead;
        result.reason = QStringLiteral("его не удалось прочитать (%1)").arg(file.errorString());
        result.bytes.clear();
    } else if (result.bytes.size() > maxSize) {
        result.error = ReadResult::Error::TooLarge;
        result.reason = QStringLiteral("файл больше %1").arg(sizeText(maxSize));
        result.bytes.clear();
    }
    return result;
}

QString sizeText(qsizetype bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 МиБ").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 КиБ").arg(bytes / 1024);
    return QStringLiteral("%1 байт").arg(bytes);
}

namespace {
// Long enough for any real path or caption, short enough to leave a message readable.
constexpr qsizetype LongestQuoted = 200;
} // namespace

QString quotedFileName(const QString &fileName)
{
    // A longer path keeps its start and its name.
    constexpr qsizetype Shown = LongestQuoted;
    QString shown = QDir::toNativeSeparators(fileName);
    if (shown.size() > Shown)
        shown = shown.left(Shown / 2 - 1) + u'…' + shown.right(Shown / 2);
    return u'«' + shown + u'»';
}

QString quotedText(const QString &text)
{
    if (text.size() <= LongestQuoted)
        return u'«' + text + u'»';
    qsizetype cut = LongestQuoted - 1;
    // A character outside the BMP is not split in two.
    if (text[cut].isLowSurrogate())
        --cut;
    return u'«' + text.left(cut) + u'…' + u'»';
}

} // namespace files
