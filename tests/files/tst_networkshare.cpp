#include <QtTest>

#include <QTemporaryDir>

#include <linux/magic.h>

#include "networkshare.h"

// A register file on a network share is refused, as SQLite's locks do not hold there.
// No share can be mounted in the tests, so the file systems are told apart by their
// numbers, checked against the kernel's own header, and the local places the tests do
// have must pass.
class TestNetworkShare : public QObject
{
    Q_OBJECT

private slots:
    void fileSystems_data()
    {
        QTest::addColumn<quint64>("magic");
        QTest::addColumn<QString>("mountType");
        QTest::addColumn<QString>("name");
        QTest::newRow("NFS") << quint64(NFS_SUPER_MAGIC) << "nfs4" << "NFS";
        QTest::newRow("SMB, the old client") << quint64(SMB_SUPER_MAGIC) << "smbfs" << "SMB";
        QTest::newRow("CIFS") << quint64(CIFS_SUPER_MAGIC) << "cifs" << "SMB/CIFS";
        QTest::newRow("SMB2") << quint64(SMB2_SUPER_MAGIC) << "smb3" << "SMB2/SMB3";
        QTest::newRow("9p") << quint64(V9FS_MAGIC) << "9p" << "9p";
        QTest::newRow("Coda") << quint64(CODA_SUPER_MAGIC) << "coda" << "Coda";
        QTest::newRow("AFS") << quint64(AFS_SUPER_MAGIC) << "afs" << "AFS";
        QTest::newRow("kAFS") << quint64(AFS_FS_MAGIC) << "afs" << "AFS";
        QTest::newRow("Ceph") << quint64(CEPH_SUPER_MAGIC) << "ceph" << "Ceph";
        QTest::newRow("NetWare") << quint64(NCP_SUPER_MAGIC) << "ncpfs" << "NCP";
        QTest::newRow("sshfs") << quint64(FUSE_SUPER_MAGIC) << "fuse.sshfs" << "sshfs";
        QTest::newRow("rclone") << quint64(FUSE_SUPER_MAGIC) << "fuse.rclone" << "rclone";
        QTest::newRow("GNOME's shares") << quint64(FUSE_SUPER_MAGIC) << "fuse.gvfsd-fuse" << "gvfsd-fuse";
        // Local disks, a USB stick's file systems included.
        QTest::newRow("ext4") << quint64(EXT4_SUPER_MAGIC) << "ext4" << "";
        QTest::newRow("btrfs") << quint64(BTRFS_SUPER_MAGIC) << "btrfs" << "";
        QTest::newRow("XFS") << quint64(XFS_SUPER_MAGIC) << "xfs" << "";
        QTest::newRow("tmpfs") << quint64(TMPFS_MAGIC) << "tmpfs" << "";
        QTest::newRow("overlay") << quint64(OVERLAYFS_SUPER_MAGIC) << "overlay" << "";
        QTest::newRow("FAT stick") << quint64(MSDOS_SUPER_MAGIC) << "vfat" << "";
        QTest::newRow("exFAT stick") << quint64(EXFAT_SUPER_MAGIC) << "exfat" << "";
        QTest::newRow("NTFS through FUSE") << quint64(FUSE_SUPER_MAGIC) << "fuseblk" << "";
        QTest::newRow("exFAT through FUSE") << quint64(FUSE_SUPER_MAGIC) << "fuse.exfat" << "";
        QTest::newRow("FUSE, type not known") << quint64(FUSE_SUPER_MAGIC) << "" << "";
        QTest::newRow("sshfs's type on a local file system") << quint64(EXT4_SUPER_MAGIC) << "fuse.sshfs" << "";
    }

    void fileSystems()
    {
        QFETCH(quint64, magic);
        QFETCH(QString, mountType);
        QFETCH(QString, name);
        QCOMPARE(files::networkFileSystemName(magic, mountType), name);
    }

    // The folders the tests write to are local: a file there, one not made yet, and one
    // in a folder not made yet (judged by the nearest folder that is there).
    void localPlaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("register.sqlite")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const QString &path : {file.fileName(), dir.filePath(QStringLiteral("new.sqlite")),
                                    dir.filePath(QStringLiteral("a/b/new.sqlite")), QStringLiteral("relative.sqlite")}) {
            QCOMPARE(files::networkShareKind(path), QString());
            QVERIFY(!files::isOnNetworkShare(path));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkShare)
#include "tst_networkshare.moc"
