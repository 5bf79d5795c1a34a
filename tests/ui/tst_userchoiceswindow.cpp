// The user's choices as the main window keeps them from one run to the next: each "run"
// is a page, a window and a store made anew on the same file of the test's own. The
// printer set-up and its paper, the recent charts of the "Файл" menu, the folders the
// dialogs start in; and the guide of "Справка".
#include <memory>
#include <optional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPageSize>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "autosizelabel.h"
#include "chartfile.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "chartwindowtesting.h"
#include "filedialogs.h"
#include "filestore.h"
#include "helpwindow.h"
#include "messagebox.h"
#include "printerchoice.h"
#include "programhooks.h"
#include "reportpreview.h"
#include "testsupport.h"
#include "userchoices.h"

using testsupport::u16;

// init() has already started a run on an empty store when a test body begins, so each startRun()
// in a body is a restart that finds what the run before it kept. The directory is shared by the
// whole class: charts and pages written by one test stay there for the later ones.
class TestUserChoicesWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstRunIsAsDesigned();
    void paperKeptAfterRestart_data();
    void paperKeptAfterRestart();
    void printerKeptWhileInstalled_data();
    void printerKeptWhileInstalled();
    void goneprinterStaysKept();
    void paperNames_data();
    void paperNames();
    void recentChartsAfterRestart();
    void recentChartGone();
    void foldersAfterRestart();
    void helpOnItsKey();
    void markKeyOpensNoHelp();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString storeFile() const { return path(QStringLiteral("config/Quarnelis.conf")); }
    // A run of the program: a page, a window on it and the store, each made anew.
    bool startRun();
    void endRun();
    void writeChart(const QString &fileName);
    // The page the preview shows, after `inPreview` ran in it.
    std::optional<printout::PreparedPage> preview(const std::function<void(ReportPreview *)> &inPreview = {});
    // The menu belongs to the window, so it is looked up at each use: a pointer kept across
    // startRun() would dangle.
    QMenu *recentMenu() const { return m_window->findChild<QMenu *>(QStringLiteral("recentMenu")); }

    QTemporaryDir m_dir;
    // Declared before the window, so that the page is destroyed after it even without endRun().
    std::unique_ptr<ChartPage> m_page;
    std::unique_ptr<ChartWindow> m_window;
    QStringList m_messages;
};

void TestUserChoicesWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    // Charts and pages get separate folders, so that foldersAfterRestart() can tell which of the
    // two a dialog was given.
    QVERIFY(QDir().mkpath(path(QStringLiteral("Дела"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("Страницы"))));
    // The administrator's settings are looked for below this variable; a directory that does not
    // exist keeps those of the machine out of the runs.
    qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
}

void TestUserChoicesWindow::init()
{
    m_messages.clear();
    // The store has to go before the run starts, or the window would take over the choices of the
    // test before.
    QFile::remove(storeFile());
    QVERIFY(startRun());
}

void TestUserChoicesWindow::cleanup()
{
    // The run ends first, then the hooks are counted. A Scoped hook goes with the block that set
    // it, so one still listed here would reach into the next test.
    endRun();
    const QStringList left = testsupport::programHooksLeft();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
}

bool TestUserChoicesWindow::startRun()
{
    // The old window is gone before a new one opens on the same file, so two runs never share the
    // store.
    endRun();
    if (!testsupport::openChartWindow(m_page, m_window))
        return false;
    // The store is named by path and format, which keeps the choices in the test's directory and
    // away from those of the user who runs it.
    m_window->keepUserChoices(settings::UserChoicesStore(storeFile(), QSettings::IniFormat));
    return true;
}

void TestUserChoicesWindow::endRun()
{
    // The window goes before the page it was made on. Resetting an empty pointer does nothing, so
    // this may be called when no run is open, as startRun() and cleanup() do.
    m_window.reset();
    m_page.reset();
}

void TestUserChoicesWindow::writeChart(const QString &fileName)
{
    chart::ChartRecord record;
    record.age = QStringLiteral("0");
    record.expert = u16(u"Иванов И.И.");
    // writeChartFile() returns the error as a text; an empty one means the chart was written.
    QCOMPARE(chart::writeChartFile(fileName, record, QDateTime::currentDateTimeUtc()), QString());
}

std::optional<printout::PreparedPage>
TestUserChoicesWindow::preview(const std::function<void(ReportPreview *)> &inPreview)
{
    // Stays empty if the preview never opens, which is what the callers' QVERIFY(preview(...))
    // catches.
    std::optional<printout::PreparedPage> shown;
    const Report::PreviewHook::Scoped hook([&](ReportPreview *window) {
        if (inPreview)
            inPreview(window);
        // Copied after inPreview, so that a set-up changed there can show in the page, and before
        // the window is closed.
        shown = window->pages().value(0);
        window->close();
    });
    // The hook must have run by the time this call returns, because the result is read straight
    // after it.
    m_window->openPrintPreview();
    return shown;
}

void TestUserChoicesWindow::firstRunIsAsDesigned()
{
    QCOMPARE(m_page->printerSettings(), printout::PrinterSettings());
    const std::optional<printout::PreparedPage> page = preview();
    QVERIFY(page);
    QCOMPARE(page->paper, printout::letterPaperMm());
    QVERIFY(recentMenu());
    QVERIFY(!recentMenu()->menuAction()->isEnabled());
    QCOMPARE(m_window->recentCharts(), QStringList());
    // Nothing chosen, nothing written: the user's store is not even made.
    endRun();
    // Looked for only after the run has ended, so a write made while the window closes would be
    // noticed too.
    QVERIFY(!QFile::exists(storeFile()));
}

void TestUserChoicesWindow::paperKeptAfterRestart_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    // The size after turning: A5 is 148 x 210 mm upright, so its landscape row expects 210 x 148.
    QTest::addColumn<QSizeF>("pageMm");
    QTest::newRow("A4") << QPageSize(QPageSize::A4) << QPageLayout::Portrait << QSizeF(210, 297);
    QTest::newRow("A5 turned") << QPageSize(QPageSize::A5) << QPageLayout::Landscape << QSizeF(210, 148);
    QTest::newRow("a paper of no standard size")
        << QPageSize(QSizeF(100, 150), QPageSize::Millimeter) << QPageLayout::Portrait << QSizeF(100, 150);
    // Letter chosen is the paper laid out for: the page as designed, and kept as a choice.
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << QPageLayout::Portrait << QSizeF(215.9, 279.4);
}

void TestUserChoicesWindow::paperKeptAfterRestart()
{
    QFETCH(QPageSize, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSizeF, pageMm);
    {
        // Takes the place of the printer dialog: it fills in the settings and returns true. It is
        // gone with the block, so the restarted run has only the store to take the set-up from.
        const ReportPreview::PrinterSetupHook::Scoped setup([&](printout::PrinterSettings &settings) {
            settings.paper = paper;
            settings.orientation = orientation;
            settings.copies = 3;
            return true;
        });
        QVERIFY(preview([](ReportPreview *window) { QCOMPARE(window->printerSetup(), QString()); }));
    }
    QVERIFY(startRun());
    const printout::PrinterSettings kept = m_page->printerSettings();
    // Compared by size alone, since a paper of no standard size need not come back under the same
    // name.
    QVERIFY2(kept.paper.isEquivalentTo(paper), qPrintable(kept.paper.name()));
    QCOMPARE(kept.orientation, orientation);
    // The copies are one print's, not a choice kept.
    QCOMPARE(kept.copies, 1);
    const std::optional<printout::PreparedPage> page = preview();
    QVERIFY(page);
    // A tenth of a millimetre allows for rounding between units, while a page left unturned would
    // be off by 62 mm for A5.
    QVERIFY2(qAbs(page->paper.width() - pageMm.width()) < 0.1 && qAbs(page->paper.height() - pageMm.height()) < 0.1,
             qPrintable(QStringLiteral("%1 x %2 mm").arg(page->paper.width()).arg(page->paper.height())));
}

void TestUserChoicesWindow::printerKeptWhileInstalled_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("installed") << u16(u"Kyocera 214") << QStringList{"HP", u16(u"Kyocera 214")} << true;
    QTest::newRow("gone") << u16(u"Kyocera 214") << QStringList{"HP"} << false;
    QTest::newRow("no printer left") << u16(u"Kyocera 214") << QStringList() << false;
    // An empty name stands for the system's default printer and needs no match in the list, so
    // even an empty list keeps the set-up.
    QTest::newRow("the system's default") << QString() << QStringList() << true;
}

void TestUserChoicesWindow::printerKeptWhileInstalled()
{
    QFETCH(QString, printer);
    QFETCH(QStringList, installed);
    QFETCH(bool, kept);
    // The number of copies is left at its default: it is not among the choices kept, so another
    // number would be lost on the way and the comparison of the whole set-up would fail.
    printout::PrinterSettings chosen;
    chosen.printerName = printer;
    chosen.paper = QPageSize(QPageSize::A4);
    chosen.orientation = QPageLayout::Landscape;
    settings::UserChoices choices;
    printerchoice::keepPrinterSettings(choices, chosen);
    QCOMPARE(choices.printerName, printer);
    QCOMPARE(choices.paper, QStringLiteral("A4"));
    QVERIFY(choices.landscape);
    // A printer that has gone takes its paper with it: the set-up as designed.
    QCOMPARE(printerchoice::keptPrinterSettings(choices, installed), kept ? chosen : printout::PrinterSettings());
}

void TestUserChoicesWindow::goneprinterStaysKept()
{
    // A network printer away today: the run starts as designed, and what else the user
    // chooses meanwhile does not make the program forget it.
    settings::UserChoices choices;
    choices.printerName = u16(u"Сетевой принтер, которого сейчас нет");
    choices.paper = QStringLiteral("A4");
    // The file is written while the run from init() is still open; the restart below is what makes
    // a window read it.
    const settings::UserChoicesStore store(storeFile(), QSettings::IniFormat);
    QCOMPARE(store.write(choices), QString());
    QVERIFY(startRun());
    QCOMPARE(m_page->printerSettings(), printout::PrinterSettings());
    const QString pageFile = path(QStringLiteral("Страницы/пока без принтера.pdf"));
    {
        const SaveDialogHook::Scoped dialog([&](const QString &, const QString &) { return SaveName{pageFile, 0}; });
        QVERIFY(preview([](ReportPreview *window) { QCOMPARE(window->save(), QString()); }));
    }
    // The folder of the saved page is the one expected difference. Comparing the whole of the
    // choices shows that writing it left the absent printer's name and its paper as they were.
    choices.pageFolder = path(QStringLiteral("Страницы"));
    QCOMPARE(store.read(), choices);
}

void TestUserChoicesWindow::paperNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << "A4" << QPageSize(QPageSize::A4);
    QTest::newRow("Letter") << "Letter" << QPageSize(QPageSize::Letter);
    QTest::newRow("Legal") << "Legal" << QPageSize(QPageSize::Legal);
    QTest::newRow("in millimetres") << "100x150mm" << QPageSize(QSizeF(100, 150), QPageSize::Millimeter);
    QTest::newRow("in tenths of a millimetre") << "100.5x150mm" << QPageSize(QSizeF(100.5, 150), QPageSize::Millimeter);
    // An invalid QPageSize is the answer for a name that gives no paper. The rows below reach it
    // in different ways: another unit, a zero side, and a side of 1000000 mm, which is well formed
    // but too long.
    QTest::newRow("no such paper") << "A44" << QPageSize();
    QTest::newRow("in inches") << "4x6in" << QPageSize();
    QTest::newRow("no width") << "0x150mm" << QPageSize();
    QTest::newRow("a kilometre long") << "100x1000000mm" << QPageSize();
    QTest::newRow("nothing") << "" << QPageSize();
}

void TestUserChoicesWindow::paperNames()
{
    QFETCH(QString, name);
    QFETCH(QPageSize, paper);
    const QPageSize named = printerchoice::paperNamed(name);
    // Validity is compared first, as the rows without a paper have no size to compare and no name
    // to give back.
    QCOMPARE(named.isValid(), paper.isValid());
    if (!paper.isValid())
        return;
    QVERIFY2(named.isEquivalentTo(paper), qPrintable(named.name()));
    // The name has to survive the round trip, so a valid row must be spelt just as paperName()
    // writes it: "100.5x150mm", not "100.50x150mm".
    QCOMPARE(printerchoice::paperName(named), name);
}

void TestUserChoicesWindow::recentChartsAfterRestart()
{
    QStringList files;
    // One file more than the list holds, so that opening them all pushes one out.
    for (int i = 1; i <= settings::RecentChartLimit + 1; ++i) {
        files.append(path(QStringLiteral("Дела/дело %1.zfchart").arg(i)));
        writeChart(files.last());
    }
    QVERIFY(m_window->openChartFile(files.at(0)));
    QVERIFY(m_window->openChartFile(files.at(1)));
    // Opening a chart already listed moves it to the front instead of adding it twice: after 0, 1,
    // 0 the list is 0, 1.
    QVERIFY(m_window->openChartFile(files.at(0)));
    QCOMPARE(m_window->recentCharts(), (QStringList{files.at(0), files.at(1)}));
    QVERIFY(recentMenu()->menuAction()->isEnabled());
    // The ampersand makes the digit the entry's access key, and the path is shown with the
    // system's own separators.
    QCOMPARE(recentMenu()->actions().value(0)->text(),
             QStringLiteral("&1 ") + QDir::toNativeSeparators(files.at(0)));

    QVERIFY(startRun());
    QCOMPARE(m_window->recentCharts(), (QStringList{files.at(0), files.at(1)}));
    // Chosen from the menu, the chart opens.
    recentMenu()->actions().value(1)->trigger();
    QCOMPARE(m_window->chartFileName(), files.at(1));
    QCOMPARE(m_window->recentCharts(), (QStringList{files.at(1), files.at(0)}));

    // Saved under another name, a chart is a recent one too; the ninth drops the oldest.
    for (int i = 2; i < files.size(); ++i)
        QVERIFY(m_window->openChartFile(files.at(i)));
    // The list stood at 1, 0. With a limit of 8, for example, there are files 0 to 8: opening 2 to
    // 8 puts seven in front, which makes nine, and file 0 falls off the end. That leaves 8 down to
    // 2, then 1.
    QStringList expected;
    for (int i = files.size() - 1; i >= 2; --i)
        expected.append(files.at(i));
    expected.append(files.at(1));
    QCOMPARE(m_window->recentCharts(), expected);
    QVERIFY(startRun());
    QCOMPARE(m_window->recentCharts(), expected);
    QCOMPARE(recentMenu()->actions().size(), settings::RecentChartLimit);
}

void TestUserChoicesWindow::recentChartGone()
{
    const QString kept = path(QStringLiteral("Дела/остаётся.zfchart"));
    const QString gone = path(QStringLiteral("Дела/удалена.zfchart"));
    writeChart(kept);
    writeChart(gone);
    QVERIFY(m_window->openChartFile(kept));
    QVERIFY(m_window->openChartFile(gone));
    // Opened again so that the chart about to vanish is not the first in the list.
    QVERIFY(m_window->openChartFile(kept));
    QVERIFY(QFile::remove(gone));
    // The new run has no chart open, which the check for an empty chart file name below depends
    // on.
    QVERIFY(startRun());

    QStringList shown;
    // Collects the text in place of a message box, which would wait for an answer. It stays set to
    // the end of the test, so it also covers the second missing chart.
    const MessageBoxHook::Scoped messages([&shown](MessageBoxKind, const QString &, const QString &text) {
        shown.append(text);
        return true;
    });
    m_window->openRecentChart(gone);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).contains(files::quotedFileName(QDir::toNativeSeparators(gone))), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(0).contains(u16(u"не найден; он убран из списка последних карт")), qPrintable(shown.at(0)));
    QCOMPARE(m_window->recentCharts(), QStringList{kept});
    // Nothing else changed: no chart was opened.
    QCOMPARE(m_window->chartFileName(), QString());
    // The restart shows that the entry was removed from the store too, not just from the open
    // window's list.
    QVERIFY(startRun());
    QCOMPARE(m_window->recentCharts(), QStringList{kept});

    // The last one gone too leaves the submenu empty, and it cannot be opened.
    QVERIFY(QFile::remove(kept));
    m_window->openRecentChart(kept);
    QCOMPARE(m_window->recentCharts(), QStringList());
    QVERIFY(!recentMenu()->menuAction()->isEnabled());
}

void TestUserChoicesWindow::foldersAfterRestart()
{
    const QString chart = path(QStringLiteral("Дела/папка.zfchart"));
    writeChart(chart);
    QVERIFY(m_window->openChartFile(chart));
    const QString pageFile = path(QStringLiteral("Страницы/заключение.pdf"));
    {
        // Limited to this block, so that it is gone before the recording hook for the same dialog
        // is set below.
        const SaveDialogHook::Scoped dialog([&](const QString &, const QString &) { return SaveName{pageFile, 0}; });
        QVERIFY(preview([](ReportPreview *window) { QCOMPARE(window->save(), QString()); }));
    }
    QVERIFY(QFile::exists(pageFile));

    QVERIFY(startRun());
    // Both hooks note the folder a dialog would start in and answer with an empty name, as a
    // cancelled dialog does. Nothing is opened or saved, so the kept folders do not change between
    // the calls.
    QStringList starts;
    const OpenDialogHook::Scoped open([&starts](const QString &, const QString &start) {
        starts.append(start);
        return QString();
    });
    const SaveDialogHook::Scoped save([&starts](const QString &, const QString &start) {
        starts.append(start);
        return SaveName();
    });
    m_window->openChart();
    m_window->saveChartAs();
    QVERIFY(preview([](ReportPreview *window) {
        window->save();
        window->load();
    }));
    const QString charts = path(QStringLiteral("Дела"));
    const QString pages = path(QStringLiteral("Страницы"));
    // In the order of the calls: opening and saving a chart, then saving and loading a page.
    QCOMPARE(starts, (QStringList{charts, charts, pages, pages}));

    // A folder gone since: the dialogs start where the system starts them.
    QVERIFY(QDir(pages).removeRecursively());
    QVERIFY(QDir(charts).removeRecursively());
    QVERIFY(startRun());
    starts.clear();
    m_window->openChart();
    QVERIFY(preview([](ReportPreview *window) { window->save(); }));
    QCOMPARE(starts, (QStringList{QString(), QString()}));
    // Made again because initTestCase() creates the folders just once for all the tests.
    QVERIFY(QDir().mkpath(charts));
    QVERIFY(QDir().mkpath(pages));
}

void TestUserChoicesWindow::helpOnItsKey()
{
    // The guide's window is made on demand; until the key is pressed there is none.
    QVERIFY(!m_window->helpWindow());
    QTest::keyClick(m_window.get(), Qt::Key_F1, Qt::ShiftModifier);
    HelpWindow *help = m_window->helpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->guideTitle(), u16(u"Справка программы «Зубная формула»"));
    QCOMPARE(help->windowTitle(), u16(u"Справка программы «Зубная формула» — ЗУБНАЯ ФОРМУЛА"));
    // The guide is the one shipped, whole to its last section.
    QVERIFY(help->browser()->toPlainText().contains(u16(u"Что программа запоминает")));
    QVERIFY(help->browser()->toPlainText().contains(u16(u"Shift+F1")));
    // The main window stays usable; Esc closes the guide.
    QVERIFY(testsupport::activate(help));
    // Sent to the browser rather than to the window, since the key has to work while the text has
    // the focus.
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    // The pointer is still used here, so Esc must hide the guide and not delete it at once.
    QVERIFY(QTest::qWaitFor([help] { return !help->isVisible(); }));
}

void TestUserChoicesWindow::markKeyOpensNoHelp()
{
    // F1 stays the mark "A"; the guide has a key of its own.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    // Sent to the widget that has the focus, where a key pressed by the user would arrive.
    QTest::keyClick(target, Qt::Key_F1);
    QVERIFY(!m_window->helpWindow());
    QCOMPARE(m_window->toothCells()[chart::cellIndex(m_window->currentTooth(), 0)]->caption(), QStringLiteral("A"));
}

QTEST_MAIN(TestUserChoicesWindow)
#include "tst_userchoiceswindow.moc"
