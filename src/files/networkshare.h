#pragma once

// Whether a file lies on a network share. A SQLite database keeps itself whole by
// locking its file, and over NFS, SMB and their kin those locks are not kept reliably:
// two PCs saving at once can corrupt it. The register refuses such a place and points
// to the server instead.

#include <QString>
#include <QStringView>

namespace files {

// The kind of network file system the file (or, for a file not there yet, the folder
// that would hold it) lies on, as a message names it: "NFS", "SMB/CIFS", "9p",
// "sshfs"…; empty for a local disk, and when it cannot be told.
QString networkShareKind(const QString &fileName);

inline bool isOnNetworkShare(const QString &fileName)
{
    return !networkShareKind(fileName).isEmpty();
}

#ifdef Q_OS_LINUX
// The network file system of a statfs() magic number; for FUSE (a file system in a
// program), by its type as /proc/self/mountinfo gives it ("fuse.sshfs"), as FUSE
// carries local disks (NTFS, exFAT) as well. Empty for a local one.
QString networkFileSystemName(quint64 magic, QStringView mountType);
#endif

#ifdef Q_OS_WIN
// True for a path Windows reaches over the network by its name alone: \\server\share
// and \\?\UNC\server\share.
bool isUncPath(QStringView nativePath);
#endif

} // namespace files
