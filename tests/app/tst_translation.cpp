#include <QtTest>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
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

    // Qt's translation for a locale, where there is one; none for a language Qt has no
    // translation for, and none for the C locale, which stays English.
    void translationFor_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("found");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << true;
        QTest::newRow("Russian, Ukraine") << QLocale(QLocale::Russian, QLocale::Ukraine) << true;
        QTest::newRow("Greek") << QLocale(QLocale::Greek, QLocale::Greece) << false;
        QTest::newRow("C") << QLocale::c() << false;
    }

    void translationFor()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, found);
        QTranslator translator;
        QCOMPARE(loadQtTranslation(translator, locale), found);
        QCOMPARE(translator.isEmpty(), !found);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translation.moc"
