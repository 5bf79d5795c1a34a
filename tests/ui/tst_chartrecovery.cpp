#include <QtTest>

#include <cstring>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "chartfile.h"
#include "chartrecovery.h"
#include "filestore.h"
#include "chartwindow.h"
#include "markcommands.h"
#include "messagebox.h"
#include "programhooks.h"
#include "testsupport.h"

Q_DECLARE_METATYPE(recovery::RecoveredChart)

using testsupport::u16;
using namespace chart;

namespace {

const MarkCommand &command(const char *id)
{
    for (const MarkCommand &each : markCommands())
        if (std::strcmp(each.id, id) == 0)
            return each;
    qFatal("no command %s", id);
}

// A chart file as the expert saved it: a grey crown on the first tooth (18).
ChartRecord savedChart()
{
    ChartRecord record;
    record.cells[cellIndex(0, StatusRow)] = QStringLiteral("K\u0441");
    record.age = QStringLiteral("около 50");
    record.expert = u16(u"Орлов Д.К.");
    return record;
}

// What the child below leaves on the screen of that chart when it is killed.
ChartRecord typedChart()
{
    ChartRecord record = savedChart();
    record.cells[cellIndex(0, CariesRow)] = u16(u"К");
    record.cells[cellIndex(0, FillingRow)] = u16(u"Пб");
    record.age = u16(u"около 45 (на глаз)");
    return record;
}

// The run that dies: opens the chart file, marks caries and a filling on the first tooth,
// types the age, says once its copy is kept, and waits to be killed.
int runChild(const QString &folder, const QString &chartFile)
{
    ChartWindow window(nullptr);
    ChartRecovery recovery(&window, folder);
    QObject::connect(&recovery, &ChartRecovery::kept, &recovery, [&recovery] {
        std::printf("kept %s\n", qPrintable(recovery.fileName()));
        std::fflush(stdout);
    });
    if (!window.openChartFile(chartFile))
        return 1;
    window.runMarkCommand(command("caries"));
    window.runMarkCommand(command("filling"));
    window.ageField()->setText(u16(u"около 45 (на глаз)"));
    return QApplication::exec();
}

} // namespace

// The copy of a chart with changes not saved: written while they are not saved, gone once
// they are or the window closes, and offered to the next start when the run died.
class TestChartRecovery : public QObject
{
    Q_OBJECT

private:
    struct Question {
        MessageBoxKind kind;
        QString text;
    };
    QList<Question> asked;
    bool answer = true;
    std::optional<MessageBoxHook::Scoped> boxes;

    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QStringList recoveryFilesIn(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.zfrecovery")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    static void writeFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    static recovery::RecoveredChart leftChart()
    {
        recovery::RecoveredChart chart;
        chart.shown = typedChart();
        chart.kept = savedChart();
        chart.chartFileName = QStringLiteral("/cases/дело 7.zfchart");
        chart.changedAt = QDateTime(QDate(2026, 12, 17), QTime(12, 30, 5), Qt::UTC);
        return chart;
    }

private slots:
    void init()
    {
        asked.clear();
        answer = true;
        boxes.emplace([this](MessageBoxKind kind, const QString &, const QString &text) {
            asked.append({kind, text});
            return answer;
        });
    }
    void cleanup()
    {
        boxes.reset();
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    void roundTrip_data()
    {
        QTest::addColumn<recovery::RecoveredChart>("chart");
        const recovery::RecoveredChart ofFile = leftChart();
        QTest::newRow("chart file") << ofFile;

        recovery::RecoveredChart ofNothing = ofFile;
        ofNothing.chartFileName.clear();
        ofNothing.kept = ChartRecord();
        ofNothing.kept.age = QStringLiteral("0");
        QTest::newRow("no file") << ofNothing;

        // A register chart with case details and a tooth of which nothing is known.
        recovery::RecoveredChart ofRegister = ofFile;
        ofRegister.chartFileName.clear();
        ofRegister.kept.details.kind = ChartKind::AnteMortem;
        ofRegister.kept.details.caseNumber = QStringLiteral("12-345/2026");
        ofRegister.kept.details.surname = u16(u"Иванов");
        ofRegister.kept.details.birthDate = QDate(1971, 3, 8);
        ofRegister.kept.details.birthYear = 1971;
        ofRegister.shown.details = ofRegister.kept.details;
        ofRegister.shown.details.notes = u16(u"Со слов жены:\nкоронка на 36.");
        ofRegister.shown.cells[cellIndex(31, StatusRow)].clear();
        ofRegister.shown.unknownTeeth.set(31);
        ChartWindow::RegisterChart place;
        place.id = 41;
        place.version.version = 2;
        place.version.savedBy = QStringLiteral("expert1");
        place.version.osUser = QStringLiteral("ivanov");
        place.version.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 1, 2, 345), Qt::UTC);
        ofRegister.registerChart = place;
        QTest::newRow("register chart") << ofRegister;
    }

    void roundTrip()
    {
        QFETCH(recovery::RecoveredChart, chart);
        const recovery::ReadResult read = recovery::parseRecoveryFile(recovery::recoveryFileBytes(chart));
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QVERIFY(read.chart == chart);
    }

    // A damaged or foreign file is refused with a reason, whatever part is wrong.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QJsonObject good = QJsonDocument::fromJson(recovery::recoveryFileBytes(leftChart())).object();
        const auto with = [&good](const char *key, const QJsonValue &value) {
            QJsonObject object = good;
            object.insert(QLatin1StringView(key), value);
            return QJsonDocument(object).toJson();
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << recovery::recoveryFileBytes(leftChart()).chopped(10);
        QTest::newRow("a chart file") << chartFileBytes(savedChart(), QDateTime::currentDateTimeUtc());
        QTest::newRow("newer version") << with("version", 2);
        QTest::newRow("no time") << with("changed", QJsonValue::Null);
        QTest::newRow("time not a time") << with("changed", QStringLiteral("вчера"));
        QJsonObject badChart = good.value(QLatin1StringView("chart")).toObject();
        QJsonObject teeth = badChart.value(QLatin1StringView("teeth")).toObject();
        teeth.insert(QStringLiteral("18"), QJsonObject{{QStringLiteral("status"), QStringLiteral("X")},
                                                       {QStringLiteral("filling"), QString()},
                                                       {QStringLiteral("caries"), QString()}});
        badChart.insert(QStringLiteral("teeth"), teeth);
        QTest::newRow("a code that is none") << with("chart", badChart);
        QTest::newRow("no kept chart") << with("kept", QJsonValue::Null);
        QTest::newRow("file not a text") << with("file", 7);
        QTest::newRow("register not an object") << with("register", QStringLiteral("41"));
        QTest::newRow("register and a file")
            << with("register", QJsonObject{{QStringLiteral("chart"), 41},
                                            {QStringLiteral("version"), 2},
                                            {QStringLiteral("saved_at"), QStringLiteral("2026-12-16T09:01:02Z")}});
        QTest::newRow("too large") << QByteArray(recovery::RecoveryFileMaxSize + 1, ' ');
    }

    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!recovery::parseRecoveryFile(bytes).ok());
    }

    // While the chart has changes not saved its copy is there, the owner's alone; saving
    // it, taking the changes back and closing the window each remove it.
    void keptWhileUnsaved()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString chartFile = dir.filePath(QStringLiteral("дело 7.zfchart"));
        QCOMPARE(writeChartFile(chartFile, savedChart(), QDateTime::currentDateTimeUtc()), QString());

        ChartWindow window(nullptr);
        ChartRecovery recovery(&window, folder);
        QSignalSpy kept(&recovery, &ChartRecovery::kept);
        QVERIFY(window.openChartFile(chartFile));
        // Opening is no change: nothing is made.
        QVERIFY(!QFileInfo::exists(folder));

        window.runMarkCommand(command("caries"));
        QVERIFY(kept.wait(20000));
        QVERIFY(QFileInfo::exists(recovery.fileName()));
#ifndef Q_OS_WIN
        QCOMPARE(QFileInfo(recovery.fileName()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
        const files::ReadResult read = files::readBoundedFile(recovery.fileName(), recovery::RecoveryFileMaxSize);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        const recovery::ReadResult parsed = recovery::parseRecoveryFile(read.bytes);
        QVERIFY2(parsed.ok(), qPrintable(parsed.reason));
        ChartRecord marked = savedChart();
        marked.cells[cellIndex(0, CariesRow)] = u16(u"К");
        QVERIFY(parsed.chart.shown.cells == marked.cells);
        QVERIFY(parsed.chart.kept == savedChart());
        QCOMPARE(parsed.chart.chartFileName, QFileInfo(chartFile).absoluteFilePath());

        // The same key takes the mark back: nothing is left to keep.
        window.runMarkCommand(command("caries"));
        QVERIFY(!QFileInfo::exists(recovery.fileName()));

        // Marked again, and saved.
        window.runMarkCommand(command("filling"));
        QVERIFY(kept.wait(20000));
        window.saveChart();
        QVERIFY(!window.hasUnsavedEntries());
        QVERIFY(!QFileInfo::exists(recovery.fileName()));

        // Marked again, and the window closed with the changes given up.
        window.runMarkCommand(command("filling"));
        QVERIFY(kept.wait(20000));
        const SaveQuestionHook::Scoped discard([](const QString &, const QString &) { return SaveAnswer::Discard; });
        QVERIFY(window.close());
        QVERIFY(!QFileInfo::exists(recovery.fileName()));
        QCOMPARE(filesIn(folder), QStringList());
        QVERIFY(asked.isEmpty());
    }

    // The session's end: Windows says the program is about to quit and then quits it,
    // which closes its windows; the copy stays, also of a change made just before (the
    // timer has not fired), and the next start offers it.
    void sessionEndLeavesCopy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString fileName;
        {
            ChartWindow window(nullptr);
            ChartRecovery recovery(&window, dir.path());
            QSignalSpy kept(&recovery, &ChartRecovery::kept);
            window.runMarkCommand(command("root"));
            QVERIFY(kept.isEmpty());
            // As Qt's Windows plugin does on WM_ENDSESSION.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
            QCOMPARE(kept.size(), 1);
            QVERIFY(window.close());
            fileName = recovery.fileName();
        }
        QVERIFY(QFileInfo::exists(fileName));
        ChartWindow window(nullptr);
        ChartRecovery recovery(&window, dir.path());
        QVERIFY(recovery.offerRestore());
        QCOMPARE(window.currentChart().cells[cellIndex(0, StatusRow)], u16(u"Кр"));
    }

    // The run killed with its changes not saved: a running run's copy is not offered; once
    // it is dead, the next start offers it, and "Да" gives the window back as it was,
    // with the file named and the changes marked, the file itself unchanged.
    void killedRunIsOffered()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString chartFile = dir.filePath(QStringLiteral("дело 7.zfchart"));
        QCOMPARE(writeChartFile(chartFile, savedChart(), QDateTime::currentDateTimeUtc()), QString());
        QFile original(chartFile);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray savedBytes = original.readAll();
        original.close();

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QDateTime before = QDateTime::currentDateTime();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder, chartFile});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, 60000);
        const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
        QVERIFY2(line.startsWith(QLatin1String("kept ")), qPrintable(line));
        const QString leftBehind = line.mid(5);
        QVERIFY(QFileInfo::exists(leftBehind));

        {
            ChartWindow window(nullptr);
            ChartRecovery recovery(&window, folder);
            QVERIFY(!recovery.offerRestore());
            QVERIFY(asked.isEmpty());
        }

        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY(QFileInfo::exists(leftBehind));
        const QDateTime after = QDateTime::currentDateTime();

        ChartWindow window(nullptr);
        ChartRecovery recovery(&window, folder);
        QSignalSpy kept(&recovery, &ChartRecovery::kept);
        QVERIFY(recovery.offerRestore());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, MessageBoxKind::Offer);
        QVERIFY2(asked[0].text.startsWith(u16(u"Восстановить карту")), qPrintable(asked[0].text));
        QVERIFY2(asked[0].text.contains(QDir::toNativeSeparators(QFileInfo(chartFile).absoluteFilePath())),
                 qPrintable(asked[0].text));
        // The time of the last change, in local time, lies between the child's start and its end.
        QVERIFY2(asked[0].text.contains(before.toString(QStringLiteral("dd.MM.yyyy")))
                     || asked[0].text.contains(after.toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(asked[0].text));
        const QRegularExpressionMatch clock = QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")).match(asked[0].text);
        const QTime changed = QTime::fromString(clock.captured(), QStringLiteral("HH:mm:ss"));
        QVERIFY2(changed.isValid(), qPrintable(asked[0].text));
        if (before.date() == after.date())
            QVERIFY(changed >= before.time().addSecs(-1) && changed <= after.time());

        QVERIFY(window.currentChart() == typedChart());
        QCOMPARE(window.chartFileName(), QFileInfo(chartFile).absoluteFilePath());
        QVERIFY(window.hasUnsavedEntries());
        QVERIFY(window.isWindowModified());
        QVERIFY2(window.windowTitle().startsWith(u16(u"дело 7.zfchart[*] — ")), qPrintable(window.windowTitle()));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), savedBytes);
        original.close();
        // This run keeps it now, under its own name; the dead run's copy is gone.
        QCOMPARE(kept.size(), 1);
        QVERIFY(!QFileInfo::exists(leftBehind));
        QCOMPARE(recoveryFilesIn(folder), QStringList{QFileInfo(recovery.fileName()).fileName()});

        // A normal end: nothing is left to offer.
        const SaveQuestionHook::Scoped discard([](const QString &, const QString &) { return SaveAnswer::Discard; });
        QVERIFY(window.close());
        QCOMPARE(filesIn(folder), QStringList());
        ChartWindow next(nullptr);
        ChartRecovery nextRecovery(&next, folder);
        QVERIFY(!nextRecovery.offerRestore());
        QCOMPARE(asked.size(), 1);
    }

    // The chart file a chart comes back with: saved over unasked while it still holds what
    // the run that died had opened of it, asked about first when someone saved it since.
    void restoredFileSavedMeanwhile_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("unchanged since") << false;
        QTest::newRow("saved by someone else since") << true;
    }
    void restoredFileSavedMeanwhile()
    {
        QFETCH(bool, changedSince);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString chartFile = dir.filePath(QStringLiteral("дело 7.zfchart"));
        QCOMPARE(writeChartFile(chartFile, savedChart(), QDateTime::currentDateTimeUtc()), QString());
        ChartRecord kept;
        {
            ChartWindow reader(nullptr);
            QVERIFY(reader.openChartFile(chartFile));
            kept = reader.keptChart();
        }
        if (changedSince) {
            ChartRecord theirs = savedChart();
            theirs.age = u16(u"их возраст");
            QCOMPARE(writeChartFile(chartFile, theirs, QDateTime::currentDateTimeUtc()), QString());
        }
        QFile file(chartFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        ChartWindow window(nullptr);
        window.restoreChart(typedChart(), kept, chartFile, std::nullopt);
        answer = false;
        window.saveChart();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        file.close();
        if (changedSince) {
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].text.contains(u16(u"изменён")), qPrintable(asked[0].text));
            QCOMPARE(after, before);
            QVERIFY(window.hasUnsavedEntries());
        } else {
            QVERIFY(asked.isEmpty());
            QVERIFY(after != before);
            QVERIFY(!window.hasUnsavedEntries());
            const ChartFileResult saved = readChartFile(chartFile);
            QVERIFY(saved.ok());
            QCOMPARE(saved.record.age, typedChart().age);
        }
    }

    // Copies left by runs that ended without closing the window (the session's end), the
    // one changed last asked about first; "Нет" removes it and the next is asked about; a
    // damaged one is named, put aside, and the start goes on.
    void severalLeftBehind()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        recovery::RecoveredChart older = leftChart();
        older.changedAt = older.changedAt.addDays(-1);
        older.shown.age = QStringLiteral("older");
        recovery::RecoveredChart newer = leftChart();
        newer.chartFileName.clear();
        newer.kept = ChartRecord();
        newer.kept.age = QStringLiteral("0");
        writeFile(dir.filePath(QStringLiteral("1-00000001.zfrecovery")), recovery::recoveryFileBytes(older));
        writeFile(dir.filePath(QStringLiteral("2-00000002.zfrecovery")), recovery::recoveryFileBytes(newer));
        writeFile(dir.filePath(QStringLiteral("3-00000003.zfrecovery")), "{\"format\": \"quarnelis-recovery\"");

        answer = false;
        ChartWindow window(nullptr);
        ChartRecovery recovery(&window, folder);
        const ChartRecord atStart = window.currentChart();
        QVERIFY(!recovery.offerRestore());
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].kind, MessageBoxKind::Warning);
        QVERIFY2(asked[0].text.contains(QStringLiteral("3-00000003.zfrecovery.damaged")), qPrintable(asked[0].text));
        QCOMPARE(asked[1].kind, MessageBoxKind::Offer);
        QVERIFY2(asked[1].text.contains(u16(u"17.12.2026")), qPrintable(asked[1].text));
        QVERIFY2(asked[1].text.contains(u16(u"ни в файл, ни в картотеку")), qPrintable(asked[1].text));
        QCOMPARE(asked[2].kind, MessageBoxKind::Offer);
        QVERIFY2(asked[2].text.contains(u16(u"16.12.2026")), qPrintable(asked[2].text));
        QVERIFY2(asked[2].text.contains(QDir::toNativeSeparators(QStringLiteral("/cases/дело 7.zfchart"))),
                 qPrintable(asked[2].text));
        QVERIFY(window.currentChart() == atStart);
        QCOMPARE(recoveryFilesIn(folder), QStringList());
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("3-00000003.zfrecovery.damaged")});
    }

    // A register chart comes back as that chart of the register, its changes marked, and
    // Ctrl+S would save it as the version after the one it was opened as.
    void registerChartComesBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        recovery::RecoveredChart left = leftChart();
        left.chartFileName.clear();
        left.kept.details.caseNumber = QStringLiteral("12-345");
        left.shown.details.caseNumber = QStringLiteral("12-345");
        ChartWindow::RegisterChart place;
        place.id = 41;
        place.version.version = 2;
        place.version.savedBy = QStringLiteral("expert1");
        place.version.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 1, 2), Qt::UTC);
        left.registerChart = place;
        writeFile(dir.filePath(QStringLiteral("1-00000001.zfrecovery")), recovery::recoveryFileBytes(left));

        ChartWindow window(nullptr);
        ChartRecovery recovery(&window, dir.path());
        QVERIFY(recovery.offerRestore());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains(u16(u"«Дело 12-345» из картотеки, версия 2")), qPrintable(asked[0].text));
        QVERIFY(window.currentChart() == left.shown);
        QVERIFY(window.registerChart());
        QCOMPARE(window.registerChart()->id, 41);
        QVERIFY(window.registerChart()->version == place.version);
        QVERIFY(!window.registerChart()->forViewing);
        QVERIFY(window.chartFileName().isEmpty());
        QVERIFY(window.isWindowModified());
        QVERIFY2(window.windowTitle().startsWith(u16(u"Дело 12-345[*] — ")), qPrintable(window.windowTitle()));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestChartRecovery test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_chartrecovery.moc"
