#include <QtTest>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "aboutbox.h"
#include "application.h"
#include "testsupport.h"
#include "translation.h"

using testsupport::u16;

// Run under a Russian locale: what Qt draws for the program speaks Russian, the
// program's own texts stay as they are.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QLocale().language() == QLocale::Russian,
                 qPrintable(QStringLiteral("the test runs under a Russian locale, not %1").arg(QLocale().name())));
    }

    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << u16(u"Отмена");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << u16(u"&Да");
        QTest::newRow("No") << int(QMessageBox::No) << u16(u"&Нет");
        QTest::newRow("Close") << int(QMessageBox::Close) << u16(u"Закрыть");
        QTest::newRow("Save") << int(QMessageBox::Save) << u16(u"Сохранить");
    }

    void messageBoxButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("caption"), QStringLiteral("text"),
                        QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Close
                            | QMessageBox::Save);
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    }

    // The age field's right-click menu.
    void editMenu()
    {
        QLineEdit field(QStringLiteral("53,32"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts.append(action->text().section(u'\t', 0, 0));
        // Each system may add entries of its own; these are on every one.
        for (const QString &expected : {u16(u"&Отменить действие"), u16(u"&Повторить действие"), u16(u"&Вырезать"),
                                        u16(u"&Копировать"), u16(u"В&ставить"), u16(u"Удалить"), u16(u"Выделить всё")})
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1String(" | "))));
    }

    void programTextsStay()
    {
        AboutBox about;
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("okButton"))->text(), QStringLiteral("OK"));
        QCOMPARE(about.windowTitle(), u16(u"                                     О программе"));
    }

    // Qt's translation for a locale comes from the first folder that has one for its
    // language; there is none for a language no folder has, nor for the C locale, which
    // stays English. The folders are the test's own, one holding Qt's Russian translation
    // alone and one empty, so that what else the system has installed does not matter.
    void translationFor_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("found");
        const QStringList russian{QStringLiteral("russian")};
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << russian << true;
        QTest::newRow("Russian, Ukraine") << QLocale(QLocale::Russian, QLocale::Ukraine) << russian << true;
        QTest::newRow("Russian, in the second folder")
            << QLocale(QLocale::Russian, QLocale::Russia) << QStringList{QStringLiteral("empty"), QStringLiteral("russian")}
            << true;
        QTest::newRow("Russian, no folder has it") << QLocale(QLocale::Russian, QLocale::Russia)
                                                   << QStringList{QStringLiteral("empty")} << false;
        QTest::newRow("Greek") << QLocale(QLocale::Greek, QLocale::Greece) << russian << false;
        QTest::newRow("C") << QLocale::c() << russian << false;
    }

    void translationFor()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, folders);
        QFETCH(bool, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("russian")));
        // The one the program itself loads under a Russian locale.
        QTranslator installed;
        QVERIFY2(loadQtTranslation(installed, QLocale(QLocale::Russian, QLocale::Russia)),
                 "Qt's Russian translation is not installed");
        const QString russianFile = dir.filePath(QStringLiteral("russian/qtbase_ru.qm"));
        QVERIFY(QFile::copy(installed.filePath(), russianFile));

        for (QString &folder : folders)
            folder = dir.filePath(folder);
        QTranslator translator;
        QCOMPARE(loadQtTranslation(translator, locale, folders), found);
        QCOMPARE(translator.isEmpty(), !found);
        QCOMPARE(translator.filePath(), found ? russianFile : QString());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translation.moc"
