#pragma once

// A real full disk for the tests of saving: the 16 KiB tmpfs that the test command
// mounts (full-disk.sh) and names in QUARNELIS_FULL_DISK, filled here to the last byte.
// Under Wine the same folder is reached through drive Z:, so a Windows build meets a
// full drive the same way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

class FullDisk
{
public:
    // The folder, emptied; empty with the reason in whyNot when there is none.
    static QString folder(QString *whyNot)
    {
        QString path = qEnvironmentVariable("QUARNELIS_FULL_DISK");
        if (path.isEmpty()) {
            *whyNot = QStringLiteral("QUARNELIS_FULL_DISK names no folder: the full-disk tests run under CTest, "
                                     "which mounts a small tmpfs for them (as root)");
            return {};
        }
#ifdef Q_OS_WIN
        path = QStringLiteral("Z:") + path;
#endif
        QDir dir(path);
        if (!dir.exists()) {
            *whyNot = QStringLiteral("the full-disk folder %1 is not there: was the tmpfs mounted?").arg(path);
            return {};
        }
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
        return dir.absolutePath();
    }

    // Writes a file of the given bytes, while there is room.
    static bool put(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
               && file.write(bytes) == bytes.size();
    }

    // Fills the disk with a file of its own until not one byte more fits; false when it
    // never filled, which would make every test on it pass for the wrong reason.
    static bool fill(const QString &folder)
    {
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        qint64 total = 0;
        while (total < 64 * 1024 * 1024 && filler.write(page) == page.size())
            total += page.size();
        while (total < 64 * 1024 * 1024 && filler.write("f", 1) == 1)
            ++total;
        filler.close();
        QFile probe(folder + QStringLiteral("/probe"));
        const bool full = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && probe.write("x", 1) != 1;
        probe.close();
        probe.remove();
        return full && total < 64 * 1024 * 1024;
    }

    // The names in the folder, hidden ones too: a stray temporary file shows here.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

} // namespace testsupport
