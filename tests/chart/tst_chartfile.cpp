#include <QtTest>

#include <QJsonArray>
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

// A chart of a missing person with every detail filled in, two teeth of which nothing
// is known (18 and 47) and marks on others.
ChartRecord sampleCaseChart()
{
    ChartRecord record = sampleChart();
    CaseDetails &d = record.details;
    d.kind = ChartKind::AnteMortem;
    d.caseNumber = u16(u"12-345/2026");
    d.appendixNumber = QStringLiteral("2");
    d.conclusionNumber = u16(u"345 «А»");
    d.examinedOn = QDate(2026, 12, 1);
    d.surname = u16(u"Иванов");
    d.givenName = u16(u"Иван");
    d.patronymic = u16(u"Иванович");
    d.birthDate = QDate(1971, 3, 8);
    d.birthYear = 1971;
    d.missingOn = QDate(2026, 11, 30);
    d.source = u16(u"Поликлиника \"Дента\" №3");
    d.sourceDate = QDate(2019, 5, 14);
    d.notes = u16(u"Со слов жены:\n\tкоронка на 36.");
    for (int tooth : {7, 14}) {
        record.unknownTeeth.set(tooth);
        for (int row = 0; row < RowCount; ++row)
            record.cells[cellIndex(tooth, row)].clear();
    }
    return record;
}

QJsonObject sampleCaseJson()
{
    return QJsonDocument::fromJson(chartFileBytes(sampleCaseChart(), SavedAt)).object();
}

// The case sample with one field of "case" changed or, with an undefined value, left out.
QByteArray withCaseField(const char *key, const QJsonValue &value)
{
    QJsonObject root = sampleCaseJson();
    QJsonObject details = root.value(QLatin1String("case")).toObject();
    if (value.isUndefined())
        details.remove(QLatin1String(key));
    else
        details.insert(QLatin1String(key), value);
    root.insert(QLatin1String("case"), details);
    return bytesOf(root);
}

// The case sample with a field of the file itself changed or left out.
QByteArray withCaseFileField(const char *key, const QJsonValue &value)
{
    QJsonObject root = sampleCaseJson();
    if (value.isUndefined())
        root.remove(QLatin1String(key));
    else
        root.insert(QLatin1String(key), value);
    return bytesOf(root);
}

// The case sample with a mark on tooth 18, of which nothing is known.
QByteArray withMarkOnUnknownTooth()
{
    QJsonObject root = sampleCaseJson();
    QJsonObject teeth = root.value(QLatin1String("teeth")).toObject();
    QJsonObject cells = teeth.value(QLatin1String("18")).toObject();
    cells.insert(QLatin1String("filling"), u16(u"Пб"));
    teeth.insert(QLatin1String("18"), cells);
    root.insert(QLatin1String("teeth"), teeth);
    return bytesOf(root);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(":/data/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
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

    // A file the program wrote before charts had case details: read as it was, and a chart
    // without details or unknown teeth is written again in the same bytes, so that a copy
    // of the program that reads only that version still opens it.
    void firstVersionStaysAsItWas()
    {
        const QByteArray bytes = fixture("v1-chart.zfchart");
        ChartRecord expected;
        expected.cells[cellIndex(0, StatusRow)] = u16(u"K\u0441");  // 11
        expected.cells[cellIndex(0, CariesRow)] = u16(u"К");
        expected.cells[cellIndex(3, StatusRow)] = u16(u"Оу");       // 14
        expected.cells[cellIndex(3, FillingRow)] = u16(u"Пб");
        expected.cells[cellIndex(9, StatusRow)] = QStringLiteral("A"); // 42
        expected.cells[cellIndex(17, StatusRow)] = u16(u"Кр");      // 22
        expected.cells[cellIndex(31, StatusRow)] = u16(u"О");       // 38
        expected.age = u16(u"около 53,32 \"на глаз\"");
        expected.expert = u16(u"Сидоров, С.С. \"старший\"");

        const ChartFileResult read = parseChartFile(bytes);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QVERIFY(read.record == expected);
        QVERIFY(read.record.details.isEmpty());
        QVERIFY(read.record.unknownTeeth.none());
        QCOMPARE(read.savedAt, SavedAt);
        QCOMPARE(chartFileBytes(expected, SavedAt), bytes);

        const QString fileName = dir.filePath(QStringLiteral("first-version.zfchart"));
        QCOMPARE(writeChartFile(fileName, read.record, read.savedAt), QString());
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // Details or one unknown tooth is enough for the second version; each comes back.
    void caseChartsComeBack_data()
    {
        QTest::addColumn<ChartRecord>("record");
        QTest::newRow("every detail, two unknown teeth") << sampleCaseChart();
        ChartRecord onlyUnknown = sampleChart();
        onlyUnknown.unknownTeeth.set(31); // tooth 38, which the sample leaves blank
        QTest::newRow("one unknown tooth, no details") << onlyUnknown;
        ChartRecord allUnknown;
        allUnknown.unknownTeeth.set();
        QTest::newRow("every tooth unknown") << allUnknown;
        ChartRecord onlyKind = sampleChart();
        onlyKind.details.kind = ChartKind::AnteMortem;
        QTest::newRow("only the kind") << onlyKind;
        ChartRecord onlyNumber = sampleChart();
        onlyNumber.details.caseNumber = QStringLiteral("7");
        QTest::newRow("only a case number") << onlyNumber;
        ChartRecord onlyYear;
        onlyYear.details.birthYear = 1800;
        QTest::newRow("only a year of birth") << onlyYear;
        ChartRecord postMortem = sampleChart();
        postMortem.details.caseNumber = u16(u"п-17");
        postMortem.details.examinedOn = QDate(2200, 12, 31);
        postMortem.details.notes = QString(MaxCaseNotesLength, QChar(0x1f));
        QTest::newRow("post-mortem, notes at their limit") << postMortem;
    }

    void caseChartsComeBack()
    {
        QFETCH(ChartRecord, record);
        QCOMPARE(checkChartRecord(record), QString());
        const QByteArray bytes = chartFileBytes(record, SavedAt);
        QCOMPARE(QJsonDocument::fromJson(bytes).object().value(QLatin1String("version")).toInt(), 2);
        const ChartFileResult parsed = parseChartFile(bytes);
        QVERIFY2(parsed.ok(), qPrintable(parsed.reason));
        QVERIFY(parsed.record == record);

        const QString fileName = dir.filePath(QStringLiteral("case.zfchart"));
        QCOMPARE(writeChartFile(fileName, record, SavedAt), QString());
        const ChartFileResult read = readChartFile(fileName);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QVERIFY(read.record == record);
    }

    // What a person reading the file sees of a case: the register's names, dates as
    // ISO 8601, a date not given as "", the unknown teeth by FDI number in order.
    void caseFileReadsAsDocumented()
    {
        ChartRecord record = sampleCaseChart();
        record.details.examinedOn = QDate();
        const QJsonObject root = QJsonDocument::fromJson(chartFileBytes(record, SavedAt)).object();
        QCOMPARE(root.value(QLatin1String("version")).toInt(), 2);
        QCOMPARE(root.value(QLatin1String("unknown_teeth")).toArray(), (QJsonArray{18, 47}));
        const QJsonObject details = root.value(QLatin1String("case")).toObject();
        const QJsonObject expected{
            {QLatin1String("kind"), QLatin1String("antemortem")},
            {QLatin1String("case_number"), u16(u"12-345/2026")},
            {QLatin1String("appendix_number"), QLatin1String("2")},
            {QLatin1String("conclusion_number"), u16(u"345 «А»")},
            {QLatin1String("examined_on"), QString()},
            {QLatin1String("surname"), u16(u"Иванов")},
            {QLatin1String("given_name"), u16(u"Иван")},
            {QLatin1String("patronymic"), u16(u"Иванович")},
            {QLatin1String("birth_date"), QLatin1String("1971-03-08")},
            {QLatin1String("birth_year"), 1971},
            {QLatin1String("missing_on"), QLatin1String("2026-11-30")},
            {QLatin1String("source"), u16(u"Поликлиника \"Дента\" №3")},
            {QLatin1String("source_date"), QLatin1String("2019-05-14")},
            {QLatin1String("notes"), u16(u"Со слов жены:\n\tкоронка на 36.")},
        };
        QCOMPARE(details, expected);
        ChartRecord postMortem;
        postMortem.details.caseNumber = QStringLiteral("1");
        QCOMPARE(QJsonDocument::fromJson(chartFileBytes(postMortem, SavedAt))
                     .object()
                     .value(QLatin1String("case"))
                     .toObject()
                     .value(QLatin1String("kind")),
                 QJsonValue(QLatin1String("postmortem")));
    }

    // A record the reader would refuse is not written: the file is not even begun.
    void recordsNotWritten_data()
    {
        QTest::addColumn<ChartRecord>("record");
        QTest::addColumn<QString>("mentions");
        ChartRecord marked = sampleChart();
        marked.unknownTeeth.set(0); // tooth 11 carries the sample's first mark
        QTest::newRow("a mark on an unknown tooth") << marked << u16(u"зубе 11");
        ChartRecord longNumber;
        longNumber.details.caseNumber = QString(MaxCaseTextLength + 1, u'1');
        QTest::newRow("a case number too long") << longNumber << u16(u"номер дела");
        ChartRecord twoLines;
        twoLines.details.surname = QStringLiteral("A\nB");
        QTest::newRow("a surname of two lines") << twoLines << u16(u"фамилия");
        ChartRecord years;
        years.details.birthDate = QDate(1971, 3, 8);
        years.details.birthYear = 1970;
        QTest::newRow("the years of birth disagree") << years << u16(u"год рождения");
    }

    void recordsNotWritten()
    {
        QFETCH(ChartRecord, record);
        QFETCH(QString, mentions);
        QVERIFY2(checkChartRecord(record).contains(mentions), qPrintable(checkChartRecord(record)));
        const QString fileName = dir.filePath(QStringLiteral("refused.zfchart"));
        const QString message = writeChartFile(fileName, record, SavedAt);
        QVERIFY2(message.contains(mentions) && message.contains(QDir::toNativeSeparators(fileName)), qPrintable(message));
        QVERIFY(!QFile::exists(fileName));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".~quarnelis-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The largest case a chart can carry fits the file's limit beside the largest texts:
    // every field at its length in the characters that take the most bytes there.
    void largestCaseComesBack()
    {
        ChartRecord record = sampleCaseChart();
        record.age = QString(MaxFieldLength, QChar(0x1f));
        record.expert = QString(MaxFieldLength, QChar(0x1f));
        const QString cjk(MaxCaseTextLength, QChar(0x9f8d)); // three bytes, and no control character
        for (QString *text : {&record.details.caseNumber, &record.details.appendixNumber, &record.details.conclusionNumber,
                              &record.details.surname, &record.details.givenName, &record.details.patronymic,
                              &record.details.source})
            *text = cjk;
        record.details.notes = QString(MaxCaseNotesLength, QChar(0x1f));
        record.unknownTeeth.set();
        record.cells = {};
        QCOMPARE(checkChartRecord(record), QString());
        const QByteArray bytes = chartFileBytes(record, SavedAt);
        QVERIFY2(bytes.size() <= ChartFileMaxSize, qPrintable(QString::number(bytes.size())));
        const ChartFileResult parsed = parseChartFile(bytes);
        QVERIFY2(parsed.ok(), qPrintable(parsed.reason));
        QVERIFY(parsed.record == record);
    }

    void badCaseFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<ChartFileError>("error");
        QTest::addColumn<QString>("mentions");
        using E = ChartFileError;

        QTest::newRow("case in a first-version file") << withField("case", sampleCaseJson().value(QLatin1String("case")))
                                                      << E::BadField << "case";
        QTest::newRow("unknown teeth in a first-version file") << withField("unknown_teeth", QJsonArray{18})
                                                               << E::BadField << "unknown_teeth";
        QTest::newRow("no case") << withCaseFileField("case", QJsonValue::Undefined) << E::BadField << "case";
        QTest::newRow("case a text") << withCaseFileField("case", QStringLiteral("12")) << E::BadField << "case";
        QTest::newRow("no unknown teeth") << withCaseFileField("unknown_teeth", QJsonValue::Undefined) << E::BadField
                                          << "unknown_teeth";
        QTest::newRow("unknown teeth an object") << withCaseFileField("unknown_teeth", QJsonObject{}) << E::BadField
                                                 << "unknown_teeth";
        QTest::newRow("unknown tooth as text") << withCaseFileField("unknown_teeth", QJsonArray{QStringLiteral("18")})
                                               << E::BadField << "unknown_teeth";
        QTest::newRow("unknown tooth 18.5") << withCaseFileField("unknown_teeth", QJsonArray{18.5}) << E::BadField
                                            << "unknown_teeth";
        QTest::newRow("unknown tooth 19") << withCaseFileField("unknown_teeth", QJsonArray{19}) << E::NoSuchTooth << "19";
        QTest::newRow("unknown tooth 0") << withCaseFileField("unknown_teeth", QJsonArray{0}) << E::NoSuchTooth << "0";
        QTest::newRow("unknown tooth -11") << withCaseFileField("unknown_teeth", QJsonArray{-11}) << E::NoSuchTooth
                                           << "-11";
        QTest::newRow("unknown tooth named twice") << withCaseFileField("unknown_teeth", QJsonArray{47, 18, 47})
                                                   << E::BadField << u16(u"дважды");
        QTest::newRow("a mark on an unknown tooth") << withMarkOnUnknownTooth() << E::MarkOnUnknownTooth
                                                    << u16(u"зубе 18");
        QTest::newRow("a detail missing") << withCaseField("patronymic", QJsonValue::Undefined) << E::BadField
                                          << "patronymic";
        QTest::newRow("a detail the format lacks") << withCaseField("photo", QString()) << E::BadField << "photo";
        QTest::newRow("the case's name in camel case") << withCaseField("caseNumber", QString()) << E::BadField
                                                       << "caseNumber";
        QTest::newRow("no kind") << withCaseField("kind", QJsonValue::Undefined) << E::BadField << "kind";
        QTest::newRow("kind unknown") << withCaseField("kind", QStringLiteral("living")) << E::BadField << "living";
        QTest::newRow("kind in capitals") << withCaseField("kind", QStringLiteral("PostMortem")) << E::BadField
                                          << "PostMortem";
        QTest::newRow("kind a number") << withCaseField("kind", 1) << E::BadField << "kind";
        QTest::newRow("case number a number") << withCaseField("case_number", 12345) << E::BadField << "case_number";
        QTest::newRow("surname null") << withCaseField("surname", QJsonValue::Null) << E::BadField << "surname";
        QTest::newRow("case number too long") << withCaseField("case_number", QString(MaxCaseTextLength + 1, u'1'))
                                              << E::TextTooLong << "case_number";
        QTest::newRow("source too long") << withCaseField("source", QString(MaxCaseTextLength + 1, u'ж'))
                                         << E::TextTooLong << "source";
        QTest::newRow("notes too long") << withCaseField("notes", QString(MaxCaseNotesLength + 1, u'ж'))
                                        << E::TextTooLong << "notes";
        QTest::newRow("a line break in a number") << withCaseField("appendix_number", QStringLiteral("1\n2"))
                                                  << E::BadCaseDetails << u16(u"номер приложения");
        QTest::newRow("date as the person types it") << withCaseField("missing_on", QStringLiteral("30.11.2026"))
                                                     << E::BadField << "missing_on";
        QTest::newRow("date without leading zeros") << withCaseField("birth_date", QStringLiteral("1971-3-8"))
                                                    << E::BadField << "birth_date";
        QTest::newRow("date with a time") << withCaseField("examined_on", QStringLiteral("2026-12-01T10:00:00"))
                                          << E::BadField << "examined_on";
        QTest::newRow("30 February") << withCaseField("source_date", QStringLiteral("2019-02-30")) << E::BadField
                                     << "source_date";
        QTest::newRow("date a number") << withCaseField("source_date", 20190514) << E::BadField << "source_date";
        QTest::newRow("date before 1800") << withCaseField("examined_on", QStringLiteral("1799-12-31")) << E::BadField
                                          << "examined_on";
        QTest::newRow("date after 2200") << withCaseField("missing_on", QStringLiteral("2201-01-01")) << E::BadField
                                         << "missing_on";
        QTest::newRow("no year of birth") << withCaseField("birth_year", QJsonValue::Undefined) << E::BadField
                                          << "birth_year";
        QTest::newRow("year of birth as text") << withCaseField("birth_year", QStringLiteral("1971")) << E::BadField
                                               << "birth_year";
        QTest::newRow("year of birth 1971.5") << withCaseField("birth_year", 1971.5) << E::BadField << "birth_year";
        QTest::newRow("year of birth 1799") << withCaseField("birth_year", 1799) << E::BadField << "birth_year";
        QTest::newRow("year of birth 1e300") << withCaseField("birth_year", 1e300) << E::BadField << "birth_year";
        QTest::newRow("year of birth not the date's") << withCaseField("birth_year", 1972) << E::BadCaseDetails
                                                      << u16(u"год рождения");
        QTest::newRow("born after going missing") << withCaseField("missing_on", QStringLiteral("1970-01-01"))
                                                  << E::BadCaseDetails << u16(u"позже");
    }

    // Each is refused as a whole with what is wrong, as the first version's faults are.
    void badCaseFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(ChartFileError, error);
        QFETCH(QString, mentions);
        const ChartFileResult result = parseChartFile(data);
        QCOMPARE(result.error, error);
        QVERIFY2(result.reason.contains(mentions), qPrintable(result.reason));
        QVERIFY(result.record == ChartRecord());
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
        // The ages the marks give, worked out by hand from the coefficients: the sample's
        // 13 marks sum to -5.56 over the intercept 38.78; a mark on a wisdom tooth (31)
        // adds nothing; no mark at all leaves the intercept.
        QTest::newRow("a mark set") << withAge(oneMore, "33.22") << sample << true;
        QTest::newRow("a mark set and taken off at the start") << withAge(start, "38.78") << start << false;
        QTest::newRow("a mark set and taken off over a typed age") << withAge(sample, "33.22") << sample << false;
        QTest::newRow("estimated with the locale's comma") << withAge(sample, "33,22") << sample << true;
        QTest::newRow("an age typed at the start") << withAge(start, "около 50") << start << true;
        QTest::newRow("an age typed over a saved one") << withAge(sample, "около 50") << sample << true;
        QTest::newRow("the expert changed") << withExpert(sample, "Другой") << sample << true;
        const ChartRecord withCase = sampleCaseChart();
        QTest::newRow("a saved case") << withCase << withCase << false;
        ChartRecord otherNumber = withCase;
        otherNumber.details.caseNumber += u'1';
        QTest::newRow("the case number changed") << otherNumber << withCase << true;
        ChartRecord otherKind = withCase;
        otherKind.details.kind = ChartKind::PostMortem;
        QTest::newRow("the kind changed") << otherKind << withCase << true;
        ChartRecord unknown = sample;
        unknown.unknownTeeth.set(31);
        QTest::newRow("a tooth made unknown") << unknown << sample << true;
        QTest::newRow("a tooth made known again") << sample << unknown << true;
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
