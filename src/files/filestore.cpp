#include "filestore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>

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
    return QStringLiteral("системная ошибка %1 (%2)").arg(code).arg(systemErrorText(code));
}

// Why a file could not be opened for reading. The words for writing say "no such
// folder" for a missing name, and rights to write.
QString readReasonOf(SystemError code)
{
    if (isAccessDenied(code))
        return QStringLiteral("нет прав на чтение этого файла");
#ifdef Q_OS_WIN
    if (code == ERROR_FILE_NOT_FOUND)
        return QStringLiteral("такого файла нет");
    if (code == ERROR_PATH_NOT_FOUND)
        return QString::fromUtf16(NoFolder);
#else
    if (code == ENOENT)
        return QStringLiteral("такого файла нет");
    if (code == ENOTDIR)
        return QString::fromUtf16(NoFolder);
#endif
    return QStringLiteral("его не удалось прочитать (%1)").arg(reasonOf(code));
}

// Pieces of at most this size are written, so that a huge write is not one call that a
// system may cut short without saying why, and a test sees the file between pieces.
constexpr qsizetype WritePiece = 1 << 20;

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

// Whether nothing has that name: a name that cannot be looked at for another reason may
// well be taken.
bool missing(const QString &nativePath)
{
    if (GetFileAttributesW(native(nativePath)) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Removes a file of our own making, also once it has taken on the read-only attribute of
// a file it was to replace.
void removeOwnFile(const QString &nativePath)
{
    if (!DeleteFileW(native(nativePath)) && GetLastError() == ERROR_ACCESS_DENIED
        && SetFileAttributesW(native(nativePath), FILE_ATTRIBUTE_NORMAL))
        DeleteFileW(native(nativePath));
}

// The failures of a replace that another program's brief hold on the old file or on the
// new one gives, which a later try may not meet. Windows says "access denied" for a file
// being deleted or renamed, and ReplaceFileW's own codes name only the step that failed.
bool mayPass(SystemError code)
{
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return true;
    default:
        return false;
    }
}

// Whether another program has the file open without letting it be renamed or deleted: it
// is opened for deletion, as a rename opens it, sharing everything, and closed at once.
bool heldByAnother(const QString &nativePath)
{
    const HANDLE handle = CreateFileW(native(nativePath), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return false;
}

// One try to put the temporary file in the place of the target with ReplaceFileW, which
// keeps what Windows keeps of a file (its access list, its attributes, its alternate
// streams) where a move over it would drop them. The old file is given a backup name
// rather than deleted, so that each way ReplaceFileW fails leaves it whole under one of
// the two names:
// - ERROR_UNABLE_TO_REMOVE_REPLACED and ERROR_UNABLE_TO_MOVE_REPLACEMENT (with a backup
//   name given): both files keep their names;
// - ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file has the backup name and the new one
//   still its temporary name; the old file is given its own name back.
// Returns the error; *kept is the backup name when the old file could not have its own
// name back (something else took it meanwhile), and the old file is left there.
SystemError replaceOnce(const QString &temporary, const QString &target, QString *kept)
{
    QString backup;
    for (int attempt = 0; attempt < 100 && backup.isEmpty(); ++attempt) {
        backup = QDir::toNativeSeparators(temporaryName(QFileInfo(QDir::fromNativeSeparators(target)).absolutePath()));
        if (!missing(backup))
            backup.clear();
    }
    if (backup.isEmpty())
        return ERROR_FILE_EXISTS;
    SystemError failure = ERROR_SUCCESS;
    if (const auto &hook = ReplaceFileHook::get())
        failure = hook(QDir::fromNativeSeparators(target), QDir::fromNativeSeparators(temporary),
                       QDir::fromNativeSeparators(backup));
    else if (!ReplaceFileW(native(target), native(temporary), native(backup), REPLACEFILE_WRITE_THROUGH, nullptr, nullptr))
        failure = lastError();
    if (missing(backup))
        return failure;
    if (failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || (failure != ERROR_SUCCESS && missing(target))) {
        if (!MoveFileExW(native(backup), native(target), MOVEFILE_WRITE_THROUGH))
            *kept = backup;
        return failure;
    }
    // Replaced, the backup is the old file; otherwise a copy of it at most. A backup that
    // another program still has open goes when that program lets go.
    removeOwnFile(backup);
    return failure;
}

// Replaces the target, trying again for a while when another program has it (or the new
// file) open for a moment. Between tries the thread sleeps: the save is the one thing the
// user waits for, and nothing else could go on meanwhile.
SystemError replaceExisting(const QString &temporary, const QString &target, QString *kept)
{
    constexpr DWORD Pause = 50;
    const QDeadlineTimer deadline(HeldFileRetryTime);
    for (;;) {
        SystemError failure = replaceOnce(temporary, target, kept);
        // A file system that cannot replace (as some network redirectors cannot) gets the
        // move the program has always made, and a target someone deleted meanwhile leaves
        // the name free for it.
        const bool cannotReplace = failure == ERROR_INVALID_FUNCTION || failure == ERROR_NOT_SUPPORTED
                                   || failure == ERROR_INVALID_PARAMETER;
        if ((cannotReplace || (failure == ERROR_FILE_NOT_FOUND && missing(target))) && kept->isEmpty())
            failure = MoveFileExW(native(temporary), native(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                          ? ERROR_SUCCESS
                          : lastError();
        if (failure == ERROR_SUCCESS || !kept->isEmpty() || !mayPass(failure))
            return failure;
        // Checked before the pause and the test's hook, so that a try always follows them.
        if (deadline.hasExpired())
            return heldByAnother(target) ? ERROR_SHARING_VIOLATION : failure;
        Sleep(DWORD(qBound<qint64>(0, deadline.remainingTime(), Pause)));
        if (const auto &hook = ReplaceRetryHook::get())
            hook(QDir::fromNativeSeparators(target));
    }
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
        if (const auto &hook = WriteStepHook::get())
            hook(QDir::fromNativeSeparators(temporary));
        const DWORD chunk = DWORD(qMin<qsizetype>(left, WritePiece));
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
    // A file that is there is replaced keeping what Windows keeps of it; a name that
    // nothing has is given by a move.
    QString kept;
    if (failure == ERROR_SUCCESS && replace && !missing(QDir::toNativeSeparators(target))) {
        failure = replaceExisting(temporary, QDir::toNativeSeparators(target), &kept);
    } else if (failure == ERROR_SUCCESS
               && !MoveFileExW(native(temporary), native(QDir::toNativeSeparators(target)),
                               (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH)) {
        failure = lastError();
        *nameTaken = !replace && (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS);
    }
    if (failure != ERROR_SUCCESS) {
        removeOwnFile(temporary);
        if (!kept.isEmpty())
            return reasonOf(failure)
                   + QStringLiteral("; прежний файл остался в той же папке под именем %1")
                         .arg(quotedText(QFileInfo(QDir::fromNativeSeparators(kept)).fileName()));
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

// The process's umask, without changing it: umask() can only be read by setting it,
// and for that moment another thread's new file would get the wrong permissions.
mode_t currentUmask()
{
#ifdef Q_OS_LINUX
    // Linux tells it since 4.7.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray status(4096, '\0');
        qsizetype size = 0;
        for (ssize_t got = 1; got > 0 && size < status.size(); size += got)
            got = qMax<ssize_t>(0, ::read(fd, status.data() + size, size_t(status.size() - size)));
        ::close(fd);
        status.truncate(size);
        const qsizetype at = status.indexOf("\nUmask:");
        if (at >= 0) {
            bool ok = false;
            const uint mask = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask);
        }
    }
#endif
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

QString writeAndReplace(const QString &target, QByteArrayView bytes, bool replace, bool *nameTaken)
{
    const QByteArray targetPath = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();
    struct stat old {};
    const bool replacing = replace && ::stat(targetPath.constData(), &old) == 0;

    // Made readable by its owner alone: a case saved in a shared folder is read by nobody
    // else before it is whole, nor ever when the file it replaces was the owner's alone.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryName(folder));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(lastError());
    }
    if (fd < 0)
        return reasonOf(lastError());

    // A file replaced keeps its group, where its owner may give it, and its permissions,
    // from before the first byte, as those are who could read it already; a new one gets
    // what the umask allows once it is whole.
    SystemError failure = 0;
    mode_t mode = 0666 & ~currentUmask();
    if (replacing) {
        mode = old.st_mode & 07777;
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            failure = lastError();
        } else if (made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Left in a group of its own: what the old group could do is not given to
            // the members of another.
            mode &= ~mode_t(S_IRWXG | S_ISGID);
        }
        if (failure == 0 && ::fchmod(fd, mode) != 0)
            failure = lastError();
    }

    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && failure == 0) {
        if (const auto &hook = WriteStepHook::get())
            hook(QFile::decodeName(temporary));
        const ssize_t written = ::write(fd, data, size_t(qMin(left, WritePiece)));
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
    // A new file is opened to others only now; a write by anyone but root clears the
    // set-user and set-group bits, which a file replaced gets back.
    if (failure == 0 && (!replacing || (mode & (S_ISUID | S_ISGID))) && ::fchmod(fd, mode) != 0)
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

namespace {

// As many links as QSaveFile follows, and Linux in a path.
constexpr int MostLinks = 128;

// The file that fileName stands for at the end of its chain of symbolic links, each
// link's target taken from its own folder, or the empty text and why not. A link that
// names nothing names the file to make.
QString linkedFile(const QString &fileName, QString *whyNot)
{
    QFileInfo info(fileName);
    QString target = info.absoluteFilePath();
    QStringList passed;
    while (info.isSymbolicLink()) {
        if (passed.size() == MostLinks) {
            *whyNot = QStringLiteral("цепочка символических ссылок длиннее %1, файла в её конце не найти").arg(MostLinks);
            return {};
        }
        passed += QDir::cleanPath(target);
        target = info.symLinkTarget();
        if (passed.contains(QDir::cleanPath(target))) {
            *whyNot = QStringLiteral("символические ссылки ведут по кругу через %1 и не приводят к файлу")
                          .arg(quotedFileName(target));
            return {};
        }
        info = QFileInfo(target);
    }
    return target;
}

} // namespace

QString writeWholeFile(const QString &fileName, QByteArrayView bytes)
{
    if (fileName.isEmpty())
        return QStringLiteral("не задано имя файла");
    QString whyNot;
    const QString target = linkedFile(fileName, &whyNot);
    if (target.isEmpty())
        return whyNot;
    const QFileInfo info(target);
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

namespace {

ReadResult refusedRead(ReadResult::Error error, const QString &reason)
{
    ReadResult result;
    result.error = error;
    result.reason = reason;
    return result;
}

ReadResult notAFile(bool folder)
{
    return refusedRead(ReadResult::Error::NotAFile, folder ? QStringLiteral("это папка, а не файл")
                                                           : QStringLiteral("это не обычный файл, а канал или устройство"));
}

ReadResult tooLarge(qsizetype maxSize)
{
    return refusedRead(ReadResult::Error::TooLarge, QStringLiteral("файл больше %1").arg(sizeText(maxSize)));
}

} // namespace

ReadResult readBoundedFile(const QString &fileName, qsizetype maxSize)
{
    // Room for the size the file has, and one byte past it: a file that has grown since
    // it was asked is read on, up to one byte past the limit, which tells it.
    QByteArray bytes;
    qsizetype size = 0;
    const auto room = [&bytes, &size, maxSize] {
        if (size == bytes.size())
            bytes.resize(qMin(qMax<qsizetype>(2 * size, 4096), maxSize + 1));
        return bytes.size() - size;
    };
    ReadResult::Error refused = ReadResult::Error::None;
    bool folder = false;
    QDateTime modified;
#ifdef Q_OS_WIN
    // A folder is opened only with backup semantics, so that it can be told from a refusal.
    const HANDLE handle = CreateFileW(native(QDir::toNativeSeparators(fileName)), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return refusedRead(ReadResult::Error::CannotRead, readReasonOf(lastError()));
    BY_HANDLE_FILE_INFORMATION info {};
    SystemError failure = ERROR_SUCCESS;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        refused = ReadResult::Error::NotAFile;
    } else if (!GetFileInformationByHandle(handle, &info)) {
        failure = lastError();
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        refused = ReadResult::Error::NotAFile;
        folder = true;
    } else if (const quint64 fileSize = quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow; fileSize > quint64(maxSize)) {
        refused = ReadResult::Error::TooLarge;
    } else {
        bytes.resize(qsizetype(fileSize) + 1);
    }
    if (failure == ERROR_SUCCESS && refused != ReadResult::Error::NotAFile) {
        // In 100 ns since 1601.
        constexpr qint64 From1601To1970 = 11644473600000;
        const quint64 ticks = quint64(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
        modified = QDateTime::fromMSecsSinceEpoch(qint64(ticks / 10000) - From1601To1970, Qt::UTC);
    }
    while (failure == ERROR_SUCCESS && refused == ReadResult::Error::None && size <= maxSize) {
        DWORD got = 0;
        if (!ReadFile(handle, bytes.data() + size, DWORD(qMin<qsizetype>(room(), WritePiece)), &got, nullptr))
            failure = lastError();
        else if (got == 0)
            break;
        size += got;
    }
    CloseHandle(handle);
#else
    // Opened without waiting for a writer of a pipe or for another program's lease, and
    // asked what it is only then: a check of the name before the open would look at
    // whatever had the name at that moment, not necessarily at what is read.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const SystemError code = lastError();
        if (code == EWOULDBLOCK)
            return refusedRead(ReadResult::Error::CannotRead, QString::fromUtf16(InUse));
        return refusedRead(ReadResult::Error::CannotRead, readReasonOf(code));
    }
    struct stat info {};
    SystemError failure = 0;
    if (::fstat(fd, &info) != 0) {
        failure = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        refused = ReadResult::Error::NotAFile;
        folder = S_ISDIR(info.st_mode);
    } else if (info.st_size > maxSize) {
        refused = ReadResult::Error::TooLarge;
    } else {
        bytes.resize(qsizetype(info.st_size) + 1);
    }
    if (failure == 0 && refused != ReadResult::Error::NotAFile)
        modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
                                                  Qt::UTC);
    while (failure == 0 && refused == ReadResult::Error::None && size <= maxSize) {
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(room()));
        if (got < 0) {
            if (errno != EINTR)
                failure = lastError();
            continue;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
#endif
    if (refused == ReadResult::Error::NotAFile)
        return notAFile(folder);
    if (failure != 0)
        return refusedRead(ReadResult::Error::CannotRead, QStringLiteral("его не удалось прочитать (%1)").arg(reasonOf(failure)));
    if (refused == ReadResult::Error::TooLarge || size > maxSize) {
        ReadResult result = tooLarge(maxSize);
        result.modified = modified;
        return result;
    }
    bytes.truncate(size);
    ReadResult result;
    result.bytes = std::move(bytes);
    result.modified = modified;
    return result;
}

FileStamp stampOf(QByteArrayView content, const QDateTime &modified)
{
    return {content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha256), modified};
}

FileStamp stampOf(const ReadResult &read)
{
    return stampOf(read.bytes, read.modified);
}

QString systemErrorText(unsigned long code)
{
#ifdef Q_OS_WIN
    // Qt's qt_error_string() reads any code as the C library's: 13, the Win32 "the data
    // is invalid", would come out as "Permission denied". Windows says it in the
    // language of the user's Windows.
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString result = length > 0 ? QString::fromWCharArray(text, int(length)) : QString();
    LocalFree(text);
    // Its texts end in a full stop and a line break; a message goes on after them.
    while (!result.isEmpty() && (result.back().isSpace() || result.back() == u'.'))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("код %1").arg(code) : result;
#else
    return qt_error_string(int(code));
#endif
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

QString shortenedText(const QString &text)
{
    if (text.size() <= LongestQuoted)
        return text;
    // The start says what the text is, the end which file or which part of it: both are
    // kept, cut only where a character as the reader sees it begins (a letter with its
    // accents, a character outside the BMP as its surrogate pair), and the whole stays
    // within LongestQuoted with the ellipsis between.
    constexpr qsizetype HeadRoom = (LongestQuoted - 1) / 2;
    constexpr qsizetype TailRoom = LongestQuoted - 1 - HeadRoom;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(HeadRoom + 1);
    const qsizetype headEnd = std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    graphemes.setPosition(text.size() - TailRoom - 1);
    qsizetype tailStart = graphemes.toNextBoundary();
    if (tailStart < 0)
        tailStart = text.size();
    return text.left(headEnd) + u'…' + text.mid(tailStart);
}

QString quotedFileName(const QString &fileName)
{
    return u'«' + shortenedText(QDir::toNativeSeparators(fileName)) + u'»';
}

QString quotedText(const QString &text)
{
    return u'«' + shortenedText(text) + u'»';
}

} // namespace files
