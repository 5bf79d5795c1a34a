#include <QtTest>

#include <stdexcept>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "application.h"
#include "chartfile.h"
#include "chartrecovery.h"
#include "chartwindow.h"
#include "messagebox.h"
#include "programhooks.h"
#include "testsupport.h"

using testsupport::u16;

// Failures are shown in the standard error box: inside an event handler the program
// goes on, during start-up it ends with exit code 0.
class TestApplication : public QObject
{
    Q_OBJECT

private:
    QList<QPair<QString, QString>> shown;
    QTemporaryDir recoveryDir;
    // The program's copies of charts go to a folder of this test's own.
    // Set in init() and ended in cleanup(), before it checks that no hook is left.
    std::optional<RecoveryFolderHook::Scoped> recoveryFolder;
    std::optional<MessageBoxHook::Scoped> messageHook;

private slots:
    void init()
    {
        shown.clear();
        recoveryFolder.emplace([this] { return recoveryDir.filePath(QStringLiteral("recovery")); });
        messageHook.emplace([this](MessageBoxKind, const QString &caption, const QString &text) {
            shown.append({caption, text});
            return true;
        });
        qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
    }

    void cleanup()
    {
        messageHook.reset();
        recoveryFolder.reset();
        const QStringList left =
            testsupport::programHooksLeft() + testsupport::hooksLeft(testsupport::HookList<CreationHook>{});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // A full stop only where a message lacks its final mark; whatever punctuation it ends
    // in is its own.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("ends in a letter") << "Printer not found" << "Printer not found.";
        QTest::newRow("ends in a Cyrillic letter") << u16(u"Нет бумаги") << u16(u"Нет бумаги.");
        QTest::newRow("ends in a digit") << "Error 5" << "Error 5.";
        QTest::newRow("ends in a closing guillemet") << u16(u"Нет файла «акт.pdf»") << u16(u"Нет файла «акт.pdf».");
        QTest::newRow("ends in a closing quotation mark") << u16(u"Нет файла “a”") << u16(u"Нет файла “a”.");
        QTest::newRow("ends in a full stop") << "Out of memory." << "Out of memory.";
        QTest::newRow("ends in an exclamation mark") << "Failed!" << "Failed!";
        QTest::newRow("ends in a question mark") << u16(u"Сохранить?") << u16(u"Сохранить?");
        QTest::newRow("ends in an ellipsis") << u16(u"Печать…") << u16(u"Печать…");
        QTest::newRow("ends in a colon") << "Disk:" << "Disk:";
        QTest::newRow("ends in a semicolon") << "a;" << "a;";
        QTest::newRow("ends in a comma") << "a," << "a,";
        QTest::newRow("ends in a hyphen") << "a-" << "a-";
        QTest::newRow("ends in a dash") << u16(u"итог —") << u16(u"итог —");
        QTest::newRow("ends in a slash") << "path a/" << "path a/";
        QTest::newRow("ends in a backslash") << "C:\\" << "C:\\";
        QTest::newRow("ends in a closing bracket") << u16(u"Отказ (Access denied.)") << u16(u"Отказ (Access denied.)");
        QTest::newRow("ends in a blank") << "Failed " << "Failed ";
    }

    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(messageBoxText(message), text);
    }

    void failureInHandlerIsShownAndProgramGoesOn()
    {
        QTimer::singleShot(0, qApp, [] { throw std::runtime_error("Printer not ready"); });
        bool laterRan = false;
        QTimer::singleShot(10, qApp, [&] { laterRan = true; });
        QTRY_VERIFY(laterRan);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, QStringLiteral("ЗУБНАЯ ФОРМУЛА"));
        QCOMPARE(shown[0].second, QStringLiteral("Printer not ready."));
    }

    void failureDuringStartupEndsWithZero_data()
    {
        QTest::addColumn<QString>("failingObject");
        QTest::newRow("page") << "chartPage";
        QTest::newRow("main window") << "chartWindow";
        QTest::newRow("about box") << "aboutBox";
    }

    void failureDuringStartupEndsWithZero()
    {
        QFETCH(QString, failingObject);
        QStringList created;
        const CreationHook::Scoped creation([&](const char *name) {
            created.append(QLatin1StringView(name));
            if (failingObject == QLatin1StringView(name))
                throw std::runtime_error("Cannot load the form");
        });
        auto &app = static_cast<Application &>(*qApp);
        QCOMPARE(runProgram(app), 0);
        QCOMPARE(created.last(), failingObject);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, QStringLiteral("ЗУБНАЯ ФОРМУЛА"));
        QCOMPARE(shown[0].second, QStringLiteral("Cannot load the form."));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The objects come to life in the order the main window's binding relies on, and
    // closing the main window ends the message loop even with another window open.
    void closingMainWindowEndsRun()
    {
        QStringList created;
        const CreationHook::Scoped creation([&](const char *name) { created.append(QLatin1StringView(name)); });
        QWidget *other = nullptr;
        // What the timer sees is checked once the run is over: a failed check in here
        // would only leave the lambda, and the run would wait for a close that never comes.
        bool mainFound = false;
        bool mainVisible = false;
        bool mainMaximised = false;
        QTimer::singleShot(50, qApp, [&] {
            other = new QWidget;
            other->show();
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<ChartWindow *>(widget)) {
                    mainFound = true;
                    mainVisible = main->isVisible();
                    mainMaximised = main->windowState() & Qt::WindowMaximized;
                    main->exitProgram();
                }
            if (!mainFound)
                QCoreApplication::exit(0);
        });
        auto &app = static_cast<Application &>(*qApp);
        QCOMPARE(runProgram(app), 0);
        QVERIFY(mainFound);
        QVERIFY(mainVisible);
        QVERIFY(mainMaximised);
        QCOMPARE(created, (QStringList{"chartPage", "chartWindow", "aboutBox"}));
        QVERIFY(other);
        QVERIFY(other->isVisible());
        delete other;
        QVERIFY(shown.isEmpty());
    }

    // A chart file named on the command line is open when the window first shows; one
    // that cannot be opened is shown first, and the chart then starts empty.
    void chartFileOnCommandLine()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        chart::ChartRecord saved;
        saved.cells[chart::cellIndex(5, chart::StatusRow)] = QStringLiteral("K\u0441");
        saved.cells[chart::cellIndex(5, chart::CariesRow)] = QStringLiteral("К");
        saved.age = QStringLiteral("около 40");
        saved.expert = QStringLiteral("Орлов Д.К.");
        const QString good = dir.filePath(QStringLiteral("case.zfchart"));
        QCOMPARE(chart::writeChartFile(good, saved, QDateTime::currentDateTimeUtc()), QString());
        const QString bad = dir.filePath(QStringLiteral("bad.zfchart"));
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("not a chart");
        badFile.close();

        auto &app = static_cast<Application &>(*qApp);
        for (const QString &file : {good, bad}) {
            shown.clear();
            std::optional<chart::ChartRecord> onScreen;
            qsizetype messagesBeforeShown = -1;
            // The message loop's first turn sees the window as it first shows, and always
            // ends the run: without a main window on screen nothing else would end it, and
            // the test would wait for ever instead of failing. The timer goes with this
            // pass, so a run that ends before its loop turns leaves none for the next.
            QObject pass;
            QTimer::singleShot(0, &pass, [&] {
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (auto *main = qobject_cast<ChartWindow *>(widget); main && main->isVisible()) {
                        onScreen = main->currentChart();
                        messagesBeforeShown = shown.size();
                        main->exitProgram();
                        return;
                    }
                QCoreApplication::exit(0);
            });
            QCOMPARE(runProgram(app, file), 0);
            QVERIFY2(onScreen, "the main window was not on screen once the program ran");
            if (file == good) {
                QVERIFY(*onScreen == saved);
                QCOMPARE(messagesBeforeShown, 0);
            } else {
                QCOMPARE(messagesBeforeShown, 1);
                QCOMPARE(shown[0].first, QStringLiteral("ЗУБНАЯ ФОРМУЛА"));
                QVERIFY2(shown[0].second.contains(QDir::toNativeSeparators(bad)), qPrintable(shown[0].second));
                QCOMPARE(onScreen->cells, chart::ChartRecord().cells);
                QCOMPARE(onScreen->age, QStringLiteral("0"));
            }
        }
    }

    // The start offers a chart that a run that died left in the recovery folder, over the
    // window, and gives it back; the run ending normally leaves nothing to offer again.
    void leftBehindChartOfferedAtStart()
    {
        QVERIFY(recoveryDir.isValid());
        const QString folder = ChartRecovery::defaultFolder();
        QVERIFY(QDir().mkpath(folder));
        recovery::RecoveredChart left;
        left.shown.cells[chart::cellIndex(3, chart::FillingRow)] = QStringLiteral("Пб");
        left.shown.age = QStringLiteral("около 30");
        left.kept.age = QStringLiteral("0");
        left.changedAt = QDateTime(QDate(2026, 12, 18), QTime(17, 5, 9));
        QFile file(folder + QStringLiteral("/1-00000001.zfrecovery"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recovery::recoveryFileBytes(left));
        file.close();

        std::optional<chart::ChartRecord> onScreen;
        QObject pass;
        QTimer::singleShot(0, &pass, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<ChartWindow *>(widget); main && main->isVisible()) {
                    onScreen = main->currentChart();
                    main->exitProgram();
                    return;
                }
            QCoreApplication::exit(0);
        });
        auto &app = static_cast<Application &>(*qApp);
        QCOMPARE(runProgram(app), 0);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].second.startsWith(QStringLiteral("Восстановить карту")), qPrintable(shown[0].second));
        QVERIFY2(shown[0].second.contains(QStringLiteral("18.12.2026 в 17:05:09")), qPrintable(shown[0].second));
        QVERIFY(onScreen);
        QVERIFY(*onScreen == left.shown);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
