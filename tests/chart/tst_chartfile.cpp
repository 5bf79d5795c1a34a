#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "testsupport.h"

#include "ageestimate.h"
#include "chartfile.h"
#include "filestore.h"
#include "markcommands.h"

using testsupport::u16;
using namespace chart;

Q_DECLARE_METATYPE(chart::ChartFileError)
Q_DECLARE_METATYPE(chart::ChartRecord)

namespace {

const QDateTime SavedAt(QDate(2026, 12, 17), QTime(12, 30, 5), Qt::UTC);

// A chart with one mark of every kind, each in its own row, and texts a person types.
ChartRecord sampleChart()
{
    ChartRecord record;
    int tooth = 0;
    for (const MarkCommand &command : markCommands())
        record.cells[cellIndex(tooth++, command.row)] = command.code.toString();
    record.age = u16(u"около 53,32 \"на глаз\"");
    record.expert = u16(u"Сидоров, С.С. \"старший\"");
    return record;
}

QJsonObject sampleJson()
{
    return QJsonDocument::fromJson(chartFileBytes(sampleChart(), SavedAt)).object();
}

QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// The sample with one cell changed, the tooth by its FDI number.
QByteArray withCell(const QString &fdi, const char *row, const QString &code)
{
    QJsonObject root = sampleJson();
    QJsonObject teeth = root.value(QLatin1String("teeth")).toObject();
    QJsonObject cells = teeth.value(fdi).toObject();
    cells.insert(QLatin1String(row), code);
    teeth.insert(fdi, cells);
    root.insert(QLatin1String("teeth"), teeth);
    return bytesOf(root);
}

QByteArray withField(const char *key, const QJsonValue &value)
{
    QJsonObject root = sampleJson();
    if (value.isUndefined())
        root.remove(QLatin1String(key));
    else
        root.insert(QLatin1String(key), value);
    return bytesOf(root);
}

QByteArray withTeeth(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = sampleJson();
    QJsonObject teeth = root.value(QLatin1String("teeth")).toObject();
    change(teeth);
    root.insert(QLatin1String("teeth"), teeth);
    return bytesOf(root);
}

// A valid file padded with blanks after its closing brace to exactly this size.
QByteArray paddedTo(qsizetype size)
{
    QByteArray data = chartFileBytes(sampleChart(), SavedAt);
    return data + QByteArray(size - data.size(), ' ');
}

} // namespace

class TestChartFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Random charts, with every code in its row and blanks between, come back exactly,
    // through the bytes and through a file.
    void randomChartsComeBack()
    {
        QRandomGenerator random(20261217);
        QList<QString> codesOfRow[RowCount];
        for (const MarkCommand &command : markCommands())
            codesOfRow[command.row].append(command.code.toString());
        QSet<QString> seen;
        const QString fileName = dir.filePath(QStringLiteral("random.zfchart"));
        const QString texts[] = {u16(u"53,32"), u16(u"около 40, \"не старше\" 45"), u16(u"Иванов И.И."),
                                 u16(u"Сидоров, С.С. \"старший\" \\ 'Ё' ;#@"), QString(), u16(u"  с пробелами  ")};
        for (int round = 0; round < 200; ++round) {
            ChartRecord record;
            for (int i = 0; i < CellCount; ++i) {
                const QList<QString> &codes = codesOfRow[i % RowCount];
                const int pick = random.bounded(int(codes.size()) + 1);
                if (pick < codes.size()) {
                    record.cells[i] = codes[pick];
                    seen.insert(QString::number(i % RowCount) + codes[pick]);
                }
            }
            record.age = texts[random.bounded(6)];
            record.expert = texts[random.bounded(6)];

            const ChartFileResult fromBytes = parseChartFile(chartFileBytes(record, SavedAt));
            QVERIFY2(fromBytes.ok(), qPrintable(fromBytes.reason));
            QVERIFY(fromBytes.record == record);
            QCOMPARE(fromBytes.savedAt, SavedAt);

            QCOMPARE(writeChartFile(fileName, record, SavedAt), QString());
            const ChartFileResult fromFile = readChartFile(fileName);
            QVERIFY2(fromFile.ok(), qPrintable(fromFile.reason));
            QVERIFY(fromFile.record == record);
        }
        QCOMPARE(seen.size(), int(markCommands().size()));
    }

    // What a person reading the file sees: UTF-8, the tooth by its FDI number, the grey
    // crown with its Latin K, the time in UTC.
    void fileReadsAsDocumented()
    {
        ChartRecord record;
        record.cells[cellIndex(0, StatusRow)] = u16(u"K\u0441"); // tooth 11
        record.cells[cellIndex(8, CariesRow)] = u16(u"К");       // tooth 41
        record.age = u16(u"53,32");
        const QDateTime moscow(QDate(2026, 12, 17), QTime(15, 30, 5), QTimeZone(3 * 3600));
        const QJsonObject root = QJsonDocument::fromJson(chartFileBytes(record, moscow)).object();
        QCOMPARE(root.value(QLatin1String("format")).toString(), QStringLiteral("quarnelis-chart"));
        QCOMPARE(root.value(QLatin1String("version")).toInt(), 1);
        QCOMPARE(root.value(QLatin1String("saved")).toString(), QStringLiteral("2026-12-17T12:30:05Z"));
        const QJsonObject teeth = root.value(QLatin1String("teeth")).toObject();
        QCOMPARE(teeth.size(), 32);
        QCOMPARE(teeth.value(QLatin1String("11")).toObject().value(QLatin1String("status")).toString().toUtf8(),
                 QByteArray("K\xd1\x81"));
        QCOMPARE(teeth.value(QLatin1String("41")).toObject().value(QLatin1String("caries")).toString(), u16(u"К"));
        QCOMPARE(teeth.value(QLatin1String("48")).toObject().value(QLatin1String("filling")).toString(), QString());
        QVERIFY(chartFileBytes(sampleChart(), SavedAt).contains(u16(u"Сидоров").toUtf8()));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<ChartFileError>("error");
        QTest::addColumn<QString>("mentions");
        using E = ChartFileError;
        const QString longText(MaxFieldLength + 1, u'x');

        QTest::newRow("empty") << QByteArray() << E::NotJson << u16(u"не карта");
        QTest::newRow("plain text") << QByteArray("зубы") << E::NotJson << u16(u"не карта");
        QTest::newRow("cut short") << chartFileBytes(sampleChart(), SavedAt).chopped(20) << E::NotJson << u16(u"не карта");
        QTest::newRow("an array") << QByteArray("[1, 2]") << E::NotAChart << u16(u"не карта");
        QTest::newRow("no format") << withField("format", QJsonValue::Undefined) << E::NotAChart << u16(u"не карта");
        QTest::newRow("other format") << withField("format", QStringLiteral("quarnelis-page")) << E::NotAChart
                                      << u16(u"не карта");
        QTest::newRow("newer version") << withField("version", 3) << E::NewerVersion << u16(u"версии 3");
        QTest::newRow("version 0") << withField("version", 0) << E::BadField << "version";
        QTest::newRow("version as text") << withField("version", QStringLiteral("1")) << E::BadField << "version";
        QTest::newRow("version 1.5") << withField("version", 1.5) << E::BadField << "version";
        QTest::newRow("no age") << withField("age", QJsonValue::Undefined) << E::BadField << "age";
        QTest::newRow("age a number") << withField("age", 53.32) << E::BadField << "age";
        QTest::newRow("saved no date") << withField("saved", QStringLiteral("вчера")) << E::BadField << "saved";
        QTest::newRow("unknown field") << withField("photo", QStringLiteral("x")) << E::BadField << "photo";
        QTest::newRow("no teeth") << withField("teeth", QJsonValue::Undefined) << E::BadField << "teeth";
        QTest::newRow("tooth 19") << withTeeth([](QJsonObject &t) { t.insert(QLatin1String("19"), t.value(QLatin1String("18"))); })
                                  << E::NoSuchTooth << "19";
        QTest::newRow("tooth 51") << withTeeth([](QJsonObject &t) { t.insert(QLatin1String("51"), t.value(QLatin1String("18"))); })
                                  << E::NoSuchTooth << "51";
        QTest::newRow("tooth 018") << withTeeth([](QJsonObject &t) { t.insert(QLatin1String("018"), t.value(QLatin1String("18"))); })
                                   << E::NoSuchTooth << "018";
        QTest::newRow("tooth 18 missing") << withTeeth([](QJsonObject &t) { t.remove(QLatin1String("18")); })
                                          << E::BadField << "18";
        QTest::newRow("row missing") << withTeeth([](QJsonObject &t) {
            QJsonObject cells = t.value(QLatin1String("27")).toObject();
            cells.remove(QLatin1String("caries"));
            t.insert(QLatin1String("27"), cells);
        }) << E::BadField << "27";
        QTest::newRow("row unknown") << withCell(QStringLiteral("27"), "crown", QString()) << E::BadField << "crown";
        QTest::newRow("cell null") << withTeeth([](QJsonObject &t) {
            QJsonObject cells = t.value(QLatin1String("33")).toObject();
            cells.insert(QLatin1String("status"), QJsonValue::Null);
            t.insert(QLatin1String("33"), cells);
        }) << E::BadField << "33";
        QTest::newRow("unknown code") << withCell(QStringLiteral("36"), "status", QStringLiteral("X")) << E::UnknownCode
                                      << "36";
        QTest::newRow("grey crown with Cyrillic К")
            << withCell(QStringLiteral("36"), "status", u16(u"Кс")) << E::UnknownCode << u16(u"латинская K");
        QTest::newRow("caries with Latin K")
            << withCell(QStringLiteral("36"), "caries", QStringLiteral("K")) << E::UnknownCode << "36";
        QTest::newRow("code with a blank") << withCell(QStringLiteral("11"), "status", QStringLiteral("A "))
                                           << E::UnknownCode << "11";
        QTest::newRow("lower-case code") << withCell(QStringLiteral("11"), "status", QStringLiteral("a"))
                                         << E::UnknownCode << "11";
        QTest::newRow("caries in status row") << withCell(QStringLiteral("44"), "status", u16(u"К"))
                                              << E::CodeInWrongRow << u16(u"кариес");
        QTest::newRow("filling in caries row") << withCell(QStringLiteral("44"), "caries", u16(u"Пб"))
                                               << E::CodeInWrongRow << u16(u"пломба");
        QTest::newRow("status in filling row") << withCell(QStringLiteral("44"), "filling", u16(u"Оу"))
                                               << E::CodeInWrongRow << u16(u"статус");
        QTest::newRow("age too long") << withField("age", longText) << E::TextTooLong << "age";
        QTest::newRow("expert too long") << withField("expert", longText) << E::TextTooLong << "expert";
        QTest::newRow("one byte over the limit") << paddedTo(ChartFileMaxSize + 1) << E::TooLarge << files::sizeText(ChartFileMaxSize);
    }

    // Each is refused as a whole with what is wrong; nothing of it is handed back.
    void badFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(ChartFileError, error);
        QFETCH(QString, mentions);
        const ChartFileResult result = parseChartFile(data);
        QCOMPARE(result.error, error);
        QVERIFY2(result.reason.contains(mentions), qPrintable(result.reason));
        QVERIFY(result.record == ChartRecord());

        // Through a file, the message names the file too.
        const QString fileName = dir.filePath(QStringLiteral("bad.zfchart"));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        file.close();
        const ChartFileResult read = readChartFile(fileName);
        QCOMPARE(read.error, error);
        const QString message = chartFileOpenMessage(fileName, read);
        QVERIFY(message.contains(QDir::toNativeSeparators(fileName)));
        // In the person's words: no format's name, no byte offsets.
        QVERIFY2(!message.contains(QLatin1String("JSON")) && !message.contains(u16(u"байт")), qPrintable(message));
        if (error == ChartFileError::NotJson || error == ChartFileError::NotAChart)
            QCOMPARE(message, u16(u"Файл «%1» не является картой зубной формулы").arg(QDir::toNativeSeparators(fileName)));
    }

    // What the writer writes, the reader reads: both texts as long as the window's fields
    // hold them, in the characters that take the most bytes in the file.
    void longestTextsComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic") << QString(MaxFieldLength, u'ж');
        QTest::newRow("escaped by JSON") << QString(MaxFieldLength, QChar(0x1f));
        QTest::newRow("quotes and backslashes") << QStringLiteral("\\\"").repeated(MaxFieldLength / 2);
        QTest::newRow("beyond the BMP") << QString::fromUcs4(U"\U0001F9B7").repeated(MaxFieldLength / 2);
        QTest::newRow("CJK") << QString(MaxFieldLength, QChar(0x9f8d));
    }

    void longestTextsComeBack()
    {
        QFETCH(QString, text);
        QVERIFY(text.size() <= MaxFieldLength && text.size() >= MaxFieldLength - 1);
        ChartRecord record = sampleChart();
        record.age = text;
        record.expert = text;
        const QByteArray bytes = chartFileBytes(record, SavedAt);
        QVERIFY2(bytes.size() <= ChartFileMaxSize, qPrintable(QString::number(bytes.size())));
        const ChartFileResult parsed = parseChartFile(bytes);
        QVERIFY2(parsed.ok(), qPrintable(parsed.reason));
        QVERIFY(parsed.record == record);

        const QString fileName = dir.filePath(QStringLiteral("longest.zfchart"));
        QCOMPARE(writeChartFile(fileName, record, SavedAt), QString());
        const ChartFileResult read = readChartFile(fileName);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QVERIFY(read.record == record);
    }

    void limitIsAllowed() { QVERIFY(parseChartFile(paddedTo(ChartFileMaxSize)).ok()); }

    void unreadableFiles()
    {
        const QString missing = dir.filePath(QStringLiteral("missing.zfchart"));
        QCOMPARE(readChartFile(missing).error, ChartFileError::CannotRead);
        QCOMPARE(readChartFile(dir.path()).error, ChartFileError::CannotRead);
        const ChartFileResult result = readChartFile(missing);
        QVERIFY(chartFileOpenMessage(missing, result).contains(QDir::toNativeSeparators(missing)));
#ifndef Q_OS_WIN
        // A pipe has no writer and would never end; it is refused without being opened.
        const QString fifo = dir.filePath(QStringLiteral("pipe.zfchart"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(readChartFile(fifo).error, ChartFileError::CannotRead);
        QCOMPARE(readChartFile(QStringLiteral("/dev/zero")).error, ChartFileError::CannotRead);
#endif
    }

    // A save that fails names the file and leaves what was there before.
    void failedSaveLeavesTheOldFile()
    {
        const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/chart.zfchart"));
        const QString message = writeChartFile(nowhere, sampleChart(), SavedAt);
        QVERIFY(message.contains(QDir::toNativeSeparators(nowhere)));
        QVERIFY(!QFile::exists(nowhere));

        // A folder stands where the file should go: it is not replaced.
        const QString folder = dir.filePath(QStringLiteral("taken.zfchart"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!writeChartFile(folder, sampleChart(), SavedAt).isEmpty());
        QVERIFY(QFileInfo(folder).isDir());

        // A shorter chart over a longer one leaves nothing of the longer one.
        const QString fileName = dir.filePath(QStringLiteral("again.zfchart"));
        QCOMPARE(writeChartFile(fileName, sampleChart(), SavedAt), QString());
        QCOMPARE(writeChartFile(fileName, ChartRecord(), SavedAt), QString());
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), chartFileBytes(ChartRecord(), SavedAt));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("again*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("again.zfchart")});
    }

    // Whether putting the kept chart back would lose what the person entered.
    void losesEntries_data()
    {
        QTest::addColumn<ChartRecord>("shown");
        QTest::addColumn<ChartRecord>("kept");
        QTest::addColumn<bool>("loses");

        ChartRecord start;
        start.age = QStringLiteral("0");
        const ChartRecord sample = sampleChart();
        const auto estimated = [](ChartRecord record, const QString &separator) {
            record.age = formatGeneral(
                estimateAge([&record](int tooth, int row) { return record.cells[cellIndex(tooth, row)]; }), separator);
            return record;
        };
        const auto withAge = [](ChartRecord record, const QString &age) {
            record.age = age;
            return record;
        };
        const auto withExpert = [](ChartRecord record, const QString &expert) {
            record.expert = expert;
            return record;
        };
        ChartRecord oneMore = sample;
        oneMore.cells[cellIndex(31, CariesRow)] = QStringLiteral("К");

        QTest::newRow("the start") << start << start << false;
        QTest::newRow("a saved chart") << sample << sample << false;
        QTest::newRow("a mark set") << estimated(oneMore, ".") << sample << true;
        QTest::newRow("a mark set and taken off at the start") << estimated(start, ".") << start << false;
        QTest::newRow("a mark set and taken off over a typed age") << estimated(sample, ".") << sample << false;
        QTest::newRow("estimated with the locale's comma") << estimated(sample, ",") << sample << true;
        QTest::newRow("an age typed at the start") << withAge(start, "около 50") << start << true;
        QTest::newRow("an age typed over a saved one") << withAge(sample, "около 50") << sample << true;
        QTest::newRow("the expert changed") << withExpert(sample, "Другой") << sample << true;
    }

    void losesEntries()
    {
        QFETCH(ChartRecord, shown);
        QFETCH(ChartRecord, kept);
        QFETCH(bool, loses);
        QCOMPARE(chart::losesEntries(shown, kept, QStringLiteral(".")), loses);
    }
};

QTEST_GUILESS_MAIN(TestChartFile)
#include "tst_chartfile.moc"
