#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "chartfile.h"
#include "chartregister.h"
#include "registertesting.h"

using namespace chartregister;
using namespace registertesting;

// The register against the way POSIX locks are kept: per process and per file, all of a
// process's locks on a file gone the moment any descriptor of that file is closed in it,
// by any thread. A file dialog listing the register's folder does just that (it reads
// the first bytes of each file to tell its type). If this process held the register's
// locks across that, a second copy of the program took itself for the last one, wrote
// the log into the file and removed it on exit, and this process's next save went into
// the removed log: reported done, and gone.
class TestRegisterLocks : public QObject
{
    Q_OBJECT

private slots:
    void saveAfterTheFilesWereOpenedAndClosed_data()
    {
        QTest::addColumn<QStringList>("touched");
        const QStringList all{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
        QTest::newRow("the register and its side files") << all;
        QTest::newRow("the register file alone") << QStringList{QString()};
        QTest::newRow("nothing") << QStringList{};
    }

    // Program A (this process) saves, a file dialog in it opens and closes the register's
    // files, program B (the real program, a process of its own) files another chart and
    // exits, and A saves again: that save is in the file, or A says it is not.
    void saveAfterTheFilesWereOpenedAndClosed()
    {
        QFETCH(QStringList, touched);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("register.sqlite"));

        ChartRegister a;
        Connection connection;
        connection.filePath = file;
        QVERIFY2(a.open(connection).ok(), "the register did not open");
        const chart::ChartRecord first = smallRecord(QStringLiteral("A-1"), QStringLiteral("30"));
        const SaveResult filed = a.saveNewChart(first);
        QVERIFY2(filed.ok(), qPrintable(filed.message));
        // A's chart opened again, as the window does before the person goes on marking.
        QVERIFY(a.loadChart(filed.chartId).ok());

        // What a file dialog's thread does with every file it lists.
        for (const QString &suffix : touched) {
            QFile side(file + suffix);
            if (side.open(QIODevice::ReadOnly)) {
                side.read(4096);
                side.close();
            }
        }

        // Program B.
        const QString chartFile = dir.filePath(QStringLiteral("b.zfchart"));
        const QString written = chart::writeChartFile(chartFile, smallRecord(QStringLiteral("B-1")), QDateTime::currentDateTimeUtc());
        QVERIFY2(written.isEmpty(), qPrintable(written));
        QProcess b;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        b.setProcessEnvironment(environment);
        b.setProcessChannelMode(QProcess::MergedChannels);
        b.start(QStringLiteral(QUARNELIS_PROGRAM), {QStringLiteral("--import"), chartFile, QStringLiteral("--register"), file});
        QVERIFY(b.waitForFinished(60000));
        const QString said = QString::fromUtf8(b.readAll());
        QVERIFY2(b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0, qPrintable(said));

        chart::ChartRecord second = first;
        second.age = QStringLiteral("31");
        const SaveResult saved = a.saveVersion(filed.chartId, 1, second);

        // What the file holds, read by a connection that has seen nothing before.
        RawDatabase fresh = RawDatabase::sqlite(file);
        QVERIFY2(fresh.isOpen(), qPrintable(fresh.openError()));
        QCOMPARE(fresh.value(QStringLiteral("SELECT count(*) FROM charts WHERE case_number = 'B-1'")).toInt(), 1);
        const QVariant age = fresh.value(QStringLiteral("SELECT age FROM chart_versions WHERE chart_id = ? AND version = 2"),
                                         {filed.chartId});
        if (saved.ok()) {
            QVERIFY2(age.isValid(), "the save was reported done, and the file does not hold it");
            QCOMPARE(age.toString(), second.age);
        } else {
            QVERIFY2(!age.isValid(), "a save reported failed is in the file");
            QVERIFY2(saved.message.startsWith(QString::fromUtf16(u"Карта не сохранена в картотеку: ")),
                     qPrintable(saved.message));
        }
        // Whatever happened, the next save goes into the file.
        const SaveResult again = a.saveVersion(filed.chartId, saved.ok() ? 2 : 1, second);
        QVERIFY2(again.ok(), qPrintable(again.message));
        QCOMPARE(fresh.value(QStringLiteral("SELECT max(version) FROM chart_versions WHERE chart_id = ?"), {filed.chartId})
                     .toInt(),
                 saved.ok() ? 3 : 2);
    }
};

QTEST_GUILESS_MAIN(TestRegisterLocks)
#include "tst_registerlocks.moc"
