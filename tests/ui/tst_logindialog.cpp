#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "logindialog.h"
#include "testsupport.h"
#include "typing.h"

using testsupport::u16;

// The login to the register's server, typed as a person types it.
class TestLoginDialog : public QObject
{
    Q_OBJECT

private:
    static QLineEdit *edit(QWidget *dialog, const char *name) { return dialog->findChild<QLineEdit *>(name); }
    static QLabel *label(QWidget *dialog, const char *name) { return dialog->findChild<QLabel *>(name); }

private slots:
    // The first login offers the name and leaves the password to type; a failed one
    // says why above the fields. The password never shows.
    void firstAndAgain_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name yet") << QString() << QString() << "userEdit";
        QTest::newRow("name offered") << "expert1" << QString() << "passwordEdit";
        QTest::newRow("after a refusal") << "expert1" << u16(u"Сервер не принял имя пользователя или пароль.")
                                         << "passwordEdit";
    }

    void firstAndAgain()
    {
        QFETCH(QString, user);
        QFETCH(QString, problem);
        QFETCH(QString, focus);
        LoginDialog dialog(u16(u"srv.local:5432, база quarnelis"), user, problem);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        QCOMPARE(label(&dialog, "serverLabel")->text(), u16(u"Картотека на сервере srv.local:5432, база quarnelis."));
        QCOMPARE(label(&dialog, "problemLabel")->isVisible(), !problem.isEmpty());
        QCOMPARE(label(&dialog, "problemLabel")->text(), problem);
        QCOMPARE(edit(&dialog, "userEdit")->text(), user);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(edit(&dialog, "passwordEdit")->echoMode(), QLineEdit::Password);
        if (user.isEmpty()) {
            testsupport::typeText(QApplication::focusWidget(), u16(u"эксперт"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        testsupport::typeText(QApplication::focusWidget(), QStringLiteral("s3cret pass"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.login().user, user.isEmpty() ? u16(u"эксперт") : user);
        QCOMPARE(dialog.login().password, QStringLiteral("s3cret pass"));
    }

    // OK without a name stays, says what is missing and puts the focus there.
    void nameNeeded()
    {
        LoginDialog dialog(QStringLiteral("srv"), QStringLiteral("   "), QString());
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(label(&dialog, "problemLabel")->isVisible());
        QCOMPARE(label(&dialog, "problemLabel")->text(), u16(u"Укажите имя пользователя, под которым вас завели на сервере."));
        QCOMPARE(QApplication::focusWidget(), edit(&dialog, "userEdit"));
    }

    // Shown modally by askLogin; Esc gives nothing.
    void cancelled()
    {
        QTimer poll;
        bool active = false;
        testsupport::answerModal<LoginDialog>(poll, active,
                                              [](LoginDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QVERIFY(!askLogin(nullptr, QStringLiteral("srv"), QStringLiteral("expert1"), QString()));
        QVERIFY(active);
    }
};

QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
