#include <QtTest>

#include <QProcess>

#include "commandline.h"

namespace {
QString programPath()
{
    QString path = QStringLiteral(QUARNELIS_PROGRAM);
#ifdef Q_OS_WIN
    // The build's own path, which a Windows build under Wine reaches through drive Z:.
    if (path.startsWith(u'/'))
        path.prepend(QStringLiteral("Z:"));
#endif
    return path;
}
} // namespace

// What the program makes of its command line: the parser's decisions from a table, and
// the program itself started with the lines that end it before its window shows.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("chartFile");
        QTest::addColumn<QString>("error");

        const int run = int(CommandLine::Action::Run);
        const int help = int(CommandLine::Action::ShowHelp);
        const int version = int(CommandLine::Action::ShowVersion);
        const int refuse = int(CommandLine::Action::Refuse);
        QTest::newRow("nothing") << QStringList{} << run << "" << "";
        QTest::newRow("a chart") << QStringList{"дело 12.zfchart"} << run << "дело 12.zfchart" << "";
        QTest::newRow("--help") << QStringList{"--help"} << help << "" << "";
        QTest::newRow("-h") << QStringList{"-h"} << help << "" << "";
        QTest::newRow("-?") << QStringList{"-?"} << help << "" << "";
        QTest::newRow("--version") << QStringList{"--version"} << version << "" << "";
        QTest::newRow("-v") << QStringList{"-v"} << version << "" << "";
        QTest::newRow("help wins over a file") << QStringList{"a.zfchart", "--help"} << help << "" << "";
        // Before the application object exists Qt's options are still on the line.
        QTest::newRow("help among Qt's options")
            << QStringList{"-platform", "offscreen", "--help"} << help << "" << "";
        QTest::newRow("version beside an unknown option") << QStringList{"--bogus", "-v"} << version << "" << "";
        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << refuse << "" << "Неизвестный параметр «--bogus».";
        QTest::newRow("unknown single-dash word")
            << QStringList{"-platform"} << refuse << "" << "Неизвестный параметр «-platform».";
        QTest::newRow("unknown option with a value")
            << QStringList{"--print=a.pdf", "a.zfchart"} << refuse << "" << "Неизвестный параметр «--print=a.pdf».";
        QTest::newRow("second file")
            << QStringList{"a.zfchart", "b.zfchart"} << refuse << ""
            << "Лишний аргумент «b.zfchart»: программа открывает одну карту.";
        QTest::newRow("a file named like an option after --")
            << QStringList{"--", "--help"} << run << "--help" << "";
        QTest::newRow("a lone dash is a name") << QStringList{"-"} << run << "-" << "";
        QTest::newRow("a very long unknown option is shortened")
            << QStringList{"--" + QString(300, u'ж')} << refuse << ""
            << "Неизвестный параметр «--" + QString(197, u'ж') + "…».";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, chartFile);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(QStringList{QStringLiteral("quarnelis")} + arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.chartFile, chartFile);
        QCOMPARE(line.error, error);
    }

    void helpNamesEveryOption()
    {
        const QString help = commandLineHelp();
        QVERIFY2(help.startsWith(QStringLiteral("Использование: quarnelis [параметры] [файл]\n")), qPrintable(help));
        for (const char *option : {"-h, --help, -?", "-v, --version", ".zfchart"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    // The program started as a person starts it from a console.
    void program_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withoutDisplay");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("--help without a display")
            << QStringList{"--help"} << true << 0 << commandLineHelp() << "";
        QTest::newRow("--version without a display")
            << QStringList{"--version"} << true << 0 << versionLine() << "";
        QTest::newRow("-style, then -h") << QStringList{"-style", "fusion", "-h"} << false << 0 << commandLineHelp() << "";
        QTest::newRow("unknown option after Qt's")
            << QStringList{"-style", "fusion", "--bogus"} << false << int(CommandLineRefused) << ""
            << "Неизвестный параметр «--bogus».\nСправка: quarnelis --help\n";
        QTest::newRow("two files")
            << QStringList{"a.zfchart", "b.zfchart"} << false << int(CommandLineRefused) << ""
            << "Лишний аргумент «b.zfchart»: программа открывает одну карту.\nСправка: quarnelis --help\n";
    }

    void program()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withoutDisplay);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
        if (withoutDisplay) {
            // As over a plain SSH login: a display-bound platform and no display.
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
#else
        Q_UNUSED(withoutDisplay);
#endif
        process.setProcessEnvironment(environment);
        process.start(programPath(), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        // A program that shows its window instead of ending is a failure, not a hang.
        const bool ended = process.waitForFinished(60000);
        if (!ended)
            process.kill();
        QVERIFY2(ended, "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), out);
        // Qt may warn of its own before the program's message, never after it.
        const QString errors = QString::fromUtf8(process.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (err.isEmpty())
            QCOMPARE(errors, QString());
        else
            QVERIFY2(errors.endsWith(err), qPrintable(errors));
        QCOMPARE(process.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
