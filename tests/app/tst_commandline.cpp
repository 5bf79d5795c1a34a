#include <QtTest>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

#include "../compare/comparetesting.h"
#include "chartfile.h"
#include "chartregister.h"
#include "commandline.h"
#include "comparecommand.h"
#include "filestore.h"
#include "registercommands.h"
#include "skipping.h"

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

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// "quarnelis --help", line by line as it must read.
constexpr char16_t HelpText[] =
    u"Использование: quarnelis [параметры] [файл]\n"
    u"               quarnelis --import <файл-или-папка> [--register <картотека>]\n"
    u"               quarnelis --export <папка> [--case <номер> [--chart-version <версия>]] [--register <картотека>]\n"
    u"               quarnelis --compare <карта-или-дело> [--chart-version <версия>] [--mismatches <число>] [--all] [--register <картотека>]\n"
    u"ЗУБНАЯ ФОРМУЛА: зубная формула черепа и оценка возраста.\n"
    u"\n"
    u"Параметры:\n"
    u"  -h, --help, -?              Показать эту справку и выйти.\n"
    u"  -v, --version               Показать название и версию программы и выйти.\n"
    u"  --import <файл-или-папка>   Внести в картотеку карту из файла или все карты (*.zfchart) из папки и выйти.\n"
    u"  --export <папка>            Выгрузить карты картотеки (последние версии) в файлы в папке и выйти.\n"
    u"  --case <номер>              С --export: только карты по этому делу.\n"
    u"  --chart-version <версия>    С --export и --case или с --compare и номером дела: эту версию карты, а не последнюю.\n"
    u"  --compare <карта-или-дело>  Сравнить карту из файла или карту дела из картотеки со всеми картами другого вида в картотеке, вывести кандидатов и выйти.\n"
    u"  --mismatches <число>        С --compare: допустимо несовместимых зубов (без него 0).\n"
    u"  --all                       С --compare: вывести и исключённых кандидатов, после остальных.\n"
    u"  --register <картотека>      С --import, --export или --compare: эта картотека, а не указанная в настройках.\n"
    u"\n"
    u"Аргументы:\n"
    u"  файл                        Карта (*.zfchart), открываемая при запуске.\n"
    u"\n"
    u"Картотека — файл SQLite (путь к нему) или сервер PostgreSQL:\n"
    u"  postgresql://пользователь@сервер:порт/база?sslrootcert=файл-сертификата-центра\n"
    u"Пароль в адресе не указывается: он берётся из переменной окружения PGPASSWORD\n"
    u"или вводится с терминала.\n"
    u"--import и --export работают без окна и выводят итог по каждому файлу и карте.\n"
    u"--compare работает без окна: карта — файл (*.zfchart) или номер дела в картотеке (его\n"
    u"последняя версия, или версия --chart-version). Выводит строку заголовков и по строке\n"
    u"на кандидата, лучшие первыми, поля через табуляцию: место (или «исключён»), номер\n"
    u"дела, лицо (у прижизненной карты), числа зубов «совпадает», «объяснимо»,\n"
    u"«несовместимо», «нет данных», балл (с точкой), проверка возраста.\n"
    u"Код выхода: 0 — всё принято, выгружено или сравнено, 1 — не всё, 2 — ошибка\n"
    u"в параметрах.\n"
    u"\n"
    u"Программа понимает и стандартные параметры Qt, например -platform (для окна).\n";

// The program's result when started with these arguments.
struct Run {
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program as over a plain SSH login, without a display, in `environment`
// (the test's own by default) and the folder given.
Run runWithoutDisplay(const QStringList &arguments, QProcessEnvironment environment, const QString &folder = QString())
{
#ifndef Q_OS_WIN
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#endif
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
#ifdef Q_OS_LINUX
    // No terminal to ask a password on, as in a scheduled task.
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start(programPath(), arguments);
    Run run;
    if (!process.waitForStarted())
        return run;
    run.ended = process.waitForFinished(60000);
    if (!run.ended) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromUtf8(process.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}

bool put(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A chart file of the first version, as the program wrote before charts had case numbers.
QByteArray firstVersionChart()
{
    chart::ChartRecord record;
    record.cells[0] = QStringLiteral("A");
    record.age = QStringLiteral("35");
    record.expert = u16(u"Иванов И.И.");
    return chart::chartFileBytes(record, QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC));
}

// Files a chart in the register; the chart's id, or 0 (and the test fails).
qint64 fileChart(chartregister::ChartRegister &chartRegister, const chart::ChartRecord &record)
{
    const chartregister::SaveResult saved = chartRegister.saveNewChart(record);
    if (!saved.ok())
        qWarning("not filed: %s", qPrintable(saved.message));
    return saved.ok() ? saved.chartId : 0;
}

// The charts the searches from the command line run on: three missing persons' records
// and two sets of remains, each with only the teeth 11, 16 and 36 known, so that a score
// is three weights at most. A chart of the remains ПМ-7 in its second version, as a
// file too.
//
//   chart  11   16   36   born         missing / examined
//   АМ-1   —    Кж   Пб   1980-05-01   2020-01-01     the true record
//   АМ-2   —    Кж   —    1950         2019-01-01     the filling made later; too old
//   АМ-3   Пб   —    Пб   —                           a filling the remains have not
//   ПМ-7   —    Кж   Пб                2026-06-01     (version 1: 16 alone)
//   ПМ-8   —    Кж   Кр                2019-06-01     examined before АМ-1 went missing
//
// The weights are log10 of one over the share of the feature, the register's count
// blended with the built-in typical share as if that were 100 more charts (in the
// ten-thousandths a score is summed in). From the remains, among the three records:
//   16 Кж (typical 3 %):   2 of 3, (2 + 3) / 103 → 1.3139
//   11 untreated (80 %):   2 of 3, (2 + 80) / 103 → 0.0990
//   36 Пб (23 %):          2 of 3, (2 + 23) / 103 → 0.6149
// so АМ-1 scores 2.0278, АМ-2 1.4129 and АМ-3, excluded by its mismatch on 11, 0.6149.
// From АМ-1, among the two sets of remains:
//   16 Кж: (2 + 3) / 102 → 1.3096; 11: (2 + 80) / 102 → 0.0948; 36 Пб: (1 + 23) / 102 → 0.6284
// so ПМ-7 scores 2.0328 and ПМ-8 1.4044. The remains' age from their marks is
// 38.78 − 0.33 (16 Кж) + 0.02 (36 Пб) = 38.47 (38.45 in version 1); АМ-1 was 39.7 to
// 46.1 years old, within the 15 years' margin; АМ-2 at least 68.0, beyond it.
chart::ChartRecord searchChart(chart::ChartKind kind, const QString &caseNumber, const QMap<int, QString> &teeth)
{
    chart::ChartRecord record = comparetesting::chartOf(kind, teeth, true);
    record.details.caseNumber = caseNumber;
    return record;
}

chart::ChartRecord personChart(const QString &caseNumber, const QStringList &name, const QMap<int, QString> &teeth)
{
    chart::ChartRecord record = searchChart(chart::ChartKind::AnteMortem, caseNumber, teeth);
    record.details.surname = name.value(0);
    record.details.givenName = name.value(1);
    record.details.patronymic = name.value(2);
    return record;
}

chart::ChartRecord remainsChart(const QString &caseNumber, const QMap<int, QString> &teeth, const QDate &examinedOn)
{
    chart::ChartRecord record = searchChart(chart::ChartKind::PostMortem, caseNumber, teeth);
    record.details.examinedOn = examinedOn;
    return record;
}

// The cluster the test command started, as its cluster.env describes it.
QMap<QString, QString> clusterValues(QString *whyNot)
{
    const QString folder = qEnvironmentVariable("QUARNELIS_PG_CLUSTER");
    if (folder.isEmpty()) {
        *whyNot = QStringLiteral("QUARNELIS_PG_CLUSTER names no cluster: the PostgreSQL case runs under CTest, "
                                 "whose fixture starts one (tests/register/pg-cluster.sh)");
        return {};
    }
    QFile file(folder + QStringLiteral("/cluster.env"));
    if (!file.open(QIODevice::ReadOnly)) {
        *whyNot = QStringLiteral("%1 cannot be read: did the cluster start?").arg(file.fileName());
        return {};
    }
    QMap<QString, QString> values;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    return values;
}
} // namespace

// What the program makes of its command line: the parser's decisions from a table, and
// the program itself started with the lines that end it before its window shows.
class TestCommandLine : public QObject
{
    Q_OBJECT

    // The searches' register and chart files (see searchChart()).
    QTemporaryDir searchDir;
    QProcessEnvironment searchEnvironment;

    bool fillSearchRegister()
    {
        const auto open = [this](chartregister::ChartRegister &chartRegister, const char *name) {
            chartregister::Connection connection;
            connection.filePath = searchDir.filePath(QLatin1String(name));
            return chartRegister.open(connection).ok();
        };
        chartregister::ChartRegister chartRegister;
        if (!open(chartRegister, "register.sqlite"))
            return false;
        chart::ChartRecord am1 = personChart(QStringLiteral("АМ-1"), {u16(u"Петров"), u16(u"Пётр"), u16(u"Петрович")},
                                             {{11, ""}, {16, u16(u"Кж")}, {36, u16(u"Пб")}});
        am1.details.birthDate = QDate(1980, 5, 1);
        am1.details.missingOn = QDate(2020, 1, 1);
        // A line separator in the name, which the register takes but a script would read as a line end.
        chart::ChartRecord am2 = personChart(QStringLiteral("АМ-2"), {u16(u"Сидорова"), u16(u"Анна\u2028Мария")},
                                             {{11, ""}, {16, u16(u"Кж")}, {36, ""}});
        am2.details.birthYear = 1950;
        am2.details.missingOn = QDate(2019, 1, 1);
        const chart::ChartRecord am3 = personChart(QStringLiteral("АМ-3"), {u16(u"Кузнецов")},
                                                   {{11, u16(u"Пб")}, {16, ""}, {36, u16(u"Пб")}});
        const chart::ChartRecord pm7first = remainsChart(QStringLiteral("ПМ-7"), {{16, u16(u"Кж")}}, QDate(2026, 6, 1));
        const chart::ChartRecord pm7 =
            remainsChart(QStringLiteral("ПМ-7"), {{11, ""}, {16, u16(u"Кж")}, {36, u16(u"Пб")}}, QDate(2026, 6, 1));
        const chart::ChartRecord pm8 =
            remainsChart(QStringLiteral("ПМ-8"), {{11, ""}, {16, u16(u"Кж")}, {36, u16(u"Кр")}}, QDate(2019, 6, 1));
        for (const chart::ChartRecord &record : {am1, am2, am3})
            if (fileChart(chartRegister, record) == 0)
                return false;
        const qint64 pm7Id = fileChart(chartRegister, pm7first);
        if (pm7Id != 4 || !chartRegister.saveVersion(pm7Id, 1, pm7).ok() || fileChart(chartRegister, pm8) == 0)
            return false;
        const QDateTime savedAt(QDate(2026, 6, 2), QTime(9, 0), Qt::UTC);
        if (!put(searchDir.filePath(u16(u"останки.zfchart")), chart::chartFileBytes(pm7, savedAt))
            || !put(searchDir.filePath(u16(u"запись.zfchart")), chart::chartFileBytes(am1, savedAt))
            || !put(searchDir.filePath(u16(u"записка.zfchart")), "not a chart")
            || !QDir(searchDir.path()).mkdir(u16(u"папка.zfchart")))
            return false;

        // A register without charts, and one with a chart of each kind under one case number.
        chartregister::ChartRegister empty;
        chartregister::ChartRegister both;
        return open(empty, "empty.sqlite") && open(both, "both.sqlite")
            && fileChart(both, remainsChart(QStringLiteral("Д-5"), {{16, u16(u"Кж")}}, QDate(2026, 6, 1))) != 0
            && fileChart(both, personChart(QStringLiteral("Д-5"), {u16(u"Орлов")}, {{16, u16(u"Кж")}})) != 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(searchDir.isValid());
        QVERIFY(fillSearchRegister());
        searchEnvironment = QProcessEnvironment::systemEnvironment();
        // Settings that name no register, a data folder of the test's own.
        searchEnvironment.insert(QStringLiteral("XDG_CONFIG_DIRS"), searchDir.filePath(QStringLiteral("config")));
        searchEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), searchDir.filePath(QStringLiteral("data")));
    }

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
            << "Неизвестный параметр «--" + QString(97, u'ж') + "…" + QString(100, u'ж') + "».";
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

    // The register's options: what the line asks for, or why it is refused.
    void parseRegisterOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caseNumber"); // "-" for none
        QTest::addColumn<int>("chartVersion");
        QTest::addColumn<QString>("registerFile"); // a SQLite file named, or "-" for none
        QTest::addColumn<QString>("error");

        const int import = int(CommandLine::Action::Import);
        const int exporting = int(CommandLine::Action::Export);
        const int refuse = int(CommandLine::Action::Refuse);
        const QString here = QDir::currentPath();
        QTest::newRow("import a file") << QStringList{"--import", "a.zfchart"} << import << "a.zfchart" << "-" << 0 << "-" << "";
        QTest::newRow("import with =") << QStringList{"--import=in"} << import << "in" << "-" << 0 << "-" << "";
        QTest::newRow("single-dash word") << QStringList{"-import", "in"} << import << "in" << "-" << 0 << "-" << "";
        QTest::newRow("export all") << QStringList{"--export", "out"} << exporting << "out" << "-" << 0 << "-" << "";
        QTest::newRow("export a case")
            << QStringList{"--export", "out", "--case", u16(u"дело 12")} << exporting << "out" << u16(u"дело 12") << 0 << "-" << "";
        QTest::newRow("export a version")
            << QStringList{"--chart-version", "3", "--case", "12", "--export", "out"} << exporting << "out" << "12" << 3 << "-" << "";
        QTest::newRow("a case number like an option, with =")
            << QStringList{"--export", "out", "--case=-5"} << exporting << "out" << "-5" << 0 << "-" << "";
        QTest::newRow("a register file, made absolute")
            << QStringList{"--import", "in", "--register", "r/../reg.sqlite"} << import << "in" << "-" << 0
            << here + "/reg.sqlite" << "";
        QTest::newRow("help wins, also where it would be a value")
            << QStringList{"--import", "--help"} << int(CommandLine::Action::ShowHelp) << "" << "-" << 0 << "-" << "";
        QTest::newRow("version wins") << QStringList{"--export", "out", "--case", "-v"}
                                      << int(CommandLine::Action::ShowVersion) << "" << "-" << 0 << "-" << "";

        QTest::newRow("import without a value")
            << QStringList{"--import"} << refuse << "" << "-" << 0 << "-" << "После параметра «--import» не указано значение.";
        QTest::newRow("a value forgotten before another option")
            << QStringList{"--import", "--register", "r.sqlite"} << refuse << "" << "-" << 0 << "-"
            << "После параметра «--import» не указано значение.";
        QTest::newRow("an empty value")
            << QStringList{"--export="} << refuse << "" << "-" << 0 << "-" << "После --export не указана папка.";
        QTest::newRow("both") << QStringList{"--import", "a", "--export", "b"} << refuse << "" << "-" << 0 << "-"
                              << "Параметры --import и --export вместе не указываются.";
        QTest::newRow("twice") << QStringList{"--import", "a", "--import", "b"} << refuse << "" << "-" << 0 << "-"
                               << "Параметр --import указан дважды.";
        QTest::newRow("register alone") << QStringList{"--register", "r.sqlite"} << refuse << "" << "-" << 0 << "-"
                                        << "Параметр --register указывается только вместе с --import, --export или --compare.";
        QTest::newRow("register beside a chart to open")
            << QStringList{"a.zfchart", "--register", "r.sqlite"} << refuse << "" << "-" << 0 << "-"
            << "Параметр --register указывается только вместе с --import, --export или --compare.";
        QTest::newRow("case with import") << QStringList{"--import", "a", "--case", "1"} << refuse << "" << "-" << 0 << "-"
                                          << "Параметр --case указывается только вместе с --export.";
        QTest::newRow("version without case")
            << QStringList{"--export", "out", "--chart-version", "2"} << refuse << "" << "-" << 0 << "-"
            << "Параметр --chart-version указывается только вместе с --case.";
        QTest::newRow("empty case") << QStringList{"--export", "out", "--case", " "} << refuse << "" << "-" << 0 << "-"
                                    << "После --case не указан номер дела.";
        for (const char *version : {"0", "x", "1.5", "+2", " 2"})
            QTest::addRow("version %s", version)
                << QStringList{"--export", "out", "--case", "1", "--chart-version", QLatin1String(version)} << refuse << ""
                << "-" << 0 << "-" << QStringLiteral("Версия карты «%1» не целое число больше нуля.").arg(QLatin1String(version));
        QTest::newRow("negative version")
            << QStringList{"--export", "out", "--case", "1", "--chart-version", "-1"} << refuse << "" << "-" << 0 << "-"
            << "После параметра «--chart-version» не указано значение.";
        QTest::newRow("a chart beside import")
            << QStringList{"--import", "in", "b.zfchart"} << refuse << "" << "-" << 0 << "-"
            << "Лишний аргумент «b.zfchart»: с --import и --export карта не открывается.";
        QTest::newRow("Qt's option beside import")
            << QStringList{"-platform", "offscreen", "--import", "in"} << refuse << "" << "-" << 0 << "-"
            << "Неизвестный параметр «-platform».";
        QTest::newRow("a bad server address")
            << QStringList{"--import", "in", "--register", "postgresql://u@/db"} << refuse << "" << "-" << 0 << "-"
            << "В адресе картотеки не указан сервер.";
    }

    void parseRegisterOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, path);
        QFETCH(QString, caseNumber);
        QFETCH(int, chartVersion);
        QFETCH(QString, registerFile);
        QFETCH(QString, error);
        const int import = int(CommandLine::Action::Import);
        const int exporting = int(CommandLine::Action::Export);
        const int refuse = int(CommandLine::Action::Refuse);
        const CommandLine line = parseCommandLine(QStringList{QStringLiteral("quarnelis")} + arguments);
        QCOMPARE(line.error, error);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.withoutWindow, action == import || action == exporting || action == refuse);
        QCOMPARE(line.path, path);
        QCOMPARE(line.caseNumber.value_or(QStringLiteral("-")), caseNumber);
        QCOMPARE(line.chartVersion, chartVersion);
        QCOMPARE(line.registerConnection.has_value(), registerFile != u"-");
        if (line.registerConnection) {
            QCOMPARE(line.registerConnection->engine, chartregister::Connection::Engine::SQLite);
            QCOMPARE(line.registerConnection->filePath, registerFile);
        }
    }

    // --compare and the settings of its list, or why the line is refused.
    void parseCompareOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("chartVersion");
        QTest::addColumn<int>("mismatches");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("error"); // empty: the line is a compare

        QTest::newRow("a chart file") << QStringList{"--compare", u16(u"останки.zfchart")} << u16(u"останки.zfchart") << 0
                                      << 0 << false << "";
        QTest::newRow("a case, a version, the settings")
            << QStringList{"--compare=12/2026", "--chart-version", "2", "--mismatches", "3", "--all"} << "12/2026" << 2
            << 3 << true << "";
        QTest::newRow("every tooth a mismatch") << QStringList{"--all", "--mismatches=32", "--compare", "7"} << "7" << 0
                                                << 32 << true << "";
        QTest::newRow("a case number like an option, with =")
            << QStringList{"--compare=-5"} << "-5" << 0 << 0 << false << "";
        QTest::newRow("no value") << QStringList{"--compare"} << "" << 0 << 0 << false
                                  << u16(u"После параметра «--compare» не указано значение.");
        QTest::newRow("a blank value") << QStringList{"--compare", " "} << "" << 0 << 0 << false
                                       << u16(u"После --compare не указан файл карты или номер дела.");
        QTest::newRow("with export") << QStringList{"--export", "out", "--compare", "7"} << "" << 0 << 0 << false
                                     << u16(u"Параметры --export и --compare вместе не указываются.");
        QTest::newRow("with import") << QStringList{"--compare", "7", "--import", "in"} << "" << 0 << 0 << false
                                     << u16(u"Параметры --import и --compare вместе не указываются.");
        QTest::newRow("case with compare") << QStringList{"--compare", "7", "--case", "7"} << "" << 0 << 0 << false
                                           << u16(u"Параметр --case указывается только вместе с --export.");
        QTest::newRow("version alone") << QStringList{"--chart-version", "2"} << "" << 0 << 0 << false
                                       << u16(u"Параметр --chart-version указывается только вместе с --export или --compare.");
        QTest::newRow("mismatches with export")
            << QStringList{"--export", "out", "--mismatches", "1"} << "" << 0 << 0 << false
            << u16(u"Параметр --mismatches указывается только вместе с --compare.");
        QTest::newRow("all alone") << QStringList{"--all"} << "" << 0 << 0 << false
                                   << u16(u"Параметр --all указывается только вместе с --compare.");
        QTest::newRow("all with a value") << QStringList{"--compare", "7", "--all=yes"} << "" << 0 << 0 << false
                                          << u16(u"Параметр «--all=yes» указывается без значения.");
        for (const char *count : {"33", "x", "1.5", "+1", " 1"})
            QTest::addRow("mismatches %s", count)
                << QStringList{"--compare", "7", "--mismatches", QLatin1String(count)} << "" << 0 << 0 << false
                << u16(u"Число несовместимых зубов «%1» не целое число от 0 до 32.").arg(QLatin1String(count));
        QTest::newRow("a second chart") << QStringList{"--compare", "a.zfchart", "b.zfchart"} << "" << 0 << 0 << false
                                        << u16(u"Лишний аргумент «b.zfchart»: с --compare сравнивается одна карта.");
    }

    void parseCompareOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QFETCH(int, chartVersion);
        QFETCH(int, mismatches);
        QFETCH(bool, all);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(QStringList{QStringLiteral("quarnelis")} + arguments);
        QCOMPARE(line.error, error);
        QVERIFY(line.withoutWindow);
        QCOMPARE(line.action, error.isEmpty() ? CommandLine::Action::Compare : CommandLine::Action::Refuse);
        QCOMPARE(line.path, path);
        QCOMPARE(line.chartVersion, chartVersion);
        QCOMPARE(line.compareSettings.allowedMismatches, mismatches);
        QCOMPARE(line.compareSettings.listExcluded, all);
        // The rest as the search window opens.
        QCOMPARE(line.compareSettings.ageMarginYears, 15.0);
        QVERIFY(!line.compareSettings.hideAgeMismatches);
    }

    // A server's address, taken apart; a password in it refused without being repeated.
    void registerAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("error");

        const QString here = QDir::currentPath();
        // A full path as this system writes one.
#ifdef Q_OS_WIN
        const QString root = QStringLiteral("C:/");
#else
        const QString root = QStringLiteral("/");
#endif
        const QString password = u16(u"В адресе картотеки указан пароль. Пароль в командной строке не указывают: её "
                                     u"видят другие пользователи компьютера; он берётся из переменной окружения "
                                     u"PGPASSWORD или вводится с терминала.");
        QTest::newRow("everything") << "postgresql://ivanov@srv.bureau:5433/cases?sslrootcert=" + root + "etc/q/ca.pem"
                                    << "srv.bureau" << 5433 << "cases" << "ivanov" << root + "etc/q/ca.pem" << "";
        QTest::newRow("the defaults") << "postgres://srv" << "srv" << 5432 << "quarnelis" << "" << "" << "";
        QTest::newRow("scheme in capitals") << "PostgreSQL://srv/" << "srv" << 5432 << "quarnelis" << "" << "" << "";
        QTest::newRow("escaped user and relative certificate")
            << "postgresql://%D0%B8%D0%B2@srv/db?sslrootcert=certs/ca%20bureau.pem" << "srv" << 5432 << "db"
            << u16(u"ив") << here + "/certs/ca bureau.pem" << "";
        QTest::newRow("IPv6") << "postgresql://u@[::1]:6000/db" << "::1" << 6000 << "db" << "u" << "" << "";
        QTest::newRow("password") << "postgresql://ivanov:hunter2@srv/db" << "" << 0 << "" << "" << "" << password;
        QTest::newRow("empty password") << "postgresql://ivanov:@srv/db" << "" << 0 << "" << "" << "" << password;
        QTest::newRow("password with an @") << "postgresql://ivanov:hun@ter2@srv/db" << "" << 0 << "" << "" << "" << password;
        QTest::newRow("password with a slash")
            << "postgresql://ivanov:hu/nter2@srv/db" << "" << 0 << "" << "" << "" << password;
        QTest::newRow("a colon in the certificate's path is no password")
            << "postgresql://u@srv/db?sslrootcert=" + root + "etc/q:1/ca@x.pem" << "srv" << 5432 << "db" << "u"
            << root + "etc/q:1/ca@x.pem" << "";
        QTest::newRow("no server") << "postgresql:///db" << "" << 0 << "" << "" << "" << u16(u"В адресе картотеки не указан сервер.");
        QTest::newRow("two databases") << "postgresql://srv/a/b" << "" << 0 << "" << "" << ""
                                       << u16(u"В адресе картотеки после сервера указывается одна база данных: «a/b» — не имя базы.");
        QTest::newRow("another parameter") << "postgresql://srv/db?sslmode=disable" << "" << 0 << "" << "" << ""
                                           << u16(u"В адресе картотеки неизвестный параметр «sslmode»: понятен только "
                                                  u"sslrootcert, файл сертификата центра сертификации бюро.");
        QTest::newRow("certificate twice") << "postgresql://srv/db?sslrootcert=a&sslrootcert=b" << "" << 0 << "" << ""
                                           << "" << u16(u"В адресе картотеки параметр sslrootcert указан дважды.");
        QTest::newRow("port 0") << "postgresql://srv:0/db" << "" << 0 << "" << "" << ""
                                << u16(u"Порт в адресе картотеки не число от 1 до 65535.");
        QTest::newRow("port not a number") << "postgresql://srv:x5/db" << "" << 0 << "" << "" << ""
                                           << u16(u"Адрес картотеки не разобран. Адрес сервера пишется так: "
                                                  u"postgresql://пользователь@сервер:порт/база?sslrootcert=файл.");
    }

    void registerAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, ca);
        QFETCH(QString, error);
        chartregister::Connection connection;
        QCOMPARE(parseRegisterAddress(address, &connection), error);
        if (!error.isEmpty()) {
            QVERIFY(!error.contains(QStringLiteral("hunter2")) && !error.contains(QStringLiteral("hun")));
            return;
        }
        QCOMPARE(connection.engine, chartregister::Connection::Engine::PostgreSQL);
        QCOMPARE(connection.host, host);
        QCOMPARE(connection.port, port);
        QCOMPARE(connection.database, database);
        QCOMPARE(connection.user, user);
        QCOMPARE(connection.caCertificateFile, ca);
        QCOMPARE(connection.password, QString());
    }

    // The help as a person reads it, every line written out: an option left out, a
    // description changed or a column shifted shows here.
    void helpText() { QCOMPARE(commandLineHelp(), u16(HelpText)); }

    // The program started as a person starts it from a console.
    void program_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withoutDisplay");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("--help without a display")
            << QStringList{"--help"} << true << 0 << u16(HelpText) << "";
        QTest::newRow("--version without a display")
            << QStringList{"--version"} << true << 0 << QStringLiteral("quarnelis " EXPECTED_VERSION "\n") << "";
        QTest::newRow("-style, then -h") << QStringList{"-style", "fusion", "-h"} << false << 0 << u16(HelpText) << "";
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

    // The register's options on a SQLite file, as a script runs them: no display, no
    // terminal, the summary on standard output and the status telling whether all was done.
    void registerOnFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(in) && QDir().mkpath(out));
        QVERIFY(put(in + QStringLiteral("/a.zfchart"), firstVersionChart()));
        QVERIFY(put(in + QStringLiteral("/b.zfchart"), "not a chart"));
        const QString reg = dir.filePath(QStringLiteral("register.sqlite"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Settings that name no register, a data folder of the test's own.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));

        Run run = runWithoutDisplay({QStringLiteral("--import"), in, QStringLiteral("--register"), reg}, environment);
        QVERIFY(run.ended);
        // The paths as the system writes them; the texts hold no other slash.
        QCOMPARE(run.out, QDir::toNativeSeparators(
                              u16(u"Принят файл «%1/a.zfchart»: посмертная карта по делу «a», в картотеке карта № 1; номера "
                                  u"дела в файле нет, он взят из имени файла.\n"
                                  u"Не принят файл «%1/b.zfchart»: это не карта зубной формулы.\n"
                                  u"Итого: принято 1, не принято 1.\n")
                                  .arg(in)));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 1);

        // The same case again is refused, naming the chart that has it.
        run = runWithoutDisplay({QStringLiteral("--import"), in + QStringLiteral("/a.zfchart"), QStringLiteral("--register"), reg},
                                environment);
        QCOMPARE(run.out, QDir::toNativeSeparators(
                              u16(u"Не принят файл «%1/a.zfchart»: в картотеке уже есть посмертная карта по делу «a» — "
                                  u"карта № 1; номера дела в файле нет, он взят из имени файла; карта из файла с ней не "
                                  u"сливается.\nИтого: принято 0, не принято 1.\n")
                                  .arg(in)));
        QCOMPARE(run.exitCode, 1);

        // A file name relative to the folder the program runs in.
        QVERIFY(put(dir.filePath(QStringLiteral("c.zfchart")), firstVersionChart()));
        run = runWithoutDisplay({QStringLiteral("--import=c.zfchart"), QStringLiteral("--register=register.sqlite")},
                                environment, dir.path());
        QCOMPARE(run.out, u16(u"Принят файл «c.zfchart»: посмертная карта по делу «c», в картотеке карта № 2; номера "
                              u"дела в файле нет, он взят из имени файла.\nИтого: принято 1, не принято 0.\n"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        run = runWithoutDisplay({QStringLiteral("--export"), out, QStringLiteral("--register"), reg}, environment);
        QCOMPARE(run.out, QDir::toNativeSeparators(
                              u16(u"Выгружена посмертная карта по делу «a» (карта № 1, версия 1) в файл «%1/a.zfchart».\n"
                                  u"Выгружена посмертная карта по делу «c» (карта № 2, версия 1) в файл «%1/c.zfchart».\n"
                                  u"Итого: выгружено 2, не выгружено 0.\n")
                                  .arg(out)));
        QCOMPARE(run.exitCode, 0);
        chart::ChartRecord expected = chart::parseChartFile(firstVersionChart()).record;
        expected.details.caseNumber = QStringLiteral("a");
        QCOMPARE(chart::readChartFile(out + QStringLiteral("/a.zfchart")).record, expected);

        run = runWithoutDisplay({QStringLiteral("--export"), out, QStringLiteral("--case"), QStringLiteral("a"),
                                 QStringLiteral("--chart-version"), QStringLiteral("2"), QStringLiteral("--register"), reg},
                                environment);
        QCOMPARE(run.out, u16(u"Не выгружена посмертная карта по делу «a» (карта № 1, версия 2). Карта № 1 из картотеки "
                              u"не открыта: в картотеке нет её версии 2.\nИтого: выгружено 0, не выгружено 1.\n"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 1);

        run = runWithoutDisplay({QStringLiteral("--export"), out, QStringLiteral("--case"), QStringLiteral("zzz"),
                                 QStringLiteral("--register"), reg},
                                environment);
        QCOMPARE(run.out, u16(u"Итого: выгружено 0, не выгружено 0.\n"));
        QCOMPARE(run.err, u16(u"В картотеке нет карт по делу «zzz».\n"));
        QCOMPARE(run.exitCode, 1);

        // An export never makes a register of a name mistyped.
        const QString none = dir.filePath(QStringLiteral("none.sqlite"));
        run = runWithoutDisplay({QStringLiteral("--export"), out, QStringLiteral("--register"), none}, environment);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, u16(u"Картотека не открыта: нет файла картотеки «%1».\n").arg(QDir::toNativeSeparators(none)));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(none));

#ifndef Q_OS_WIN
        // Without --register: the default file in the data folder, made on first use.
        run = runWithoutDisplay({QStringLiteral("--import"), in + QStringLiteral("/a.zfchart")}, environment);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(u16(u"Принят файл")), qPrintable(run.out + run.err));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("data/quarnelis/register.sqlite"))).isFile());

        // The register the settings name.
        const QString named = dir.filePath(QStringLiteral("named.sqlite"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config/Velkor"))));
        QVERIFY(put(dir.filePath(QStringLiteral("config/Velkor/Quarnelis.conf")),
                    QStringLiteral("[General]\nRegisterFile=%1\n").arg(named).toUtf8()));
        run = runWithoutDisplay({QStringLiteral("--import"), in + QStringLiteral("/a.zfchart")}, environment);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo(named).isFile());
        // Settings that cannot be taken as written give no register at all.
        QVERIFY(put(dir.filePath(QStringLiteral("config/Velkor/Quarnelis.conf")),
                    QStringLiteral("[General]\nRegisterFile=%1\nRegisterServer=srv\n").arg(named).toUtf8()));
        run = runWithoutDisplay({QStringLiteral("--export"), out}, environment);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(u16(u"Настройки картотеки в файле «%1/config/Velkor/Quarnelis.conf» не приняты: ").arg(dir.path())),
                 qPrintable(run.err));
        QCOMPARE(run.exitCode, 1);
#endif
    }

    // --compare on the register file of searchChart(), run in its folder: the lists as a
    // script reads them, and what stops a search.
    void compareOnFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QString header = u16(u"Место\tНомер дела\tЛицо\t= совпадает\t~ объяснимо\t\u00d7 несовместимо\t? нет "
                                   u"данных\tБалл\tВозраст\n");
        const QString fromRemains = header
            + u16(u"1\tАМ-1\tПетров Пётр Петрович\t3\t0\t0\t29\t2.03\tсходится\n"
                  u"2\tАМ-2\tСидорова Анна Мария\t2\t1\t0\t29\t1.41\tвозраст не сходится\n");
        const QString excluded = u16(u"исключён\tАМ-3\tКузнецов\t1\t1\t1\t29\t0.61\tнеизвестно\n");
        const QString fromRecord = header
            + u16(u"1\tПМ-7\t\t3\t0\t0\t29\t2.03\tсходится\n"
                  u"2\tПМ-8\t\t2\t1\t0\t29\t1.40\tвозраст не сходится\n");
        const QStringList inRegister{QStringLiteral("--register"), QStringLiteral("register.sqlite")};
        const int failed = int(RegisterCommandNotAllDone);

        QTest::newRow("a post-mortem chart file") << QStringList{"--compare", u16(u"останки.zfchart")} + inRegister
                                                  << 0 << fromRemains << "";
        QTest::newRow("its case in the register") << QStringList{"--compare", u16(u"ПМ-7")} + inRegister << 0
                                                  << fromRemains << "";
        QTest::newRow("the excluded too") << QStringList{"--compare", u16(u"ПМ-7"), "--all"} + inRegister << 0
                                          << fromRemains + excluded << "";
        QTest::newRow("a mismatch allowed")
            << QStringList{"--compare", u16(u"останки.zfchart"), "--mismatches", "1"} + inRegister << 0
            << fromRemains + u16(u"3\tАМ-3\tКузнецов\t1\t1\t1\t29\t0.61\tнеизвестно\n") << "";
        // Version 1 knows 16 alone: АМ-1 and АМ-2 tie, in the register's order.
        QTest::newRow("an earlier version of the case")
            << QStringList{"--compare", u16(u"ПМ-7"), "--chart-version", "1"} + inRegister << 0
            << header
                   + u16(u"1\tАМ-1\tПетров Пётр Петрович\t1\t0\t0\t31\t1.31\tсходится\n"
                         u"2\tАМ-2\tСидорова Анна Мария\t1\t0\t0\t31\t1.31\tвозраст не сходится\n"
                         u"3\tАМ-3\tКузнецов\t0\t1\t0\t31\t0.00\tнеизвестно\n")
            << "";
        QTest::newRow("an ante-mortem case") << QStringList{"--compare", u16(u"АМ-1")} + inRegister << 0 << fromRecord << "";
        QTest::newRow("an ante-mortem chart file") << QStringList{"--compare", u16(u"запись.zfchart")} + inRegister << 0
                                                   << fromRecord << "";
        QTest::newRow("an empty register")
            << QStringList{"--compare", u16(u"останки.zfchart"), "--register", "empty.sqlite"} << 0 << header << "";

        QTest::newRow("no such case") << QStringList{"--compare", u16(u"нет-такого")} + inRegister << failed << ""
                                      << u16(u"В картотеке нет карт по делу «нет-такого».\n");
        QTest::newRow("no such version") << QStringList{"--compare", u16(u"ПМ-7"), "--chart-version", "5"} + inRegister
                                         << failed << ""
                                         << u16(u"Карта № 4 из картотеки не открыта: в картотеке нет её версии 5.\n");
        QTest::newRow("a case of both kinds")
            << QStringList{"--compare", u16(u"Д-5"), "--register", "both.sqlite"} << failed << ""
            << u16(u"По делу «Д-5» в картотеке есть и посмертная, и прижизненная карта. Выгрузите нужную (--export с "
                   u"--case) и укажите её файл.\n");
        QTest::newRow("a file that is no chart") << QStringList{"--compare", u16(u"записка.zfchart")} + inRegister
                                                 << failed << ""
                                                 << u16(u"Файл «записка.zfchart» не является картой зубной формулы.\n");
        QTest::newRow("a chart file not there") << QStringList{"--compare", u16(u"нет.zfchart")} + inRegister << failed
                                                << "" << u16(u"Карта из файла «нет.zfchart» не открыта: такого файла нет.\n");
        QTest::newRow("a folder") << QStringList{"--compare", u16(u"папка.zfchart")} + inRegister << failed << ""
                                  << u16(u"Карта из файла «папка.zfchart» не открыта: это папка, а не файл.\n");
        QTest::newRow("a version of a chart file")
            << QStringList{"--compare", u16(u"останки.zfchart"), "--chart-version", "1"} + inRegister
            << int(CommandLineRefused) << ""
            << u16(u"Параметр --chart-version указывается с номером дела, а не с файлом карты «останки.zfchart».\n"
                   u"Справка: quarnelis --help\n");
    }

    void compareOnFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = runWithoutDisplay(arguments, searchEnvironment, searchDir.path());
        QVERIFY(run.ended);
        // Line by line, so that a failure names the line that differs.
        QCOMPARE(run.out.split(u'\n'), out.split(u'\n'));
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
    }

    // A search never makes a register of a name mistyped, nor the default one.
    void compareWithoutRegister()
    {
        const QString none = searchDir.filePath(QStringLiteral("none.sqlite"));
        const Run run = runWithoutDisplay({QStringLiteral("--compare"), u16(u"ПМ-7"), QStringLiteral("--register"), none},
                                          searchEnvironment);
        QVERIFY(run.ended);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, u16(u"Картотека не открыта: нет файла картотеки «%1».\n").arg(QDir::toNativeSeparators(none)));
        QCOMPARE(run.exitCode, int(RegisterCommandNotAllDone));
        QVERIFY(!QFileInfo::exists(none));
    }

    // What would split a candidate's line or field becomes a blank: one candidate, one line.
    void candidateLinesOneLineEach()
    {
        compare::CandidateSet candidates(chart::ChartKind::AnteMortem);
        compare::CandidateInfo info;
        info.caseNumber = u16(u"12\t2026\r");
        info.personName = u16(u"Анна\nМария\u0085Ивановна\u2029Орлова");
        compare::ToothStates unknown{};
        unknown.fill(compare::ToothState::Unknown);
        candidates.add(info, unknown, compare::AgeFacts());
        compare::Query query;
        query.states = unknown;
        const std::vector<compare::RankedCandidate> ranked =
            compare::rankCandidates(query, candidates, compare::FeatureWeights(), compare::CompareSettings());
        QCOMPARE(candidateLines(candidates, ranked).section(u'\n', 1),
                 u16(u"1\t12 2026 \tАнна Мария Ивановна Орлова\t0\t0\t0\t32\t0.00\tнеизвестно\n"));
    }

    // The register's options refused without a display, and a password never repeated.
    void registerRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("err");
        QTest::newRow("a value missing") << QStringList{"--export"}
                                         << u16(u"После параметра «--export» не указано значение.\nСправка: quarnelis --help\n");
        QTest::newRow("Qt's option") << QStringList{"-style", "fusion", "--import", "in"}
                                     << u16(u"Неизвестный параметр «-style».\nСправка: quarnelis --help\n");
        QTest::newRow("a password in the address")
            << QStringList{"--import", "in", "--register", "postgresql://expert1:hunter2@localhost/quarnelis"}
            << u16(u"В адресе картотеки указан пароль. Пароль в командной строке не указывают: её видят другие "
                   u"пользователи компьютера; он берётся из переменной окружения PGPASSWORD или вводится с терминала.\n"
                   u"Справка: quarnelis --help\n");
    }

    void registerRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        const Run run = runWithoutDisplay(arguments, QProcessEnvironment::systemEnvironment());
        QVERIFY(run.ended);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, int(CommandLineRefused));
    }

    // The bureau's server: the test cluster's logins, the password from PGPASSWORD or
    // nowhere, and nothing of a password in what is printed.
    void registerOnServer_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("inAddress"); // else from PGUSER
        QTest::addColumn<QString>("password"); // "right", "wrong" or "none"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");      // part of what is printed to standard error

        QTest::newRow("an expert named in the address") << "expert1" << true << "right" << 0 << "";
        QTest::newRow("an expert from PGUSER") << "expert2" << false << "right" << 0 << "";
        QTest::newRow("a wrong password") << "expert1" << true << "wrong" << 1
                                          << u16(u"не принял имя пользователя «expert1» или пароль");
        QTest::newRow("no password and no terminal")
            << "expert1" << true << "none" << 1 << u16(u"Задайте его в переменной окружения PGPASSWORD");
        QTest::newRow("a login without the expert's role") << "nobody" << true << "right" << 1
                                                           << u16(u"нет прав на картотеку");
    }

    void registerOnServer()
    {
        QFETCH(QString, login);
        QFETCH(bool, inAddress);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        if (qEnvironmentVariableIsEmpty("QUARNELIS_PG_CLUSTER"))
            QUARNELIS_SKIP_OUTSIDE_CI("QUARNELIS_PG_CLUSTER names no cluster: the PostgreSQL case runs under CTest, "
                                      "whose fixture starts one");
        QString whyNot;
        const QMap<QString, QString> cluster = clusterValues(&whyNot);
        QVERIFY2(!cluster.isEmpty(), qPrintable(whyNot));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A case number of this run's own: the cluster may have seen earlier runs.
        const QString caseNumber = QStringLiteral("pg-%1-%2").arg(login).arg(QDateTime::currentMSecsSinceEpoch());
        const QString file = dir.filePath(caseNumber + QStringLiteral(".zfchart"));
        QVERIFY(put(file, firstVersionChart()));
        const QString address = QStringLiteral("postgresql://%1localhost:%2/%3?sslrootcert=%4")
                                    .arg(inAddress ? login + u'@' : QString(), cluster.value(QStringLiteral("PGPORT")),
                                         cluster.value(QStringLiteral("PGDATABASE")),
                                         cluster.value(QStringLiteral("QUARNELIS_PG_CA")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        environment.remove(QStringLiteral("PGUSER"));
        if (!inAddress)
            environment.insert(QStringLiteral("PGUSER"), login);
        const QString secret = password == u"right"
            ? cluster.value(QStringLiteral("QUARNELIS_PG_%1_PASSWORD").arg(login.toUpper()))
            : QStringLiteral("wrong-0f9d2c41");
        QVERIFY(!secret.isEmpty());
        if (password != u"none")
            environment.insert(QStringLiteral("PGPASSWORD"), secret);

        Run run = runWithoutDisplay({QStringLiteral("--import"), file, QStringLiteral("--register"), address}, environment);
        QVERIFY(run.ended);
        QVERIFY2(!run.out.contains(secret) && !run.err.contains(secret), "a password was printed");
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode != 0) {
            QCOMPARE(run.out, QString());
            QVERIFY2(run.err.contains(err), qPrintable(run.err));
            return;
        }
        const QRegularExpression taken(u16(u"^Принят файл «%1»: посмертная карта по делу «%2», в картотеке карта № \\d+; "
                                           u"номера дела в файле нет, он взят из имени файла\\.\\nИтого: принято 1, не "
                                           u"принято 0\\.\\n$")
                                           .arg(QRegularExpression::escape(QDir::toNativeSeparators(file)), caseNumber));
        QVERIFY2(taken.match(run.out).hasMatch(), qPrintable(run.out));
        QCOMPARE(run.err, QString());

        // And out again, as it was filed.
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        run = runWithoutDisplay({QStringLiteral("--export"), out, QStringLiteral("--case"), caseNumber,
                                 QStringLiteral("--register"), address},
                                environment);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        chart::ChartRecord expected = chart::parseChartFile(firstVersionChart()).record;
        expected.details.caseNumber = caseNumber;
        QCOMPARE(chart::readChartFile(QStringLiteral("%1/%2.zfchart").arg(out, caseNumber)).record, expected);
    }

    // --compare on the bureau's server. Other runs leave their charts in the cluster, so
    // the weights, the score and the place are the population's: the line of this run's
    // record is found by its case number, with the counts and the age check its teeth and
    // dates give whatever else is there.
    void compareOnServer()
    {
        if (qEnvironmentVariableIsEmpty("QUARNELIS_PG_CLUSTER"))
            QUARNELIS_SKIP_OUTSIDE_CI("QUARNELIS_PG_CLUSTER names no cluster: the PostgreSQL case runs under CTest, "
                                      "whose fixture starts one");
        QString whyNot;
        const QMap<QString, QString> cluster = clusterValues(&whyNot);
        QVERIFY2(!cluster.isEmpty(), qPrintable(whyNot));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString caseNumber = QStringLiteral("pg-АМ-%1").arg(QDateTime::currentMSecsSinceEpoch());
        chart::ChartRecord record = personChart(caseNumber, {u16(u"Петров"), u16(u"Пётр")},
                                                {{11, ""}, {16, u16(u"Кж")}, {36, u16(u"Пб")}});
        record.details.birthDate = QDate(1980, 5, 1);
        record.details.missingOn = QDate(2020, 1, 1);
        const QDateTime savedAt(QDate(2026, 6, 2), QTime(9, 0), Qt::UTC);
        const QString recordFile = dir.filePath(QStringLiteral("record.zfchart"));
        const QString remainsFile = dir.filePath(QStringLiteral("remains.zfchart"));
        QVERIFY(put(recordFile, chart::chartFileBytes(record, savedAt)));
        QVERIFY(put(remainsFile,
                    chart::chartFileBytes(remainsChart(QStringLiteral("ПМ-7"), {{11, ""}, {16, u16(u"Кж")}, {36, u16(u"Пб")}},
                                                       QDate(2026, 6, 1)),
                                          savedAt)));
        const QString address = QStringLiteral("postgresql://expert1@localhost:%1/%2?sslrootcert=%3")
                                    .arg(cluster.value(QStringLiteral("PGPORT")), cluster.value(QStringLiteral("PGDATABASE")),
                                         cluster.value(QStringLiteral("QUARNELIS_PG_CA")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGUSER"));
        environment.insert(QStringLiteral("PGPASSWORD"), cluster.value(QStringLiteral("QUARNELIS_PG_EXPERT1_PASSWORD")));

        Run run = runWithoutDisplay({QStringLiteral("--import"), recordFile, QStringLiteral("--register"), address},
                                    environment);
        QVERIFY(run.ended);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        run = runWithoutDisplay({QStringLiteral("--compare"), remainsFile, QStringLiteral("--register"), address},
                                environment);
        QVERIFY(run.ended);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(u16(u"Место\tНомер дела\tЛицо\t= совпадает\t~ объяснимо\t\u00d7 несовместимо\t? "
                                        u"нет данных\tБалл\tВозраст\n")),
                 qPrintable(run.out));
        const QRegularExpression line(u16(u"^\\d+\t%1\tПетров Пётр\t3\t0\t0\t29\t\\d+\\.\\d\\d\tсходится$")
                                          .arg(QRegularExpression::escape(caseNumber)),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(run.out).hasMatch(), qPrintable(run.out));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
