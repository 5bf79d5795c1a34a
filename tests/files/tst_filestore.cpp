#include <QtTest>

#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <cstring>
#ifdef Q_OS_WIN
#include <QElapsedTimer>
#include <QProcess>

#include <windows.h>

#include <sddl.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "filestore.h"
#include "fulldisk.h"
#include "hooks.h"
#ifndef Q_OS_WIN
#include "permissions.h"
#endif

using testsupport::FullDisk;

namespace {
QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Reads in a thread of its own, so that a read that hangs fails this test at once
// instead of stopping the whole run: after a wait far longer than any read here takes,
// unblock() lets the read go on (opens the pipe's other end, gives up the lease) and the
// test fails.
files::ReadResult readOrFail(const QString &fileName, qsizetype limit, const std::function<void()> &unblock,
                             bool *hung)
{
    files::ReadResult read;
    std::unique_ptr<QThread> reader(QThread::create([&] { read = files::readBoundedFile(fileName, limit); }));
    reader->start();
    *hung = !reader->wait(QDeadlineTimer(10000));
    if (*hung) {
        if (unblock)
            unblock();
        reader->wait();
    }
    return read;
}

#ifdef Q_OS_WIN
// Another program holding a file open, as a PDF viewer does: file-holder.exe
// (fileholder.cpp), built beside this test. Each step returns once the holder has said
// it is done, so that what the test does next meets the file held, or let go, whatever
// the machine's load.
class FileHolder
{
public:
    FileHolder() = default;
    FileHolder(const FileHolder &) = delete;
    FileHolder &operator=(const FileHolder &) = delete;
    ~FileHolder() { letGo(); }

    bool hold(const QString &fileName, const QStringList &options)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/file-holder.exe"),
                        QStringList{QDir::toNativeSeparators(fileName)} + options);
        return waitFor("held\n");
    }

    bool letGo()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_said.contains("let go\n");
        m_process.write("\n");
        const bool gone = waitFor("let go\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished();
        return gone;
    }

private:
    // No fixed wait: only a holder that stops without saying it fails the test, at once.
    bool waitFor(const QByteArray &line)
    {
        while (!m_said.contains(line)) {
            if (!m_process.waitForReadyRead(-1) && m_process.bytesAvailable() == 0)
                return false;
            m_said += m_process.readAllStandardOutput();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_said;
};

std::wstring nativeName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName).toStdWString();
}

// The file's access list (its DACL) in the words of the security descriptor language.
QString accessListOf(const QString &fileName)
{
    DWORD size = 0;
    const std::wstring name = nativeName(fileName);
    GetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    QByteArray descriptor(qsizetype(size), '\0');
    wchar_t *text = nullptr;
    if (size == 0 || !GetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)
        || !ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                                 DACL_SECURITY_INFORMATION, &text, nullptr))
        return QStringLiteral("<no access list: error %1>").arg(GetLastError());
    const QString result = QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
#endif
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

    // No stand-in for a step of writing outlives the test that set it.
    void cleanup()
    {
        QStringList left = testsupport::hooksLeft(testsupport::HookList<files::WriteStepHook>{});
#ifdef Q_OS_WIN
        left += testsupport::hooksLeft(testsupport::HookList<files::ReplaceRetryHook, files::ReplaceFileHook>{});
#endif
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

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

#ifndef Q_OS_WIN
    // Nobody reads a case before it is saved: in a folder anyone may read, the temporary
    // file is its owner's alone, or has the old file's group and mode, from before its
    // first byte to its last; a new file is opened to what the umask allows only once it
    // is whole. (On Windows a new file takes the folder's permissions, as before.)
    void temporaryFileMode_data()
    {
        QTest::addColumn<int>("oldMode"); // -1: no file there yet
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("otherGroup");
        QTest::addColumn<int>("modeWhileWritten");
        QTest::addColumn<int>("finalMode");
        QTest::newRow("a file of its owner alone") << 0600 << 022 << false << 0600 << 0600;
        QTest::newRow("a file its group reads") << 0640 << 022 << false << 0640 << 0640;
        QTest::newRow("a file of another group, which it keeps") << 0640 << 022 << true << 0640 << 0640;
        QTest::newRow("a new file, umask 022") << -1 << 022 << false << 0600 << 0644;
        QTest::newRow("a new file, umask 027") << -1 << 027 << false << 0600 << 0640;
    }

    void temporaryFileMode()
    {
        QFETCH(int, oldMode);
        QFETCH(int, umask);
        QFETCH(bool, otherGroup);
        QFETCH(int, modeWhileWritten);
        QFETCH(int, finalMode);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString target = folder.filePath(u16(u"дело 12.zfchart"));
        const QByteArray targetPath = QFile::encodeName(target);
        gid_t group = ::getegid();
        if (oldMode >= 0) {
            QVERIFY(FullDisk::put(target, "old"));
            QCOMPARE(::chmod(targetPath.constData(), mode_t(oldMode)), 0);
            if (otherGroup) {
                // Any group but the one a file of ours gets; only root may give it.
                group = group == 12345 ? 12346 : 12345;
                if (::chown(targetPath.constData(), uid_t(-1), group) != 0)
                    QSKIP("only root can give a file a group it is not in");
            }
        }
        const mode_t oldMask = ::umask(mode_t(umask));
        struct Seen {
            mode_t mode;
            gid_t group;
        };
        QList<Seen> seen;
        bool lost = false;
        {
            const files::WriteStepHook::Scoped look([&](const QString &temporary) {
                struct stat info {};
                if (::lstat(QFile::encodeName(temporary).constData(), &info) != 0)
                    lost = true;
                seen += Seen{mode_t(info.st_mode & 07777), info.st_gid};
            });
            // Three pieces, and a look before each.
            const QString reason = files::writeWholeFile(target, QByteArray(3 * 1024 * 1024 - 7, 'n'));
            ::umask(oldMask);
            QCOMPARE(reason, QString());
        }
        QVERIFY(!lost);
        QCOMPARE(seen.size(), 3);
        for (const Seen &look : seen) {
            QCOMPARE(look.mode, mode_t(modeWhileWritten));
            QCOMPARE(look.group, group);
        }
        struct stat info {};
        QCOMPARE(::stat(targetPath.constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(finalMode));
        QCOMPARE(info.st_gid, group);
        QCOMPARE(info.st_size, off_t(3 * 1024 * 1024 - 7));
    }

    // A link is followed to the end of its chain, each target read from the link's own
    // folder; the links stay links, and a loop is refused before anything is written.
    void links_data()
    {
        QTest::addColumn<QStringList>("links"); // "name>target" in the folder, made in order
        QTest::addColumn<QString>("saved");     // the name written through
        QTest::addColumn<QString>("written");   // the file that gets the bytes; empty: none
        QTest::addColumn<QString>("reason");
        const auto list = [](std::initializer_list<const char *> pairs) {
            QStringList result;
            for (const char *pair : pairs)
                result += QString::fromUtf8(pair);
            return result;
        };
        QTest::newRow("a chain of two links") << list({"first>second", "second>@/chart"}) << "first" << "chart" << "";
        QTest::newRow("relative targets, each from its own folder")
            << list({"a/first>../b/second", "b/second>c/third", "b/c/third>../../chart"}) << "a/first" << "chart" << "";
        QTest::newRow("a link to nothing") << list({"first>new chart"}) << "first" << "new chart" << "";
        QTest::newRow("a chain that ends in nothing")
            << list({"first>second", "second>sub/new chart"}) << "first" << "sub/new chart" << "";
        QTest::newRow("a loop") << list({"first>second", "second>third", "third>second"}) << "first" << ""
                                << u16(u"символические ссылки ведут по кругу через «@/second» и не приводят к файлу");
        QTest::newRow("a link to itself") << list({"first>first"}) << "first" << ""
                                          << u16(u"символические ссылки ведут по кругу через «@/first» и не приводят к файлу");
    }

    void links()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, saved);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString root = QDir(folder.path()).canonicalPath();
        // "@" stands for the folder; any other target is left as written, relative.
        const auto inFolder = [&root](QString text) { return text.replace(u'@', root); };
        QVERIFY(QDir(root).mkpath(QStringLiteral("a/b")) && QDir(root).mkpath(QStringLiteral("b/c"))
                && QDir(root).mkpath(QStringLiteral("sub")));
        QVERIFY(FullDisk::put(root + QStringLiteral("/chart"), "old"));
        for (const QString &link : links) {
            const QStringList parts = link.split(u'>');
            QCOMPARE(::symlink(QFile::encodeName(inFolder(parts[1])).constData(),
                               QFile::encodeName(root + u'/' + parts[0]).constData()),
                     0);
        }
        const auto everything = [&root] {
            QStringList all;
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all += it.next();
            all.sort();
            return all;
        };
        const QStringList before = everything();

        QCOMPARE(files::writeWholeFile(root + u'/' + saved, "new"), QDir::toNativeSeparators(inFolder(reason)));
        for (const QString &link : links) {
            const QStringList parts = link.split(u'>');
            const QFileInfo info(root + u'/' + parts[0]);
            QVERIFY2(info.isSymbolicLink(), qPrintable(parts[0]));
            char target[4096] = {};
            QVERIFY(::readlink(QFile::encodeName(info.filePath()).constData(), target, sizeof target - 1) > 0);
            QCOMPARE(QFile::decodeName(target), inFolder(parts[1]));
        }
        if (written.isEmpty()) {
            QCOMPARE(everything(), before);
            QCOMPARE(contentOf(root + QStringLiteral("/chart")), QByteArray("old"));
        } else {
            QCOMPARE(contentOf(root + u'/' + written), QByteArray("new"));
            QVERIFY(!QFileInfo(root + u'/' + written).isSymbolicLink());
            QStringList expected = before;
            if (!expected.contains(root + u'/' + written)) {
                expected += root + u'/' + written;
                expected.sort();
            }
            QCOMPARE(everything(), expected);
        }
    }
#endif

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

    // Only a regular file is read, at once or not at all, and a refusal gives its real
    // cause: the one from the call that failed.
    void reading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        using E = files::ReadResult::Error;
        const QString refused = u16(u"это не обычный файл, а канал или устройство");
        const QString noRights = u16(u"нет прав на чтение этого файла");
        QTest::newRow("at the limit") << "limit" << int(E::None) << "";
        QTest::newRow("one byte over") << "over" << int(E::TooLarge) << u16(u"файл больше 1000 байт");
        QTest::newRow("missing") << "missing" << int(E::CannotRead) << u16(u"такого файла нет");
        QTest::newRow("under a file, not a folder") << "limit/inside" << int(E::CannotRead) << u16(u"такой папки нет");
        QTest::newRow("a folder") << "folder" << int(E::NotAFile) << u16(u"это папка, а не файл");
#ifndef Q_OS_WIN
        // None ends: a pipe without a writer would wait for ever, a device never stops,
        // and another program's lease (Samba's, for a file open on a Windows PC) holds an
        // open until that program lets go.
        QTest::newRow("a pipe") << "fifo" << int(E::NotAFile) << refused;
        QTest::newRow("a device") << "device" << int(E::NotAFile) << refused;
        QTest::newRow("held by another program") << "leased" << int(E::CannotRead) << u16(u"файл открыт в другой программе");
        QTest::newRow("without the right to read") << "unreadable" << int(E::CannotRead) << noRights;
        QTest::newRow("in a folder without the right to look in") << "closed/file" << int(E::CannotRead) << noRights;
#endif
    }

    void reading()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QFETCH(QString, reason);
        constexpr qsizetype Limit = 1000;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString fileName = folder.filePath(kind);
        std::function<void()> unblock;
        if (kind.startsWith(u"limit") || kind == u"over")
            QVERIFY(FullDisk::put(folder.filePath(kind.section(u'/', 0, 0)), QByteArray(kind == u"over" ? Limit + 1 : Limit, 'r')));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(fileName));
#ifndef Q_OS_WIN
        const QByteArray path = QFile::encodeName(fileName);
        int leaseHolder = -1;
        const auto letGo = qScopeGuard([&leaseHolder] {
            if (leaseHolder >= 0)
                ::close(leaseHolder);
        });
        // A lease broken tells its holder by a signal that would end the test.
        const auto oldSignal = std::signal(SIGIO, SIG_IGN);
        const auto restoreSignal = qScopeGuard([oldSignal] { std::signal(SIGIO, oldSignal); });
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            unblock = [path] { ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)); };
        } else if (kind == u"device") {
            fileName = QStringLiteral("/dev/zero");
        } else if (kind == u"leased") {
            QVERIFY(FullDisk::put(fileName, "held"));
            leaseHolder = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(leaseHolder >= 0);
            QVERIFY2(::fcntl(leaseHolder, F_SETLEASE, F_WRLCK) == 0, "this file system takes no leases");
            unblock = [leaseHolder] { ::fcntl(leaseHolder, F_SETLEASE, F_UNLCK); };
        } else if (kind == u"unreadable") {
            QVERIFY(FullDisk::put(fileName, "kept"));
            QVERIFY(QFile::setPermissions(fileName, QFileDevice::WriteOwner));
        } else if (kind == u"closed/file") {
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("closed"))));
            QVERIFY(FullDisk::put(fileName, "kept"));
            QCOMPARE(::chmod(QFile::encodeName(folder.filePath(QStringLiteral("closed"))).constData(), 0600), 0);
        }
        // Held to the file's permissions as any user is, root included; the reading
        // thread starts with the same capabilities as this one.
        const testsupport::WithoutPermissionOverride asAnyUser;
        QVERIFY2(reason != u16(u"нет прав на чтение этого файла") || asAnyUser.inEffect(),
                 "the test could not give up reading past permissions");
#endif
        bool hung = false;
        const files::ReadResult read = readOrFail(fileName, Limit, unblock, &hung);
#ifndef Q_OS_WIN
        if (kind == u"closed/file")
            QCOMPARE(::chmod(QFile::encodeName(folder.filePath(QStringLiteral("closed"))).constData(), 0700), 0);
#endif
        QVERIFY2(!hung, "the read waited");
        QCOMPARE(int(read.error), error);
        QCOMPARE(read.reason, reason);
        QCOMPARE(read.bytes, read.ok() ? QByteArray(Limit, 'r') : QByteArray());
    }

#ifdef Q_OS_WIN
    // A Win32 code is told in Windows' own words, in the user's language, not as the C
    // library's code of the same number: 5 is not "Input/output error" nor 32 "Broken pipe"
    // nor 13 "Permission denied".
    void windowsErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        // Words of Windows' text, in Windows' and in Wine's: "Отказано в доступе",
        // "Доступ запрещён"; "Процесс не может получить доступ к файлу, так как этот файл
        // занят другим процессом", "Конфликт совместного доступа"; "Недопустимые данные",
        // "Неверные данные".
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("ERROR_ACCESS_DENIED") << 5 << u16(u"доступ") << "access";
        QTest::newRow("ERROR_SHARING_VIOLATION") << 32 << u16(u"доступ") << "sharing|another process";
        QTest::newRow("ERROR_INVALID_DATA") << 13 << u16(u"данные") << "data";
    }

    void windowsErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        const QString text = files::systemErrorText(ulong(code));
        QVERIFY(!text.isEmpty());
        QVERIFY2(text != QString::fromLocal8Bit(std::strerror(code)), qPrintable(text));
        // A message goes on after it.
        QVERIFY2(!text.endsWith(u'.') && !text.endsWith(u'\n'), qPrintable(text));
        const bool inRussian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
        const QRegularExpression words(inRussian ? russian : english, QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(text.contains(words), qPrintable(text));
    }
#endif

#ifdef Q_OS_WIN
    // A file another program has open without letting it be renamed (a PDF in a viewer) is
    // replaced as soon as that program lets go, within a short time; held on, it is kept
    // and the user is told that it is open in another program, not that there are no
    // rights. Held by a program that lets it be deleted, it is replaced at once.
    void heldTarget_data()
    {
        QTest::addColumn<QStringList>("holding"); // the holder's options
        QTest::addColumn<bool>("letsGo");         // when asked before the second try
        QTest::addColumn<QString>("reason");
        QTest::newRow("held on") << QStringList() << false
                                 << u16(u"файл открыт в другой программе; прежний файл не изменён");
        QTest::newRow("let go after half a second") << QStringList{QStringLiteral("--linger"), QStringLiteral("500")}
                                                    << true << QString();
        QTest::newRow("held, letting it be deleted") << QStringList{QStringLiteral("--share-delete")} << false << QString();
    }

    void heldTarget()
    {
        QFETCH(QStringList, holding);
        QFETCH(bool, letsGo);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u16(u"заключение 12.pdf"));
        QVERIFY(FullDisk::put(target, "old"));
        FileHolder holder;
        QVERIFY2(holder.hold(target, holding), "the holder did not take the file");

        int retries = 0;
        bool letGo = false;
        QString result;
        QElapsedTimer clock;
        {
            // The holder is told before the second try and has let go when it returns, so
            // that try meets the file free however long the telling took.
            const files::ReplaceRetryHook::Scoped retry([&](const QString &) {
                if (++retries == 1 && letsGo)
                    letGo = holder.letGo();
            });
            clock.start();
            result = files::writeWholeFile(target, "new");
        }
        const qint64 took = clock.elapsed();
        qInfo("%s after %lld ms and %d tries more", qPrintable(result.isEmpty() ? QStringLiteral("saved") : result),
              took, retries);
        QCOMPARE(result, reason);
        QCOMPARE(letGo, letsGo);
        if (reason.isEmpty()) {
            QCOMPARE(retries, letsGo ? 1 : 0);
        } else {
            QVERIFY2(retries > 1, "it was not tried again");
            QVERIFY(took >= files::HeldFileRetryTime);
        }
        QVERIFY(holder.letGo());
        QCOMPARE(contentOf(target), reason.isEmpty() ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{u16(u"заключение 12.pdf")});
    }

    // What Windows keeps of a file it keeps across a save: the hidden attribute and the
    // access list. A read-only file is not replaced at all, as on Linux a file without the
    // right to write is not. Wine's ReplaceFileW moves the new file in as it is, and keeps
    // neither.
    void keptByWindows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("access list") << "access list";
        QTest::newRow("read-only") << "read-only";
    }

    void keptByWindows()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u16(u"дело 12.zfchart"));
        const std::wstring name = nativeName(target);
        QVERIFY(FullDisk::put(target, "old"));
        QVERIFY(FullDisk::put(folder.filePath(QStringLiteral("fresh")), "a new file, as the temporary one is"));
        if (kind == u"access list") {
            // Everyone may do anything, and nothing is taken from the folder: an access
            // list no new file here gets. (Wine keeps of it what a Unix file's permissions
            // can say, which differs from a new file's too.)
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            QVERIFY(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
            const bool set = SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, descriptor);
            LocalFree(descriptor);
            QVERIFY(set);
        } else {
            QVERIFY(SetFileAttributesW(name.c_str(), kind == u"hidden" ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_READONLY));
        }
        const DWORD before = GetFileAttributesW(name.c_str());
        const QString listBefore = accessListOf(target);
        qInfo("before the save: attributes %#lx, access list %s", before, qPrintable(listBefore));
        QVERIFY(kind != u"hidden" || (before & FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(kind != u"read-only" || (before & FILE_ATTRIBUTE_READONLY));
        QVERIFY(kind != u"access list" || listBefore != accessListOf(folder.filePath(QStringLiteral("fresh"))));

        const QString reason = files::writeWholeFile(target, "new");
        const DWORD after = GetFileAttributesW(name.c_str());
        const QString listAfter = accessListOf(target);
        SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        qInfo("after the save: attributes %#lx, access list %s", after, qPrintable(listAfter));
        if (kind == u"read-only") {
            QCOMPARE(reason, u16(u"файл защищён от записи"));
            QCOMPARE(contentOf(target), QByteArray("old"));
            QVERIFY(after & FILE_ATTRIBUTE_READONLY);
            return;
        }
        QCOMPARE(reason, QString());
        QCOMPARE(contentOf(target), QByteArray("new"));
        if (underWine())
            QEXPECT_FAIL("", "Wine's ReplaceFileW moves the new file in without the old one's attributes and access list",
                         Continue);
        const bool kept = kind == u"hidden" ? (after & FILE_ATTRIBUTE_HIDDEN) != 0 : listAfter == listBefore;
        QVERIFY(kept);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{u16(u"fresh"), u16(u"дело 12.zfchart")}));
    }

    // Each way ReplaceFileW fails, the two files left as Microsoft's documentation says it
    // leaves them, leaves the old file whole under its own name and nothing of ours
    // behind, and the next try replaces it; only when another file took the name meanwhile
    // does the old one stay under the backup name, and the message names it.
    void replaceFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("leaves"); // "as they were", "a copy as the backup", "old as the backup", "and the name taken"
        QTest::addColumn<int>("retries");
        QTest::newRow("ERROR_UNABLE_TO_REMOVE_REPLACED") << 1175 << "as they were" << 1;
        QTest::newRow("ERROR_UNABLE_TO_MOVE_REPLACEMENT") << 1176 << "a copy as the backup" << 1;
        QTest::newRow("ERROR_UNABLE_TO_MOVE_REPLACEMENT_2") << 1177 << "old as the backup" << 1;
        QTest::newRow("ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, the name taken meanwhile") << 1177 << "and the name taken" << 0;
        // A file system that cannot replace a file: the new one is moved over it.
        QTest::newRow("ERROR_NOT_SUPPORTED") << 50 << "as they were" << 0;
        QTest::newRow("ERROR_INVALID_FUNCTION") << 1 << "as they were" << 0;
    }

    void replaceFailures()
    {
        QFETCH(int, code);
        QFETCH(QString, leaves);
        QFETCH(int, retries);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u16(u"дело 12.zfchart"));
        QVERIFY(FullDisk::put(target, "old"));
        int calls = 0;
        int retried = 0;
        bool staged = leaves == u"as they were";
        QString backupName;
        QByteArray beforeRetry;
        QStringList leftBeforeRetry;
        QString result;
        {
            const files::ReplaceFileHook::Scoped replace(
                [&](const QString &replaced, const QString &replacement, const QString &backup) -> unsigned long {
                    if (++calls > 1) {
                        // What the failure left, once the old file had its name back.
                        beforeRetry = contentOf(replaced);
                        leftBeforeRetry = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
                        return ReplaceFileW(nativeName(replaced).c_str(), nativeName(replacement).c_str(),
                                            nativeName(backup).c_str(), 0, nullptr, nullptr)
                                   ? 0
                                   : GetLastError();
                    }
                    backupName = QFileInfo(backup).fileName();
                    if (leaves == u"a copy as the backup")
                        staged = CopyFileW(nativeName(replaced).c_str(), nativeName(backup).c_str(), TRUE);
                    else if (leaves == u"old as the backup")
                        staged = MoveFileExW(nativeName(replaced).c_str(), nativeName(backup).c_str(), 0);
                    else if (leaves == u"and the name taken")
                        staged = MoveFileExW(nativeName(replaced).c_str(), nativeName(backup).c_str(), 0)
                                 && FullDisk::put(replaced, "another's");
                    return ulong(code);
                });
            const files::ReplaceRetryHook::Scoped retry([&](const QString &) { ++retried; });
            result = files::writeWholeFile(target, "new");
        }
        QCOMPARE(retried, retries);
        QCOMPARE(calls, retries + 1);
        QVERIFY2(staged, "the files could not be left as that failure leaves them");
        QVERIFY(!backupName.isEmpty());
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (leaves == u"and the name taken") {
            QVERIFY2(result.startsWith(QStringLiteral("системная ошибка 1177 (")), qPrintable(result));
            QVERIFY2(result.endsWith(u16(u"; прежний файл остался в той же папке под именем «") + backupName
                                     + u16(u"»; прежний файл не изменён")),
                     qPrintable(result));
            QCOMPARE(contentOf(target), QByteArray("another's"));
            QCOMPARE(contentOf(folder.filePath(backupName)), QByteArray("old"));
            QStringList expected{backupName, u16(u"дело 12.zfchart")};
            expected.sort();
            QCOMPARE(left, expected);
            return;
        }
        QCOMPARE(result, QString());
        QCOMPARE(contentOf(target), QByteArray("new"));
        QCOMPARE(left, QStringList{u16(u"дело 12.zfchart")});
        if (retries > 0) {
            QCOMPARE(beforeRetry, QByteArray("old"));
            QCOMPARE(leftBeforeRetry.size(), 2); // and the temporary file
            QVERIFY(leftBeforeRetry.contains(u16(u"дело 12.zfchart")));
        }
    }

    // What is said when a replace still fails once the time for it is up: Windows gives
    // "access denied" or "the file to be replaced could not be removed" for a file another
    // program has open as well as for a lack of rights, and the user is told which it was.
    void heldOrNoRights_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("reason"); // empty: Windows' own words for the code
        const QString inUse = u16(u"файл открыт в другой программе; прежний файл не изменён");
        QTest::newRow("access denied, held") << 5 << true << inUse;
        QTest::newRow("not removed, held") << 1175 << true << inUse;
        QTest::newRow("access denied, not held")
            << 5 << false << u16(u"нет прав на запись в эту папку или в этот файл; прежний файл не изменён");
        QTest::newRow("not removed, not held") << 1175 << false << QString();
    }

    void heldOrNoRights()
    {
        QFETCH(int, code);
        QFETCH(bool, held);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u16(u"заключение 12.pdf"));
        QVERIFY(FullDisk::put(target, "old"));
        FileHolder holder;
        if (held)
            QVERIFY2(holder.hold(target, {}), "the holder did not take the file");
        QString result;
        {
            const files::ReplaceFileHook::Scoped replace([code](const QString &, const QString &, const QString &) {
                return ulong(code);
            });
            result = files::writeWholeFile(target, "new");
        }
        if (reason.isEmpty()) {
            QVERIFY2(result.startsWith(QStringLiteral("системная ошибка %1 (").arg(code))
                         && result.endsWith(u16(u"); прежний файл не изменён")),
                     qPrintable(result));
        } else {
            QCOMPARE(result, reason);
        }
        QVERIFY(holder.letGo() || !held);
        QCOMPARE(contentOf(target), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{u16(u"заключение 12.pdf")});
    }
#endif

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

    // What a message names stays readable however long it is: its start and its end, with
    // an ellipsis between, never half a character (a surrogate pair, a letter and its
    // accent) at either cut. 200 units in all at most: 99 before the ellipsis, 100 after.
    void shortenedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortened");
        const QString emoji = QString::fromUtf8("😀"); // two UTF-16 units
        const QString accented = u16(u"е\u0301"); // "е" and a combining acute accent
        const QString a99(99, u'а'), b100(100, u'б');
        QTest::newRow("short") << u16(u"около 40") << u16(u"около 40");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("the longest whole") << QString(200, u'ж') << QString(200, u'ж');
        QTest::newRow("one more") << a99 + u'ж' + QString(101, u'б') << a99 + u'…' + b100;
        QTest::newRow("32767 characters") << a99 + QString(32568, u'ж') + b100 << a99 + u'…' + b100;
        // 98 units, then a pair on units 99 and 100: the pair goes, not half of it.
        QTest::newRow("a pair across the first cut")
            << QString(98, u'а') + emoji + QString(150, u'б') << QString(98, u'а') + u'…' + b100;
        QTest::newRow("a pair just before the first cut")
            << QString(97, u'а') + emoji + QString(150, u'б') << QString(97, u'а') + emoji + u'…' + b100;
        // The last 100 units would start in the middle of a pair: the whole pair is left out.
        QTest::newRow("a pair across the second cut")
            << QString(150, u'а') + emoji + QString(99, u'б') << a99 + u'…' + QString(99, u'б');
        QTest::newRow("a pair just after the second cut")
            << QString(150, u'а') + emoji + QString(98, u'б') << a99 + u'…' + emoji + QString(98, u'б');
        QTest::newRow("an accent across the first cut")
            << QString(98, u'а') + accented + QString(150, u'б') << QString(98, u'а') + u'…' + b100;
        QTest::newRow("an accent across the second cut")
            << QString(150, u'а') + accented + QString(99, u'б') << a99 + u'…' + QString(99, u'б');
    }

    void shortenedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortened);
        QCOMPARE(files::shortenedText(text), shortened);
        QVERIFY(shortened.size() <= 200);
        // Every message quotes by this one rule, file names too.
        QCOMPARE(files::quotedText(text), u'«' + shortened + u'»');
        QCOMPARE(files::quotedFileName(text), u'«' + shortened + u'»');
    }

    void quotedFileNameIsNative()
    {
        QCOMPARE(files::quotedFileName(QStringLiteral("a/b.qrp")), u'«' + QDir::toNativeSeparators(QStringLiteral("a/b.qrp")) + u'»');
    }
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_filestore.moc"
