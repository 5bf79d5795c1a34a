#include <QtTest>

#include <QAction>
#include <QTemporaryDir>

#include "../register/registertesting.h"
#include "autosizelabel.h"
#include "casedetailsdialog.h"
#include "chartfile.h"
#include "chartpage.h"
#include "chartregister.h"
#include "chartwindow.h"
#include "chartwindowtesting.h"
#include "filedialogs.h"
#include "focusbutton.h"
#include "logindialog.h"
#include "markcommands.h"
#include "markcontrols.h"
#include "messagebox.h"
#include "programhooks.h"
#include "registerwindow.h"
#include "registerwindowtesting.h"
#include "testsupport.h"

using chart::ChartKind;
using chart::ChartRecord;
using chartregister::ChartRegister;
using testsupport::u16;

// The register on the bureau's server, a throw-away PostgreSQL cluster of this test's
// own that the settings name: the login and its failures, the server going away while a
// chart is open and coming back, and a lost update naming the login that saved.
class TestRegisterServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;
    QTemporaryDir config;
    registertesting::Cluster cluster;
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;
    QStringList messages; // "kind|text"
    std::optional<MessageBoxHook::Scoped> messageHook;
    // What the login dialog is asked with, "server|user|problem", and the answers it gives in turn.
    QStringList loginsAsked;
    QList<std::optional<Login>> logins;
    std::optional<LoginDialogHook::Scoped> loginHook;

    Login loginOf(const QString &user) const
    {
        return {user, cluster.value(QStringLiteral("QUARNELIS_PG_%1_PASSWORD").arg(user.toUpper()))};
    }
    QString server() const { return QStringLiteral("localhost:%1, база quarnelis").arg(cluster.port()); }
    static bool becomesActive(QWidget *shown)
    {
        return QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; });
    }
    void pressInWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window->activateWindow();
        QVERIFY(becomesActive(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    void markFirstTooth(QStringView code)
    {
        window->activateWindow();
        QVERIFY(becomesActive(window.get()));
        QTest::mouseClick(window->findChild<FocusButton *>(QStringLiteral("tooth11")), Qt::LeftButton);
        for (const chart::MarkCommand &command : chart::markCommands())
            if (command.code == code)
                window->findChild<QAction *>(markActionName(command))->trigger();
    }
    // Files the chart shown under this case number through "Сохранить в картотеку".
    void fileShownChart(const QString &caseNumber)
    {
        chart::CaseDetails details;
        details.caseNumber = caseNumber;
        const CaseDetailsDialogHook::Scoped asked(
            [&](const chart::CaseDetails &, CaseDetailsUse) { return std::optional<chart::CaseDetails>(details); });
        pressInWindow(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(messages, QStringList());
        QVERIFY(window->registerChart());
    }

private slots:
    void initTestCase()
    {
        QString whyNot;
        cluster = registertesting::Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &whyNot);
        QVERIFY2(cluster.isValid(), qPrintable(whyNot));
        QVERIFY(registerwindowtesting::keepDataIn(home));
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
        // The name offered at the first login is the one the PC's user logged in with.
        qputenv("USER", "expert1");
        QVERIFY(registerwindowtesting::writeSettings(
            config.path(), {QStringLiteral("RegisterServer=localhost"),
                            QStringLiteral("RegisterPort=%1").arg(cluster.port()),
                            QStringLiteral("RegisterDatabase=quarnelis"),
                            QStringLiteral("RegisterCertificate=") + cluster.value(QStringLiteral("QUARNELIS_PG_CA"))}));
        QLocale::setDefault(QLocale::c());
    }

    void init()
    {
        messages.clear();
        loginsAsked.clear();
        logins.clear();
        messageHook.emplace([this](MessageBoxKind kind, const QString &, const QString &text) {
            messages.append(QString::number(int(kind)) + u'|' + text);
            return true;
        });
        loginHook.emplace([this](const QString &shownServer, const QString &user, const QString &problem) {
            loginsAsked.append(shownServer + u'|' + user + u'|' + problem);
            return logins.isEmpty() ? std::optional<Login>() : logins.takeFirst();
        });
        QVERIFY(testsupport::openChartWindow(page, window));
    }

    void cleanup()
    {
        window.reset();
        page.reset();
        loginHook.reset();
        messageHook.reset();
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // A wrong password asks again, saying why, with the name as typed; a cancelled login
    // opens nothing. A login without the experts' rights is refused in plain words. The
    // program stays usable all along, and a right login opens the register window.
    void loginFailures()
    {
        logins = {Login{QStringLiteral("expert1"), QStringLiteral("wrong password")}, std::nullopt};
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(loginsAsked.size(), 2);
        QCOMPARE(loginsAsked.at(0), server() + QStringLiteral("|expert1|"));
        QCOMPARE(loginsAsked.at(1),
                 server() + u16(u"|expert1|Картотека не открыта: сервер картотеки «localhost:")
                     + QString::number(cluster.port())
                     + u16(u"/quarnelis» не принял имя пользователя «expert1» или пароль."));
        QCOMPARE(messages, QStringList());
        QVERIFY(!window->registerWindow());

        loginsAsked.clear();
        logins = {loginOf(QStringLiteral("nobody"))};
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(loginsAsked.size(), 1);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString::number(int(MessageBoxKind::Error))
                                             + u16(u"|Картотека не открыта: у пользователя «nobody» нет прав")),
                 qPrintable(messages.first()));
        QVERIFY(!window->registerWindow());
        markFirstTooth(u"A");
        QCOMPARE(window->toothCells()[chart::cellIndex(0, chart::StatusRow)]->caption(), QStringLiteral("A"));

        messages.clear();
        loginsAsked.clear();
        logins = {loginOf(QStringLiteral("expert1"))};
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(messages, QStringList());
        // The last name typed is offered again.
        QCOMPARE(loginsAsked, QStringList{server() + QStringLiteral("|nobody|")});
        QVERIFY(window->registerWindow());
        QVERIFY(becomesActive(window->registerWindow()));
    }

    // The server goes away while a chart is open: saving says so plainly, and nothing on
    // the screen is lost; the chart can be saved in a file meanwhile. Once the server is
    // back, the next save reaches it, without a new login.
    void serverGoneWhileSaving()
    {
        logins = {loginOf(QStringLiteral("expert1"))};
        markFirstTooth(u"A");
        fileShownChart(QStringLiteral("srv-gone"));
        const qint64 id = window->registerChart()->id;
        QCOMPARE(loginsAsked.size(), 1);

        const QString paused = registertesting::runClusterScript(QStringLiteral("pause"), cluster);
        QVERIFY2(paused.isEmpty(), qPrintable(paused));
        auto resume = qScopeGuard([this] { registertesting::runClusterScript(QStringLiteral("resume"), cluster); });
        markFirstTooth(u"B");
        const ChartRecord shown = window->currentChart();
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString::number(int(MessageBoxKind::Error))
                                             + u16(u"|Карта не сохранена в картотеку: ")),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().endsWith(u16(u" Всё, что на экране, осталось как было; карту можно сохранить в "
                                               u"файл («Сохранить карту как…», Ctrl+Shift+S).")),
                 qPrintable(messages.first()));
        QCOMPARE(window->currentChart(), shown);
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->registerChart()->version.version, 1);

        // Kept in a file meanwhile; the window goes on with the register's chart.
        const QString copy = home.filePath(QStringLiteral("srv-gone.zfchart"));
        {
            const SaveDialogHook::Scoped dialog([&](const QString &, const QString &) { return SaveName{copy, 0}; });
            pressInWindow(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(messages.size(), 1);
        const chart::ChartFileResult read = chart::readChartFile(copy);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QCOMPARE(read.record, shown);
        QVERIFY(window->registerChart());
        QVERIFY(window->isWindowModified());

        resume.dismiss();
        const QString resumed = registertesting::runClusterScript(QStringLiteral("resume"), cluster);
        QVERIFY2(resumed.isEmpty(), qPrintable(resumed));
        messages.clear();
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages, QStringList());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(loginsAsked.size(), 1);

        ChartRegister expert2;
        QVERIFY(expert2.open(cluster.login(QStringLiteral("expert2"))).ok());
        const chartregister::LoadResult saved = expert2.loadChart(id);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QCOMPARE(saved.version.version, 2);
        QCOMPARE(saved.version.savedBy, QStringLiteral("expert1"));
        QCOMPARE(saved.record, shown);
    }

    // Another expert saved the chart meanwhile: the question names their login.
    void lostUpdateNamesTheLogin()
    {
        logins = {loginOf(QStringLiteral("expert1"))};
        markFirstTooth(u"A");
        fileShownChart(QStringLiteral("srv-lost"));
        const qint64 id = window->registerChart()->id;
        ChartRegister expert2;
        QVERIFY(expert2.open(cluster.login(QStringLiteral("expert2"))).ok());
        ChartRecord theirs = expert2.loadChart(id).record;
        theirs.age = QStringLiteral("50");
        QVERIFY(expert2.saveVersion(id, 1, theirs).ok());

        markFirstTooth(u"B");
        QStringList asked;
        const ChoiceQuestionHook::Scoped choice([&](const QString &, const QString &text, const QStringList &) {
            asked.append(text);
            return 2;
        });
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(u16(u"пользователь «expert2» сохранил ")), qPrintable(asked.first()));
        QVERIFY2(asked.first().contains(u16(u" её версию 2.")), qPrintable(asked.first()));
        QVERIFY(window->isWindowModified());
    }
};

QTEST_MAIN(TestRegisterServer)
#include "tst_registerserver.moc"
