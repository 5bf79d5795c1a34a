#include <QtTest>

#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "filestore.h"
#include "fulldisk.h"
#ifndef Q_OS_WIN
#include "permissions.h"
#endif

using testsupport::FullDisk;

namespace {
QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}
} // namespace

// The one way files are written and read: a failed save leaves the old file as it was,
// on a real full disk too, and nothing but a regular file of bounded size is read.
class TestFileStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    static QByteArray contentOf(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The old file byte for byte, no temporary file left, and the reason in the user's
    // words. Even a few bytes need a block the full disk has not; an empty file needs
    // none (on the tmpfs, nor does its name), so it is saved as on any disk: the old file
    // replaced by it, and nothing else left behind.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("saved");
        QTest::newRow("over an existing file") << true << 3000 << false;
        QTest::newRow("under a new name") << false << 3000 << false;
        QTest::newRow("smaller than the old file") << true << 10 << false;
        QTest::newRow("empty, over an existing file") << true << 0 << true;
    }

    void fullDisk()
    {
        QFETCH(bool, replacing);
        QFETCH(int, size);
        QFETCH(bool, saved);
        QString whyNot;
        const QString folder = FullDisk::folder(&whyNot);
        QVERIFY2(!folder.isEmpty(), qPrintable(whyNot));
        const QString target = folder + u16(u"/акт 17.12.2026.pdf");
        const QByteArray old = QByteArray("old content, to be kept whole\n").repeated(40);
        if (replacing)
            QVERIFY(FullDisk::put(target, old));
        QVERIFY2(FullDisk::fill(folder), "the disk never filled");
        const QStringList before = FullDisk::entries(folder);

        const QString reason = files::writeWholeFile(target, QByteArray(size, 'n'));
        if (saved) {
            QCOMPARE(reason, QString());
            QCOMPARE(contentOf(target), QByteArray());
            QCOMPARE(FullDisk::entries(folder), before);
            return;
        }
        QVERIFY2(reason.contains(u16(u"на диске нет свободного места")), qPrintable(reason));
        QCOMPARE(reason.contains(u16(u"прежний файл не изменён")), replacing);
        QCOMPARE(FullDisk::entries(folder), before);
        if (replacing)
            QCOMPARE(contentOf(target), old);
        else
            QVERIFY(!QFile::exists(target));
    }

    // What stands in the way is named, and is left as it is.
    void refusedTargets()
    {
        const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/page.pdf"));
        QCOMPARE(files::writeWholeFile(nowhere, "x"), u16(u"такой папки нет"));
        QVERIFY(!QFile::exists(nowhere));

        const QString folder = dir.filePath(QStringLiteral("taken.pdf"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(files::writeWholeFile(folder, "x"), u16(u"на этом месте папка, а не файл"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(files::writeWholeFile(QString(), "x").isEmpty(), false);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A file replaced holds the new bytes only, keeps its permissions, and a link keeps
    // pointing at it.
    void replacing()
    {
        const QString fileName = dir.filePath(QStringLiteral("chart.zfchart"));
        QCOMPARE(files::writeWholeFile(fileName, QByteArray(5000, 'a')), QString());
        QCOMPARE(files::writeWholeFile(fileName, "short"), QString());
        QCOMPARE(contentOf(fileName), QByteArray("short"));
#ifndef Q_OS_WIN
        QCOMPARE(::chmod(QFile::encodeName(fileName).constData(), 0640), 0);
        const QString link = dir.filePath(QStringLiteral("link.zfchart"));
        QVERIFY(QFile::link(fileName, link));
        QCOMPARE(files::writeWholeFile(link, "through the link"), QString());
        QVERIFY(QFileInfo(link).isSymbolicLink());
        QCOMPARE(contentOf(fileName), QByteArray("through the link"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(fileName).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QVERIFY(QFile::remove(link));
#endif
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chart.zfchart")});
        QVERIFY(QFile::remove(fileName));
    }

    // A new file takes a name only where nothing has it: what is there stays as it was,
    // and the caller learns that the name was taken, not merely that the write failed.
    void newFile_data()
    {
        QTest::addColumn<QString>("there");
        QTest::newRow("nothing") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
#ifndef Q_OS_WIN
        QTest::newRow("a link to nothing") << "dangling link";
#endif
    }

    void newFile()
    {
        QFETCH(QString, there);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u16(u"дело 12.zfchart"));
        if (there == u"file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        } else if (there == u"folder") {
            QVERIFY(QDir().mkpath(target));
        } else if (there == u"dangling link") {
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), target));
        }

        bool taken = !there.isEmpty(); // the opposite of what is expected
        const QString reason = files::writeNewFile(target, "new", &taken);
        QCOMPARE(taken, !there.isEmpty());
        if (there.isEmpty()) {
            QCOMPARE(reason, QString());
            QCOMPARE(contentOf(target), QByteArray("new"));
        } else {
            QCOMPARE(reason, u16(u"файл с таким именем уже есть"));
        }
        if (there == u"file")
            QCOMPARE(contentOf(target), QByteArray("old"));
        QCOMPARE(QFileInfo(target).isDir(), there == u"folder");
        QCOMPARE(QFileInfo(target).isSymbolicLink(), there == u"dangling link");
        // No temporary file left behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{u16(u"дело 12.zfchart")});
    }

    void reading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        using E = files::ReadResult::Error;
        QTest::newRow("at the limit") << "limit" << int(E::None);
        QTest::newRow("one byte over") << "over" << int(E::TooLarge);
        QTest::newRow("missing") << "missing" << int(E::CannotRead);
        QTest::newRow("a folder") << "folder" << int(E::NotAFile);
#ifndef Q_OS_WIN
        // Neither ends: a pipe without a writer would wait for ever, a device never stops.
        QTest::newRow("a pipe") << "fifo" << int(E::NotAFile);
        QTest::newRow("a device") << "device" << int(E::NotAFile);
        QTest::newRow("without the right to read") << "unreadable" << int(E::CannotRead);
#endif
    }

    void reading()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        constexpr qsizetype Limit = 1000;
        QString fileName = dir.filePath(kind);
        if (kind == u"limit" || kind == u"over")
            QVERIFY(FullDisk::put(fileName, QByteArray(kind == u"limit" ? Limit : Limit + 1, 'r')));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(fileName));
#ifndef Q_OS_WIN
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
        else if (kind == u"device")
            fileName = QStringLiteral("/dev/zero");
        else if (kind == u"unreadable") {
            QVERIFY(FullDisk::put(fileName, "kept"));
            QVERIFY(QFile::setPermissions(fileName, QFileDevice::WriteOwner));
        }
        // Held to the file's permissions as any user is, root included.
        const testsupport::WithoutPermissionOverride asAnyUser;
        QVERIFY2(kind != u"unreadable" || asAnyUser.inEffect(), "the test could not give up reading past permissions");
#endif
        const files::ReadResult read = files::readBoundedFile(fileName, Limit);
        QCOMPARE(int(read.error), error);
        QCOMPARE(read.reason.isEmpty(), read.ok());
        QCOMPARE(read.bytes.size(), read.ok() ? Limit : 0);
        if (read.error == files::ReadResult::Error::TooLarge)
            QVERIFY2(read.reason.contains(files::sizeText(Limit)), qPrintable(read.reason));
        if (kind == u"unreadable")
            QCOMPARE(read.reason, QStringLiteral("нет прав на чтение этого файла"));
    }

    void sizes_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("KiB") << qsizetype(64 * 1024) << u16(u"64 КиБ");
        QTest::newRow("MiB") << qsizetype(4 * 1024 * 1024) << u16(u"4 МиБ");
        QTest::newRow("bytes") << qsizetype(1000) << u16(u"1000 байт");
    }

    void sizes()
    {
        QFETCH(qsizetype, bytes);
        QFETCH(QString, text);
        QCOMPARE(files::sizeText(bytes), text);
    }

    // What a message names stays readable however long it is, and never ends in half a
    // character.
    void quotedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        const QString emoji = QString::fromUtf8("😀");
        QTest::newRow("short") << u16(u"около 40") << u16(u"«около 40»");
        QTest::newRow("the longest whole") << QString(200, u'ж') << u'«' + QString(200, u'ж') + u'»';
        QTest::newRow("one more") << QString(201, u'ж') << u'«' + QString(199, u'ж') + u16(u"…»");
        QTest::newRow("32000 characters") << QString(32000, u'ж') << u'«' + QString(199, u'ж') + u16(u"…»");
        QTest::newRow("a pair across the cut")
            << QString(198, u'ж') + emoji + QString(10, u'ж') << u'«' + QString(198, u'ж') + u16(u"…»");
    }

    void quotedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(files::quotedText(text), quoted);
    }
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_filestore.moc"
