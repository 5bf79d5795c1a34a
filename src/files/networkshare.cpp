#include "networkshare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace files {

namespace {

// The file itself when it is there, else the nearest folder above it that is: a register
// about to be made is judged by the folder it would go into.
[[maybe_unused]] QString nearestExisting(const QString &fileName)
{
    QString path = QFileInfo(fileName).absoluteFilePath();
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

} // namespace

#ifdef Q_OS_LINUX

namespace {

// The numbers are the kernel's (f_type of statfs), written out here so that this builds
// on a system whose headers lack some of them.
struct NetworkFileSystem {
    quint64 magic;
    const char *name;
};
constexpr NetworkFileSystem NetworkFileSystems[] = {
    {0x6969, "NFS"},
    {0x517B, "SMB"},
    {0xFF534D42, "SMB/CIFS"},
    {0xFE534D42, "SMB2/SMB3"},
    {0x01021997, "9p"},
    {0x73757245, "Coda"},
    {0x5346414F, "AFS"},
    {0x6B414653, "AFS"},
    {0x00C36400, "Ceph"},
    {0x564C, "NCP"},
    {0x0BD00BD0, "Lustre"},
    {0x20030528, "OrangeFS"},
};
constexpr quint64 FuseMagic = 0x65735546;

// The programs that carry a network share through FUSE, by the type they mount with.
constexpr const char *NetworkFuseTypes[] = {
    "sshfs", "smbnetfs", "curlftpfs", "davfs", "glusterfs", "s3fs", "rclone",
    "gvfsd-fuse", "ceph-fuse", "gcsfuse", "goofys", "cifs", "nfs",
};

// A mount point as mountinfo writes it: blanks, tabs, newlines and backslashes as
// three octal digits after a backslash.
QString unescapedMountPoint(QByteArrayView field)
{
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.sliced(i + 1, 3).toByteArray().toInt(&ok, 8);
            if (ok) {
                path += char(code);
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return QFile::decodeName(path);
}

// The type of the file system mounted where the path lies: the longest mount point that
// holds it, the last one mounted there when several are.
QString mountTypeOf(const QString &path)
{
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    qsizetype bestLength = -1;
    QString type;
    for (const QByteArray &line : mountInfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size())
            continue;
        const QString mountPoint = unescapedMountPoint(fields[4]);
        const bool holds = mountPoint == u"/" || canonical == mountPoint || canonical.startsWith(mountPoint + u'/');
        if (holds && mountPoint.size() >= bestLength) {
            bestLength = mountPoint.size();
            type = QString::fromUtf8(fields[separator + 1]);
        }
    }
    return type;
}

} // namespace

QString networkFileSystemName(quint64 magic, QStringView mountType)
{
    for (const NetworkFileSystem &system : NetworkFileSystems)
        if (system.magic == magic)
            return QString::fromLatin1(system.name);
    if (magic == FuseMagic && mountType.startsWith(u"fuse.")) {
        const QStringView program = mountType.sliced(5);
        for (const char *type : NetworkFuseTypes)
            if (program == QLatin1StringView(type))
                return program.toString();
    }
    return {};
}

QString networkShareKind(const QString &fileName)
{
    const QString path = nearestExisting(fileName);
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const auto magic = quint64(quint32(info.f_type));
    return networkFileSystemName(magic, magic == FuseMagic ? QStringView(mountTypeOf(path)) : QStringView());
}

#elif defined(Q_OS_WIN)

bool isUncPath(QStringView nativePath)
{
    if (nativePath.startsWith(u"\\\\?\\UNC\\", Qt::CaseInsensitive))
        return true;
    // \\?\C:\… is a local path written long, \\.\ a device.
    if (nativePath.startsWith(u"\\\\?\\") || nativePath.startsWith(u"\\\\.\\"))
        return false;
    return nativePath.startsWith(u"\\\\");
}

QString networkShareKind(const QString &fileName)
{
    QString native = QDir::toNativeSeparators(nearestExisting(fileName));
    if (isUncPath(native))
        return QStringLiteral("сетевая папка Windows");
    if (native.startsWith(u"\\\\?\\"))
        native = native.sliced(4);
    if (native.size() < 2 || native[1] != u':')
        return {};
    const QString root = native.left(2) + u'\\';
    if (GetDriveTypeW(reinterpret_cast<const wchar_t *>(root.utf16())) == DRIVE_REMOTE)
        return QStringLiteral("сетевой диск %1").arg(native.left(2));
    return {};
}

#else

QString networkShareKind(const QString &fileName)
{
    Q_UNUSED(fileName);
    return {};
}

#endif

} // namespace files
