#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include "agecheck.h"
#include "chartfile.h"
#include "chartpage.h"
#include "chartregister.h"
#include "chartwindow.h"
#include "chartwindowtesting.h"
#include "comparetext.h"
#include "focusbutton.h"
#include "matchmodels.h"
#include "matchwindow.h"
#include "messagebox.h"
#include "registerwindowtesting.h"
#include "reportpreview.h"
#include "sidebyside.h"
#include "skipping.h"
#include "testsupport.h"

using chart::ChartKind;
using chart::ChartRecord;
using chartregister::ChartRegister;
using testsupport::u16;

namespace {

int toothOf(int fdi)
{
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (chart::fdiNumber(tooth) == fdi)
            return tooth;
    return -1;
}

// A missing person's dental record: untreated teeth but for the marks given
// ("16:Кж", "26:Пб"), born in `birthYear`, missing since 1 March 2020.
ChartRecord record(const QString &caseNumber, const QString &surname, int birthYear, const QStringList &marks)
{
    ChartRecord chart;
    chart.details.kind = ChartKind::AnteMortem;
    chart.details.caseNumber = caseNumber;
    chart.details.surname = surname;
    chart.details.givenName = QStringLiteral("Иван");
    chart.details.birthYear = birthYear;
    chart.details.missingOn = QDate(2020, 3, 1);
    chart.age = QStringLiteral("0");
    for (const QString &mark : marks) {
        const int tooth = toothOf(mark.section(u':', 0, 0).toInt());
        const QString code = mark.section(u':', 1);
        const int row = code == u16(u"Пб") ? chart::FillingRow : code == u16(u"К") ? chart::CariesRow : chart::StatusRow;
        chart.cells[chart::cellIndex(tooth, row)] = code;
    }
    return chart;
}

} // namespace

// "Поиск совпадений…" in the windows, on a real register file in the test's own folder:
// the chart typed in the main window compared with the register's ante-mortem charts,
// the list as the settings make it, each tooth's outcome of the candidate selected,
// Enter opening the candidate, and the report printed to PDF and read back. Then the
// other way: an ante-mortem chart of the register against the post-mortem ones.
class TestMatchWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;
    QTemporaryDir config;
    QTemporaryDir output;
    QString registerFile;
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;
    std::unique_ptr<ChartRegister> other;
    QStringList messages;
    std::optional<MessageBoxHook::Scoped> messageHook;
    std::function<void(ReportPreview *)> onPreview;
    std::optional<ChartPage::PreviewHook::Scoped> previewHook;
    QHash<QString, qint64> ids; // case number → chart id

    void file(const ChartRecord &chart)
    {
        const chartregister::SaveResult saved = other->saveNewChart(chart);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        ids.insert(chart.details.caseNumber, saved.chartId);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(testsupport::activate(window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Selects the tooth and presses the mark's key, as the expert does.
    void mark(const char *toothButton, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(testsupport::activate(window.get()));
        auto *button = window->findChild<FocusButton *>(QLatin1StringView(toothButton));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        press(key, modifiers);
    }
    // Ctrl+F in the main window: the search window, shown and filled.
    MatchWindow *search()
    {
        press(Qt::Key_F, Qt::ControlModifier);
        MatchWindow *shown = window->matchWindow();
        if (!shown || !testsupport::activate(shown))
            return nullptr;
        return shown;
    }
    // The list as "place|case number|age", top to bottom.
    static QStringList rows(const MatchWindow *matches)
    {
        QStringList shown;
        const QAbstractItemModel *model = matches->candidateTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, CandidateListModel::RankColumn).data().toString() + u'|'
                         + model->index(row, CandidateListModel::CaseNumberColumn).data().toString() + u'|'
                         + model->index(row, CandidateListModel::AgeColumn).data().toString());
        return shown;
    }
    static void select(MatchWindow *matches, const QString &caseNumber)
    {
        const QAbstractItemModel *model = matches->candidateTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, CandidateListModel::CaseNumberColumn).data().toString() == caseNumber) {
                matches->candidateTable()->setFocus();
                matches->candidateTable()->selectRow(row);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no candidate %1").arg(caseNumber)));
    }
    // The post-mortem chart of the remains typed in the main window: a yellow-metal crown
    // on 16, a filling on 26, nothing known of 48; examined on 1 June 2026.
    void typeRemains()
    {
        mark("tooth16", Qt::Key_F6);
        mark("tooth26", Qt::Key_F11);
        mark("tooth48", Qt::Key_F12, Qt::ControlModifier);
        chart::CaseDetails details;
        details.kind = ChartKind::PostMortem;
        details.caseNumber = QStringLiteral("ПМ-17");
        details.examinedOn = QDate(2026, 6, 1);
        window->setCaseDetails(details);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(registerwindowtesting::keepDataIn(home));
        QVERIFY(config.isValid());
        QVERIFY(output.isValid());
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
        registerFile = chartregister::defaultRegisterFile();
        // The decimal comma of a Russian PC, as the ages and scores are shown there.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        messageHook.emplace([this](MessageBoxKind kind, const QString &, const QString &text) {
            messages.append(QString::number(int(kind)) + u'|' + text);
            return true;
        });
        previewHook.emplace([this](ReportPreview *preview) {
            if (onPreview)
                onPreview(preview);
            preview->close();
        });
    }

    void init()
    {
        registerwindowtesting::removeRegisterFile(registerFile);
        messages.clear();
        ids.clear();
        onPreview = {};
        QVERIFY(testsupport::openChartWindow(page, window));
        other = std::make_unique<ChartRegister>();
        chartregister::Connection connection;
        connection.filePath = registerFile;
        const chartregister::Result opened = other->open(connection);
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        // The true record; one without the filling on 26 (made later: explainable); one
        // without either (a person who had no treatment then), but a child when the
        // remains were examined; one with a filling on 11, which the remains have not.
        file(record(QStringLiteral("АМ-1"), QStringLiteral("Иванов"), 1980, {QStringLiteral("16:Кж"), QStringLiteral("26:Пб")}));
        file(record(QStringLiteral("АМ-2"), QStringLiteral("Петров"), 1980, {QStringLiteral("16:Кж")}));
        file(record(QStringLiteral("АМ-3"), QStringLiteral("Сидоров"), 1978,
                    {QStringLiteral("11:Пб"), QStringLiteral("16:Кж"), QStringLiteral("26:Пб")}));
        file(record(QStringLiteral("АМ-4"), QStringLiteral("Кузнецов"), 2015, {}));
        // A chart of the same kind as the remains is never a candidate.
        ChartRecord otherRemains = record(QStringLiteral("ПМ-1"), QString(), 0, {});
        otherRemains.details = {};
        otherRemains.details.caseNumber = QStringLiteral("ПМ-1");
        file(otherRemains);
    }

    void cleanup()
    {
        window.reset();
        page.reset();
        other.reset();
    }

    // The list as the settings make it: the true record first, then by what agrees; the
    // record with a filling the remains do not have excluded, or listed marked, or
    // ranked when one mismatch is allowed; the child hidden by the age filter.
    void candidates_data()
    {
        QTest::addColumn<int>("allowedMismatches");
        QTest::addColumn<bool>("listExcluded");
        QTest::addColumn<bool>("hideAgeMismatches");
        QTest::addColumn<QStringList>("shown");

        const QString am1 = u16(u"1|АМ-1|сходится"), am2 = u16(u"2|АМ-2|сходится");
        const QString am4 = u16(u"3|АМ-4|возраст не сходится");
        QTest::newRow("as set at first") << 0 << false << false << QStringList{am1, am2, am4};
        QTest::newRow("excluded listed") << 0 << true << false
                                         << QStringList{am1, am2, am4, u16(u"исключён|АМ-3|сходится")};
        // АМ-3 agrees on the crown and the filling, rarer than АМ-4's untreated 16 and 26.
        QTest::newRow("one mismatch allowed") << 1 << false << false
                                              << QStringList{am1, u16(u"2|АМ-3|сходится"), u16(u"3|АМ-2|сходится"),
                                                             u16(u"4|АМ-4|возраст не сходится")};
        QTest::newRow("age filter") << 0 << false << true << QStringList{am1, am2};
    }

    void candidates()
    {
        QFETCH(int, allowedMismatches);
        QFETCH(bool, listExcluded);
        QFETCH(bool, hideAgeMismatches);
        QFETCH(QStringList, shown);

        typeRemains();
        // The fixture's child is outside the margin only if the remains are estimated as
        // an adult's: 2015 to 2026 is at most 11 years, with the margin 26.
        const std::optional<double> estimate = compare::estimateFromMarks(window->currentChart());
        QVERIFY(estimate && *estimate > 11 + compare::DefaultAgeMarginYears);

        MatchWindow *matches = search();
        QVERIFY(matches);
        QCOMPARE(matches->windowModality(), Qt::NonModal);
        QCOMPARE(matches->parentWidget(), window.get());
        // The settings as a person changes them, each ranking the list anew.
        matches->findChild<QSpinBox *>(QStringLiteral("mismatchSpin"))->setValue(allowedMismatches);
        matches->findChild<QCheckBox *>(QStringLiteral("excludedCheck"))->setChecked(listExcluded);
        matches->findChild<QCheckBox *>(QStringLiteral("ageFilterCheck"))->setChecked(hideAgeMismatches);
        QCOMPARE(rows(matches), shown);
        QCOMPARE(messages, QStringList());
    }

    // The candidate selected, compared tooth by tooth: each outcome as a word with its
    // symbol, and the row's colour.
    void teeth_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<int>("fdi");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the crown matches") << u16(u"АМ-2") << 16 << u16(u"= совпадает");
        QTest::newRow("a later filling") << u16(u"АМ-2") << 26 << u16(u"~ объяснимо");
        QTest::newRow("nothing known of 48") << u16(u"АМ-2") << 48 << u16(u"? нет данных");
        QTest::newRow("a filling gone") << u16(u"АМ-3") << 11 << u16(u"× несовместимо");
    }

    void teeth()
    {
        QFETCH(QString, candidate);
        QFETCH(int, fdi);
        QFETCH(QString, outcome);

        typeRemains();
        MatchWindow *matches = search();
        QVERIFY(matches);
        matches->findChild<QCheckBox *>(QStringLiteral("excludedCheck"))->setChecked(true);
        select(matches, candidate);
        const QAbstractItemModel *teeth = matches->toothTable()->model();
        QCOMPARE(teeth->rowCount(), chart::ToothCount);
        // The teeth listed by their numbers, 11 … 18, 21 … 28, 31 … 38, 41 … 48.
        QList<int> numbers;
        for (int r = 0; r < teeth->rowCount(); ++r)
            numbers.append(teeth->index(r, ToothComparisonModel::ToothColumn).data().toInt());
        QCOMPARE(numbers.first(), 11);
        QCOMPARE(numbers.at(8), 21);
        QCOMPARE(numbers.last(), 48);
        QVERIFY(std::is_sorted(numbers.begin(), numbers.end()));
        const int row = int(numbers.indexOf(fdi));
        QVERIFY(row >= 0);
        QCOMPARE(teeth->index(row, ToothComparisonModel::OutcomeColumn).data().toString(), outcome);
        // One colour for each outcome, on every cell of the row.
        const auto colourOf = [teeth](int r, int column) {
            return teeth->index(r, column).data(Qt::BackgroundRole).value<QBrush>().color();
        };
        const auto expected = comparetext::outcomeColour(
            compare::Outcome(teeth->index(row, 0).data(ToothComparisonModel::OutcomeRole).toInt()));
        for (int column = 0; column < ToothComparisonModel::ColumnCount; ++column)
            QCOMPARE(colourOf(row, column), expected);
        QSet<QRgb> colours;
        for (const compare::Outcome each : {compare::Outcome::Match, compare::Outcome::Explainable,
                                            compare::Outcome::Mismatch, compare::Outcome::NoData})
            colours.insert(comparetext::outcomeColour(each).rgb());
        QCOMPARE(colours.size(), 4);
    }

    // The two charts drawn above the table show the candidate selected, and follow the
    // selection: the tooth's symbol in the drawing is the table's.
    void chartsFollowSelection()
    {
        typeRemains();
        MatchWindow *matches = search();
        QVERIFY(matches);
        matches->findChild<QCheckBox *>(QStringLiteral("excludedCheck"))->setChecked(true);
        const SideBySideView *view = matches->sideBySide();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->height() > 0);
        const int tooth11 = toothOf(11), tooth26 = toothOf(26), tooth16 = toothOf(16);
        select(matches, u16(u"АМ-3"));
        QVERIFY(view->hasComparison());
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth11).symbol, u16(u"×"));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth11).anteMortem, u16(u"Пб"));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth16).postMortem, u16(u"Кж"));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth26).symbol, u16(u"="));
        QDir().mkpath(testsupport::screenshotDir());
        QVERIFY(matches->grab().save(QDir(testsupport::screenshotDir()).filePath(QStringLiteral("compare-side-by-side.png"))));
        select(matches, u16(u"АМ-2"));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth11).symbol, u16(u"="));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth26).symbol, u16(u"~"));
        QCOMPARE(sidebyside::labelsOf(view->comparison(), tooth26).anteMortem, QString());
        QCOMPARE(sidebyside::labelsOf(view->comparison(), toothOf(48)).postMortem, u16(u"нет сведений"));
    }

    // Enter in the list opens the candidate's chart in the main window, after the
    // question about the typed chart, which is not saved anywhere.
    void enterOpensCandidate()
    {
        typeRemains();
        MatchWindow *matches = search();
        QVERIFY(matches);
        select(matches, u16(u"АМ-2"));
        QTest::keyClick(matches->candidateTable(), Qt::Key_Return);
        QVERIFY(window->registerChart());
        QCOMPARE(window->registerChart()->id, ids.value(u16(u"АМ-2")));
        QCOMPARE(window->caseDetails().surname, u16(u"Петров"));
        QVERIFY(window->windowTitle().startsWith(u16(u"Дело АМ-2, прижизненная карта")));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QString::number(int(MessageBoxKind::Question)) + u'|'));
    }

    // Ctrl+P in the search window: the report of the comparison in the preview, saved as
    // PDF there and read back.
    void reportToPdf()
    {
        typeRemains();
        MatchWindow *matches = search();
        QVERIFY(matches);
        select(matches, u16(u"АМ-1"));
        const QString pdf = output.filePath(QStringLiteral("сравнение.pdf"));
        QString saveError = QStringLiteral("not shown");
        QList<printout::PreparedPage> shown;
        onPreview = [&](ReportPreview *preview) {
            shown = preview->pages();
            saveError = preview->saveAs(pdf, ReportPreview::SaveFormat::Pdf);
        };
        QVERIFY(testsupport::activate(matches));
        QTest::keyClick(matches->candidateTable(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(saveError, QString());
        // The two charts drawn above the table take the table's end onto a second page.
        QCOMPARE(shown.size(), 2);
        // The charts on the first page, each tooth with its symbol in both: АМ-1 agrees
        // on 31 teeth, and of 48 the remains say nothing, hatched once.
        int matchSymbols = 0, noDataSymbols = 0, hatched = 0;
        for (const printout::PageItem &item : shown.first().items) {
            matchSymbols += item.kind == printout::ItemKind::Text && item.text == u"=" ? 1 : 0;
            noDataSymbols += item.kind == printout::ItemKind::Text && item.text == u"?" ? 1 : 0;
            hatched += item.kind == printout::ItemKind::HatchedBox ? 1 : 0;
        }
        QCOMPARE(matchSymbols, 2 * 31);
        QCOMPARE(noDataSymbols, 2);
        QCOMPARE(hatched, 1);
        // Kept in the build for a look: the window as it was printed from, and the report.
        QDir().mkpath(testsupport::screenshotDir());
        matches->grab().save(QDir(testsupport::screenshotDir()).filePath(QStringLiteral("match-window.png")));
        const QString kept = QDir(testsupport::screenshotDir()).filePath(QStringLiteral("match-report.pdf"));
        QFile::remove(kept);
        QFile::copy(pdf, kept);

        QString text;
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) {
#ifndef Q_OS_WIN
            // Linux has it among the test packages: under CI the weaker check below
            // would hide that it is missing.
            if (testsupport::underCi())
                QFAIL("CI=true, and pdftotext (Debian's poppler-utils) is missing to read the report back");
#endif
            // No poppler here (Wine): the pages' own text, as it was drawn into the PDF.
            QVERIFY(QFileInfo(pdf).size() > 0);
            for (const printout::PreparedPage &page : shown)
                text += printout::pageText(page) + u'\n';
        } else {
            QProcess reader;
            reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(reader.waitForFinished(60000));
            QCOMPARE(reader.exitCode(), 0);
            text = QString::fromUtf8(reader.readAllStandardOutput());
        }
        text = text.simplified();
        for (const QString &expected :
             {u16(u"СРАВНЕНИЕ ЗУБНЫХ ФОРМУЛ"), u16(u"Посмертная карта: карта, не сохранённая ни в картотеку, ни в файл"),
              u16(u"Прижизненная карта: Дело АМ-1, прижизненная карта, версия 1; лицо: Иванов Иван"),
              u16(u"Место кандидата в списке: 1 из 3"), u16(u"= совпадает — 31"), u16(u"~ объяснимо — 0"),
              u16(u"× несовместимо — 0"), u16(u"? нет данных — 1"),
              u16(u"Разброс этой оценки для метода не известен"),
              u16(u"Возраст лица на день осмотра останков: от 39,2 до 46,4 года"),
              u16(u"Допустимо несовместимых зубов: 0; допуск по возрасту: ±15 лет"),
              u16(u"коронка жёлтого металла (Кж)"), comparetext::aidSentence()})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
    }

    // From an ante-mortem chart of the register: the post-mortem charts are the
    // candidates, and the report names the chart's case and version.
    void fromAnteMortemChart()
    {
        ChartRecord remains = record(QStringLiteral("ПМ-2"), QString(), 0, {QStringLiteral("16:Кж")});
        remains.details = {};
        remains.details.caseNumber = QStringLiteral("ПМ-2");
        remains.details.examinedOn = QDate(2026, 6, 1);
        file(remains);
        QVERIFY(window->openRegisterChart(ids.value(u16(u"АМ-2")), 0, false));
        MatchWindow *matches = search();
        QVERIFY(matches);
        // ПМ-2 agrees on the crown, ПМ-1 has an untreated 16 where the record has a crown.
        QCOMPARE(rows(matches), QStringList{u16(u"1|ПМ-2|сходится")});
        QCOMPARE(matches->search().queryChart, u16(u"Дело АМ-2, прижизненная карта, версия 1"));
        const QString report = printout::pageText(matches->reportPages().value(0)).simplified();
        QVERIFY2(report.contains(u16(u"Посмертная карта: Дело ПМ-2, версия 1.")), qPrintable(report));
        QVERIFY2(report.contains(u16(u"Прижизненная карта: Дело АМ-2, прижизненная карта, версия 1; лицо: Петров Иван")),
                 qPrintable(report));
    }
};

QTEST_MAIN(TestMatchWindow)
#include "tst_matchwindow.moc"
