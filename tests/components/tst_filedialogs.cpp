#include <QtTest>

#include <QTemporaryDir>

#include "filedialogs.h"
#include "hooks.h"
#include "messagebox.h"
#include "testsupport.h"

using testsupport::u16;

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
    // No stand-in for a box or a file dialog outlives the test that set it.
    void cleanup()
    {
        const testsupport::HookList<MessageBoxHook, SaveQuestionHook, ChoiceQuestionHook, SaveDialogHook,
                                    OpenDialogHook>
            hooks;
        const QStringList left = testsupport::hooksLeft(hooks);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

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
        const MessageBoxHook::Scoped boxes([&](MessageBoxKind kind, const QString &caption, const QString &text) {
            questions.append(caption + u'|' + text);
            return kind == MessageBoxKind::Question && answer;
        });
        QString typed;
        const SaveDialogHook::Scoped save([&](const QString &, const QString &) { return SaveName{typed, 0}; });

        typed = dir.filePath(QStringLiteral("new"));
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes),
                 (SaveName{dir.filePath(QStringLiteral("new.pdf")), 0}));
        QCOMPARE(questions, QStringList());

        typed = dir.filePath(u16(u"акт"));
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes), SaveName());
        answer = true;
        // Only a "Да" lets the write replace a file; a name that was free is written as a new file.
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes), (SaveName{taken, 0, true}));
        const QString asked = u16(u"ЗУБНАЯ ФОРМУЛА|Файл «%1» уже существует. Заменить его?").arg(QDir::toNativeSeparators(taken));
        QCOMPARE(questions, (QStringList{asked, asked}));
#ifndef Q_OS_WIN
        // A link that names nothing is no file to ask about: it is written through.
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.pdf")), link));
        typed = link;
        QCOMPARE(chooseFileToSave(nullptr, QStringLiteral("Сохранить"), pageTypes), (SaveName{link, 0, true}));
        QCOMPARE(questions.size(), 2);
#endif
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
