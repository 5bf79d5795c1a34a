#include <QtTest>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "filedialogs.h"
#include "testsupport.h"

using testsupport::u16;

namespace {

#ifdef Q_OS_LINUX
// The files opened in a folder, by this process or any other, as the kernel reports
// them (inotify's IN_OPEN: QFileSystemWatcher tells only of changes).
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFiles(const OpenedFiles &) = delete;
    OpenedFiles &operator=(const OpenedFiles &) = delete;

    bool isValid() const { return m_fd >= 0; }

    // The files opened since the last call, each once; the folder itself is left out.
    QStringList take()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            if (size <= 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                    const QString name = QFile::decodeName(event->name);
                    if (!names.contains(name))
                        names.append(name);
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        names.sort();
        return names;
    }

private:
    int m_fd = -1;
};
#endif

} // namespace

// The name a file is saved under is decided once, and only that name is asked about.
class TestFileDialogs : public QObject
{
    Q_OBJECT

private:
    const QList<FileType> pageTypes{
        {QStringLiteral("Документ PDF"), QStringLiteral(".pdf")},
        {QStringLiteral("Текст"), QStringLiteral(".txt")},
        {QStringLiteral("Файл страницы"), QStringLiteral(".qrp")},
    };

private slots:
    void finalName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("chosenType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("type");
        QTest::newRow("no extension") << "page" << 1 << "page.txt" << 1;
        QTest::newRow("a date in the name") << u16(u"Заключение 17.12.2026") << 0 << u16(u"Заключение 17.12.2026.pdf") << 0;
        QTest::newRow("initials") << u16(u"Иванов И.И") << 2 << u16(u"Иванов И.И.qrp") << 2;
        QTest::newRow("initials with a full stop") << u16(u"Иванов А.В.") << 0 << u16(u"Иванов А.В..pdf") << 0;
        QTest::newRow("a folder's dot") << "/tmp/v1.2/page" << 0 << "/tmp/v1.2/page.pdf" << 0;
        QTest::newRow("its own extension decides") << "page.TXT" << 0 << "page.TXT" << 1;
        QTest::newRow("another program's extension") << "x.doc" << 2 << "x.doc.qrp" << 2;
        QTest::newRow("the extension alone is no name") << ".pdf" << 0 << ".pdf.pdf" << 0;
        QTest::newRow("a type that is not offered") << "page" << 7 << "page.pdf" << 0;
        QTest::newRow("cancelled") << "" << 0 << "" << -1;
    }

    void finalName()
    {
        QFETCH(QString, chosen);
        QFETCH(int, chosenType);
        QFETCH(QString, fileName);
        QFETCH(int, type);
        QCOMPARE(finalSaveName(chosen, pageTypes, chosenType), (SaveName{fileName, type}));
    }

    // The question comes only when the final name is taken, and names that file.
    void replacingIsAskedOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString taken = dir.filePath(u16(u"акт.pdf"));
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList questions;
        bool answer = false;
        MessageBoxHook::set([&](MessageBoxKind kind, const QString &caption, const QString &text) {
            questions.append(caption + u'|' + text);
            return kind == MessageBoxKind::Question && answer;
        });
        QString typed;
        SaveDialogHook::set([&](const QString &, const QString &) { return SaveName{typed, 0}; });

        typed = dir.filePath(QStringLiteral("new"));
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes),
                 (SaveName{dir.filePath(QStringLiteral("new.pdf")), 0}));
        QCOMPARE(questions, QStringList());

        typed = dir.filePath(u16(u"акт"));
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes), SaveName());
        answer = true;
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes), (SaveName{taken, 0}));
        const QString asked = u16(u"ЗУБНАЯ ФОРМУЛА|Файл «%1» уже существует. Заменить его?").arg(QDir::toNativeSeparators(taken));
        QCOMPARE(questions, (QStringList{asked, asked}));
        MessageBoxHook::set({});
        SaveDialogHook::set({});
    }

#ifdef Q_OS_LINUX
    // A dialog of the program's lists a folder without opening a file in it, whatever
    // the files' names say or do not say of them: each opening and closing in this
    // process would drop its locks on that file, the register's SQLite file's among them.
    // Qt's own dialog is shown the folder first, to see that the watch sees a dialog's
    // openings at all.
    void listingOpensNoFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<std::pair<QString, QByteArray>> files{
            {QStringLiteral("register.sqlite"), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
            {QStringLiteral("register.sqlite-journal"), QByteArray(512, '\x7f')},
            {u16(u"дело 7.zfchart"), QByteArray("zfchart 2\n")},
            {u16(u"акт.pdf"), QByteArray("%PDF-1.4\n")},
            {QStringLiteral("notes"), QByteArray("plain words\n")},
        };
        for (const auto &[name, bytes] : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        OpenedFiles opened(dir.path());
        QVERIFY2(opened.isValid(), "inotify cannot watch the folder");
        opened.take();

        const auto list = [&dir](bool programs) {
            QFileDialog dialog(nullptr, QStringLiteral("Сохранить"));
            if (programs)
                makeProgramFileDialog(dialog);
            else
                dialog.setOption(QFileDialog::DontUseNativeDialog);
            auto *model = dialog.findChild<QFileSystemModel *>();
            if (!model)
                return false;
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            dialog.setDirectory(dir.path());
            dialog.show();
            // The files' icons and types are asked for as they are listed, which ends
            // with this signal for the folder.
            while (!loaded.contains(QVariantList{dir.path()}))
                if (!loaded.wait(10000))
                    return false;
            return true;
        };
        QVERIFY2(list(false), "Qt's dialog did not list the folder");
        const QStringList byQt = opened.take();
        if (byQt.isEmpty())
            QSKIP("Qt's own dialog opened no file when listing the folder, so this cannot show one that does");
        QVERIFY2(list(true), "the program's dialog did not list the folder");
        QCOMPARE(opened.take(), QStringList());
    }
#endif
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
