#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "autosizelabel.h"
#include "casedetailsdialog.h"
#include "chartfile.h"
#include "chartfiledialogs.h"
#include "chartlistmodel.h"
#include "chartpage.h"
#include "chartregister.h"
#include "chartwindow.h"
#include "chartwindowtesting.h"
#include "focusbutton.h"
#include "historydialog.h"
#include "logindialog.h"
#include "markcommands.h"
#include "markcontrols.h"
#include "messagebox.h"
#include "programhooks.h"
#include "registerwindowtesting.h"
#include "registerwindow.h"
#include "reportpreview.h"
#include "testsupport.h"
#include "typing.h"

using chart::ChartKind;
using chart::ChartRecord;
using chartregister::ChartRegister;
using registerwindowtesting::chartOf;
using testsupport::u16;

Q_DECLARE_METATYPE(ChartKind)

namespace {
const QString Caption = QStringLiteral("ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА");

// "17.12.2026 12:30" in the PC's time, as the program shows a moment the register keeps.
QString shownMoment(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}
} // namespace

// The register in the windows, on a real register file in the test's own folder: the
// register window and its filters, register charts in the main window, versions, the
// lost update with a second register on the same file, the history, the case details
// and the printed page.
class TestRegisterWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;
    QTemporaryDir config;
    QString registerFile;
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;
    // Another PC at the same register: it files charts and saves versions behind the window's back.
    std::unique_ptr<ChartRegister> other;
    QStringList messages; // "kind|text"
    bool questionAnswer = true;
    std::optional<MessageBoxHook::Scoped> messageHook;
    std::optional<LoginDialogHook::Scoped> noLogin;
    QList<printout::PreparedPage> previewed;
    std::optional<ChartPage::PreviewHook::Scoped> previewHook;

    // The other PC opens the register file, which it makes when there is none.
    bool openOther()
    {
        chartregister::Connection connection;
        connection.filePath = registerFile;
        const chartregister::Result opened = other->open(connection);
        if (!opened.ok())
            qWarning("%s", qPrintable(opened.message));
        return opened.ok();
    }
    // Files the chart through the other register; its id.
    qint64 file(const ChartRecord &record)
    {
        const chartregister::SaveResult saved = other->saveNewChart(record);
        if (!saved.ok())
            qWarning("%s", qPrintable(saved.message));
        return saved.chartId;
    }
    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // A key of the main window, pressed where its focus is.
    void pressInWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(activateMainWindow());
        press(QApplication::focusWidget(), key, modifiers);
    }
    // The main window takes the keyboard from the register window, as a click on it would.
    bool activateMainWindow()
    {
        window->activateWindow();
        return becomesActive(window.get());
    }
    void markFirstTooth(QStringView code)
    {
        QVERIFY(activateMainWindow());
        auto *button = window->findChild<FocusButton *>(QStringLiteral("tooth11"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        for (const chart::MarkCommand &command : chart::markCommands())
            if (command.code == code)
                window->findChild<QAction *>(markActionName(command))->trigger();
    }
    // Waits until the window has the keyboard. QTest::qWaitForWindowActive would not do
    // for the register window: Qt counts a window active while its parent is.
    static bool becomesActive(QWidget *shown)
    {
        return QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; });
    }
    // Ctrl+K: the register window, shown and with the keyboard.
    RegisterWindow *openRegisterWindow()
    {
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        RegisterWindow *shown = window->registerWindow();
        if (!shown || !becomesActive(shown))
            return nullptr;
        return shown;
    }
    // The charts the table shows, in its order, as "kind|case number".
    static QStringList rows(const RegisterWindow *registerWindow)
    {
        QStringList shown;
        const QAbstractItemModel *model = registerWindow->chartTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, ChartListModel::KindColumn).data().toString() + u'|'
                         + model->index(row, ChartListModel::CaseNumberColumn).data().toString());
        return shown;
    }
    static QString row(ChartKind kind, const QString &caseNumber)
    {
        return (kind == ChartKind::PostMortem ? u16(u"Посмертная карта|") : u16(u"Прижизненная карта|")) + caseNumber;
    }
    // Selects the table's row of this chart and presses Enter in the table.
    void openFromTable(RegisterWindow *registerWindow, ChartKind kind, const QString &caseNumber)
    {
        const int index = int(rows(registerWindow).indexOf(row(kind, caseNumber)));
        QVERIFY(index >= 0);
        registerWindow->chartTable()->setFocus();
        registerWindow->chartTable()->selectRow(index);
        press(registerWindow->chartTable(), Qt::Key_Return);
    }
    QList<chartregister::VersionInfo> versionsOf(qint64 chartId)
    {
        return other->history(chartId).versions;
    }
    static QStringList pageTexts(const printout::PreparedPage &page)
    {
        QStringList texts;
        for (const printout::PageItem &item : page.items)
            if (item.kind == printout::ItemKind::Text && !item.text.isEmpty())
                texts.append(QString(item.text).replace(u'\n', u' '));
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(registerwindowtesting::keepDataIn(home));
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
        registerFile = chartregister::defaultRegisterFile();
        QLocale::setDefault(QLocale::c());
    }

    // On Windows the data folder outlives the test.
    void cleanupTestCase()
    {
        registerwindowtesting::removeRegisterFile(registerFile);
        registerwindowtesting::removeSettings(config.path());
    }

    void init()
    {
        registerwindowtesting::removeRegisterFile(registerFile);
        registerwindowtesting::removeSettings(config.path());
        messages.clear();
        previewed.clear();
        questionAnswer = true;
        messageHook.emplace([this](MessageBoxKind kind, const QString &, const QString &text) {
            messages.append(QString::number(int(kind)) + u'|' + text);
            return kind == MessageBoxKind::Question ? questionAnswer : true;
        });
        // A register file needs no login; one asked for is a fault.
        noLogin.emplace([this](const QString &server, const QString &, const QString &) {
            messages.append(QStringLiteral("login|") + server);
            return std::optional<Login>();
        });
        previewHook.emplace([this](ReportPreview *preview) {
            previewed.append(preview->pages().value(0));
            preview->close();
        });
        QVERIFY(testsupport::openChartWindow(page, window));
        other = std::make_unique<ChartRegister>();
    }

    void cleanup()
    {
        window.reset();
        page.reset();
        other.reset();
        previewHook.reset();
        noLogin.reset();
        messageHook.reset();
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // Until the register is first used nothing of it exists: no connection, no file, no
    // window. Ctrl+K makes the file and shows the window beside the main window, which
    // stays usable.
    void nothingBeforeFirstUse()
    {
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        QVERIFY(!QFile::exists(registerFile));
        QVERIFY(!window->registerWindow());
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        QVERIFY(QFile::exists(registerFile));
        QCOMPARE(registerWindow->parentWidget(), window.get());
        QVERIFY(registerWindow->isWindow());
        QCOMPARE(registerWindow->windowModality(), Qt::NonModal);
        QCOMPARE(rows(registerWindow), QStringList());
        QCOMPARE(messages, QStringList());
        // The main window takes marks while the register window is open.
        markFirstTooth(u"A");
        QCOMPARE(window->toothCells()[chart::cellIndex(0, chart::StatusRow)]->caption(), QStringLiteral("A"));
    }

    // The filters narrow the table as one types: the text in the case number or the
    // name (any case, "ё" as "е"), the dates, the expert, the kind.
    void filters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expert");
        QTest::addColumn<int>("kind"); // index in the kind box: all, post-mortem, ante-mortem
        QTest::addColumn<QStringList>("shown");

        const QString pm123 = row(ChartKind::PostMortem, QStringLiteral("12-345"));
        const QString am123 = row(ChartKind::AnteMortem, QStringLiteral("12-345"));
        const QString pm7 = row(ChartKind::PostMortem, QStringLiteral("7/2026"));
        const QString am9 = row(ChartKind::AnteMortem, u16(u"АМ-9"));
        QTest::newRow("nothing") << "" << "" << "" << "" << 0 << QStringList{am123, am9, pm123, pm7};
        QTest::newRow("е finds ё") << u16(u"елкина") << "" << "" << "" << 0 << QStringList{am123};
        QTest::newRow("capital Ё") << u16(u"ЁЛК") << "" << "" << "" << 0 << QStringList{am123};
        QTest::newRow("ё finds е in the name") << u16(u"сёменов") << "" << "" << "" << 0 << QStringList{am9};
        QTest::newRow("given name") << u16(u"пётр") << "" << "" << "" << 0 << QStringList{am9};
        QTest::newRow("part of the case number") << "12-3" << "" << "" << "" << 0 << QStringList{am123, pm123};
        QTest::newRow("case number in any case") << u16(u"ам-") << "" << "" << "" << 0 << QStringList{am9};
        QTest::newRow("from a date") << "" << "01.01.2026" << "" << "" << 0 << QStringList{pm123, pm7};
        QTest::newRow("up to a date") << "" << "" << "31.12.2025" << "" << 0 << QStringList{am123, am9};
        QTest::newRow("one day, short") << "" << "1.3.2026" << "1.3.2026" << "" << 0 << QStringList{pm7};
        QTest::newRow("date still being typed") << "" << "17.1" << "" << "" << 0 << QStringList{am123, am9, pm123, pm7};
        QTest::newRow("expert") << "" << "" << "" << u16(u"Петров П.П.") << 0 << QStringList{am123, pm7};
        QTest::newRow("ante-mortem") << "" << "" << "" << "" << 2 << QStringList{am123, am9};
        QTest::newRow("everything at once") << "12" << "01.01.2026" << "31.12.2026" << u16(u"Иванов И.И.") << 1
                                            << QStringList{pm123};
        QTest::newRow("nothing found") << u16(u"нет такого") << "" << "" << "" << 0 << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expert);
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        QVERIFY(openOther());
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."), QDate(2026, 12, 17))));
        QVERIFY(file(chartOf(ChartKind::AnteMortem, QStringLiteral("12-345"), u16(u"Петров П.П."), QDate(2025, 6, 30),
                             u16(u"Ёлкина"), u16(u"Анна"))));
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("7/2026"), u16(u"Петров П.П."), QDate(2026, 3, 1))));
        QVERIFY(file(chartOf(ChartKind::AnteMortem, u16(u"АМ-9"), u16(u"Иванов И.И."), QDate(2020, 1, 10),
                             u16(u"Семенов"), u16(u"Пётр"))));

        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        auto *search = registerWindow->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
        QCOMPARE(QApplication::focusWidget(), search);
        testsupport::typeText(search, text);
        testsupport::typeText(registerWindow->findChild<QLineEdit *>(QStringLiteral("dateFromEdit")), from);
        testsupport::typeText(registerWindow->findChild<QLineEdit *>(QStringLiteral("dateToEdit")), to);
        auto *experts = registerWindow->findChild<QComboBox *>(QStringLiteral("expertFilterBox"));
        QCOMPARE(experts->count(), 3); // everyone, and the two experts of the charts
        if (!expert.isEmpty()) {
            QVERIFY(experts->findText(expert) > 0);
            experts->setCurrentIndex(experts->findText(expert));
        }
        registerWindow->findChild<QComboBox *>(QStringLiteral("kindFilterBox"))->setCurrentIndex(kind);
        QStringList found = rows(registerWindow);
        found.sort();
        shown.sort();
        QCOMPARE(found, shown);
        QCOMPARE(messages, QStringList());
    }

    // The table opens sorted by the moment saved, newest first; a click on a header sorts
    // by that column, a second click the other way, and the chart selected stays selected.
    void headerSorts()
    {
        QVERIFY(openOther());
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("7/2026"), u16(u"Петров П.П."), QDate(2026, 3, 1))));
        QVERIFY(file(chartOf(ChartKind::AnteMortem, u16(u"АМ-9"), u16(u"Иванов И.И."), QDate(2020, 1, 10),
                             u16(u"Семенов"), u16(u"Пётр"))));
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."), QDate(2026, 12, 17))));
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        QHeaderView *header = registerWindow->chartTable()->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), int(ChartListModel::SavedColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        const QString selected = row(ChartKind::AnteMortem, u16(u"АМ-9"));
        registerWindow->chartTable()->selectRow(int(rows(registerWindow).indexOf(selected)));

        const QStringList byCaseNumber{row(ChartKind::PostMortem, QStringLiteral("12-345")),
                                       row(ChartKind::PostMortem, QStringLiteral("7/2026")),
                                       row(ChartKind::AnteMortem, u16(u"АМ-9"))};
        QStringList reversed = byCaseNumber;
        std::reverse(reversed.begin(), reversed.end());
        const int column = ChartListModel::CaseNumberColumn;
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(header->sortIndicatorSection(), column);
        const Qt::SortOrder first = header->sortIndicatorOrder();
        QCOMPARE(rows(registerWindow), first == Qt::AscendingOrder ? byCaseNumber : reversed);
        QCOMPARE(registerWindow->selectedChart().value_or(chartregister::ChartSummary()).caseNumber, u16(u"АМ-9"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        QVERIFY(header->sortIndicatorOrder() != first);
        QCOMPARE(rows(registerWindow), first == Qt::AscendingOrder ? reversed : byCaseNumber);
        QCOMPARE(registerWindow->selectedChart().value_or(chartregister::ChartSummary()).caseNumber, u16(u"АМ-9"));
        QCOMPARE(messages, QStringList());
    }

    // The columns of a chart: its kind, case number, person, date, expert, latest
    // version and when that was saved.
    void columns()
    {
        QVERIFY(openOther());
        const qint64 id = file(chartOf(ChartKind::AnteMortem, QStringLiteral("12-345"), u16(u"Петров П.П."),
                                       QDate(2025, 6, 30), u16(u"Ёлкина"), u16(u"Анна")));
        QVERIFY(other->saveVersion(id, 1, chartOf(ChartKind::AnteMortem, QStringLiteral("12-345"), u16(u"Петров П.П."),
                                                  QDate(2025, 6, 30), u16(u"Ёлкина"), u16(u"Анна")))
                    .ok());
        const QDateTime savedAt = versionsOf(id).value(1).savedAt;
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        const QAbstractItemModel *model = registerWindow->chartTable()->model();
        QCOMPARE(model->rowCount(), 1);
        QStringList headers, texts;
        for (int column = 0; column < model->columnCount(); ++column) {
            headers.append(model->headerData(column, Qt::Horizontal).toString());
            texts.append(model->index(0, column).data().toString());
        }
        QCOMPARE(headers, (QStringList{u16(u"Вид"), u16(u"Номер дела"), u16(u"Лицо"), u16(u"Дата"), u16(u"Эксперт"),
                                       u16(u"Версия"), u16(u"Сохранена")}));
        QCOMPARE(texts, (QStringList{u16(u"Прижизненная карта"), QStringLiteral("12-345"), u16(u"Ёлкина Анна"),
                                     QStringLiteral("30.06.2025"), u16(u"Петров П.П."), QStringLiteral("2"),
                                     shownMoment(savedAt)}));
    }

    // Enter in the search field or in the table, or a double-click, opens the chart in
    // the main window; the caption names its case.
    void opensChart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the search field") << "search";
        QTest::newRow("Enter in the table") << "table";
        QTest::newRow("double-click") << "click";
    }

    void opensChart()
    {
        QFETCH(QString, how);
        QVERIFY(openOther());
        const ChartRecord filed = chartOf(ChartKind::AnteMortem, QStringLiteral("12-345"), u16(u"Петров П.П."),
                                          QDate(2025, 6, 30), u16(u"Ёлкина"), u16(u"Анна"));
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("7/2026"), u16(u"Петров П.П."), QDate(2026, 3, 1))));
        QVERIFY(file(filed));
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        auto *search = registerWindow->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
        testsupport::typeText(search, u16(u"ёлкина"));
        QCOMPARE(rows(registerWindow).size(), 1);
        if (how == u"search") {
            press(search, Qt::Key_Return);
        } else if (how == u"table") {
            // Down from the search field goes into the table.
            press(search, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), registerWindow->chartTable());
            press(registerWindow->chartTable(), Qt::Key_Return);
        } else {
            QTableView *table = registerWindow->chartTable();
            const QRect cell = table->visualRect(table->model()->index(0, ChartListModel::CaseNumberColumn));
            // As the system delivers a double-click: a press and release, then the second
            // press as the double-click, and its release.
            QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        }
        QCOMPARE(messages, QStringList());
        QVERIFY(window->registerChart());
        QCOMPARE(window->registerChart()->version.version, 1);
        QVERIFY(!window->registerChart()->forViewing);
        QCOMPARE(window->currentChart(), filed);
        QCOMPARE(window->windowTitle(), u16(u"Дело 12-345, прижизненная карта[*] — ") + Caption);
        QVERIFY(!window->isWindowModified());
        QVERIFY(becomesActive(window.get()));
    }

    // A change marks the caption; Ctrl+S saves it as the next version, which the other
    // register reads as the window shows it, and the register window lists.
    void savesVersion()
    {
        QVERIFY(openOther());
        const qint64 id = file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                       QDate(2026, 12, 17)));
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        QCOMPARE(window->windowTitle(), u16(u"Дело 12-345[*] — ") + Caption);
        markFirstTooth(u"B");
        QVERIFY(window->isWindowModified());
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages, QStringList());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(window->registerChart()->version.version, 2);
        const chartregister::LoadResult latest = other->loadChart(id);
        QVERIFY2(latest.ok(), qPrintable(latest.message));
        QCOMPARE(latest.version.version, 2);
        QCOMPARE(latest.record, window->currentChart());
        QCOMPARE(latest.record.cells[chart::cellIndex(0, chart::StatusRow)], QStringLiteral("B"));
        QCOMPARE(registerWindow->chartTable()->model()->index(0, ChartListModel::VersionColumn).data().toString(),
                 QStringLiteral("2"));
        // Saved again without a change: one more version, as asked.
        markFirstTooth(u"C");
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(versionsOf(id).size(), 3);
    }

    // Another PC saved the chart while the window had it open: the three-way question
    // names who and when, and each answer does what it says.
    void lostUpdate_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("open the newer version") << 0;
        QTest::newRow("save as a new chart") << 1;
        QTest::newRow("cancel") << 2;
    }

    void lostUpdate()
    {
        QFETCH(int, answer);
        QVERIFY(openOther());
        const ChartRecord filed = chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                          QDate(2026, 12, 17));
        const qint64 id = file(filed);
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        ChartRecord theirs = filed;
        theirs.expert = u16(u"Сидоров С.С.");
        const chartregister::SaveResult saved = other->saveVersion(id, 1, theirs);
        QVERIFY2(saved.ok(), qPrintable(saved.message));

        markFirstTooth(u"B");
        const ChartRecord mine = window->currentChart();
        QStringList asked;
        const ChoiceQuestionHook::Scoped choice([&](const QString &caption, const QString &text, const QStringList &answers) {
            asked.append(caption + u'|' + text + u'|' + answers.join(u'/'));
            return answer;
        });
        QList<CaseDetailsUse> detailsAsked;
        const CaseDetailsDialogHook::Scoped details([&](const chart::CaseDetails &shown, CaseDetailsUse use) {
            detailsAsked.append(use);
            chart::CaseDetails renamed = shown;
            renamed.caseNumber = QStringLiteral("12-345/2");
            return std::optional<chart::CaseDetails>(renamed);
        });
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked.size(), 1);
        const QString expected =
            u16(u"ЗУБНАЯ ФОРМУЛА|Карта «Дело 12-345» не сохранена: пока она была открыта здесь (версия 1), "
                u"пользователь «")
            + saved.saved.savedBy + u16(u"» сохранил ") + shownMoment(saved.saved.savedAt).replace(u' ', u16(u" в "))
            + u16(u" её версию 2.\n\n«Открыть новую версию» — показать версию 2; изменения на экране пропадут.\n"
                  u"«Сохранить как новую карту» — завести изменения на экране в картотеку новой картой, под другим "
                  u"номером дела.\n«Отмена» — оставить всё на экране как есть.|&Открыть новую версию/"
                  u"&Сохранить как новую карту/Отмена");
        QCOMPARE(asked.first().toUtf8().constData(), expected.toUtf8().constData());
        QCOMPARE(messages, QStringList());
        switch (answer) {
        case 0:
            QCOMPARE(window->currentChart(), theirs);
            QCOMPARE(window->registerChart()->version.version, 2);
            QVERIFY(!window->isWindowModified());
            QCOMPARE(versionsOf(id).size(), 2);
            break;
        case 1: {
            QCOMPARE(detailsAsked, QList<CaseDetailsUse>{CaseDetailsUse::Register});
            QVERIFY(window->registerChart());
            QVERIFY(window->registerChart()->id != id);
            QCOMPARE(window->windowTitle(), u16(u"Дело 12-345/2[*] — ") + Caption);
            const chartregister::LoadResult copy = other->loadChart(window->registerChart()->id);
            ChartRecord expectedCopy = mine;
            expectedCopy.details.caseNumber = QStringLiteral("12-345/2");
            QCOMPARE(copy.record, expectedCopy);
            QCOMPARE(versionsOf(id).size(), 2); // theirs untouched
            break;
        }
        default:
            QCOMPARE(window->currentChart(), mine);
            QVERIFY(window->isWindowModified());
            QCOMPARE(window->registerChart()->version.version, 1);
            QCOMPARE(versionsOf(id).size(), 2);
            break;
        }
    }

    // "История…" lists the versions; the one chosen opens for viewing only: the caption
    // says so, nothing takes a mark, Ctrl+S refuses to save over it, and it prints.
    void historyAndViewing()
    {
        QVERIFY(openOther());
        ChartRecord record = chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                     QDate(2026, 12, 17));
        record.details.appendixNumber = QStringLiteral("3");
        record.details.conclusionNumber = QStringLiteral("17/2026");
        const qint64 id = file(record);
        ChartRecord second = record;
        second.expert = u16(u"Петров П.П.");
        QVERIFY(other->saveVersion(id, 1, second).ok());
        ChartRecord third = second;
        third.age = QStringLiteral("40");
        QVERIFY(other->saveVersion(id, 2, third).ok());
        const QList<chartregister::VersionInfo> versions = versionsOf(id);
        QCOMPARE(versions.size(), 3);

        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        QStringList titles;
        QList<chartregister::VersionInfo> listed;
        const HistoryDialogHook::Scoped history([&](const QString &title, const QList<chartregister::VersionInfo> &shown) {
            titles.append(title);
            listed = shown;
            return std::optional<int>(2);
        });
        // A button's letter presses it as a click does, which ends a moment later.
        testsupport::pressMnemonic(registerWindow, u'и');
        QTRY_COMPARE(titles.size(), 1);
        QCOMPARE(titles, QStringList{u16(u"Дело 12-345")});
        QCOMPARE(listed, versions);
        QCOMPARE(messages, QStringList());
        QCOMPARE(window->currentChart(), second);
        QCOMPARE(window->windowTitle(), u16(u"Дело 12-345, версия 2 (только просмотр) — ") + Caption);

        markFirstTooth(u"C");
        pressInWindow(Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(window->currentChart(), second);
        QVERIFY(window->ageField()->isReadOnly());
        QVERIFY(!window->expertBox()->isEnabled());
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messages, QStringList{QString::number(int(MessageBoxKind::Warning))
                                       + u16(u"|Версия 2 карты «Дело 12-345» открыта только для просмотра, и "
                                             u"сохранить поверх неё нельзя. Чтобы работать с картой, откройте из "
                                             u"картотеки её последнюю версию (Ctrl+K); эту можно сохранить как новую "
                                             u"карту (Ctrl+Shift+K) или в файл (Ctrl+Shift+S).")});
        QCOMPARE(versionsOf(id).size(), 3);

        // The page of the version: its numbers, and the footer naming the version.
        pressInWindow(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(previewed.size(), 1);
        const QStringList texts = pageTexts(previewed.first());
        QVERIFY2(texts.contains(QStringLiteral("3")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("17/2026")), qPrintable(texts.join(u'|')));
        const QString footer = u16(u"Дело 12-345, версия 2, сохранена ") + shownMoment(versions.at(1).savedAt);
        QVERIFY2(texts.contains(footer), qPrintable(texts.join(u'|')));
    }

    // The footer of a changed chart does not pass it off as the version it came from.
    void footerOfChangedChart()
    {
        QVERIFY(openOther());
        const qint64 id = file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                       QDate(2026, 12, 17)));
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        markFirstTooth(u"B");
        window->openPrintPreview();
        QCOMPARE(previewed.size(), 1);
        const QString footer = u16(u"Дело 12-345, версия 1, сохранена ") + shownMoment(versionsOf(id).value(0).savedAt)
                               + u16(u"; изменения после неё не сохранены");
        QVERIFY2(pageTexts(previewed.first()).contains(footer), qPrintable(pageTexts(previewed.first()).join(u'|')));
    }

    // "Сохранить в картотеку" files a chart of no register: the details are asked for
    // when it has no case number; a case number the register has is refused, naming the
    // chart that has it, and the window stays as it was.
    void savesToRegister()
    {
        QList<CaseDetailsUse> asked;
        chart::CaseDetails given;
        given.caseNumber = QStringLiteral("55-1");
        given.appendixNumber = QStringLiteral("1");
        const CaseDetailsDialogHook::Scoped details([&](const chart::CaseDetails &, CaseDetailsUse use) {
            asked.append(use);
            return std::optional<chart::CaseDetails>(given);
        });
        markFirstTooth(u"A");
        pressInWindow(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked, QList<CaseDetailsUse>{CaseDetailsUse::Register});
        QCOMPARE(messages, QStringList());
        QVERIFY(window->registerChart());
        QCOMPARE(window->windowTitle(), u16(u"Дело 55-1[*] — ") + Caption);
        QVERIFY(!window->isWindowModified());
        QVERIFY(openOther());
        const chartregister::LoadResult filed = other->loadChart(window->registerChart()->id);
        QCOMPARE(filed.record, window->currentChart());
        QCOMPARE(filed.record.details, given);

        // A new chart with the same number typed into its details: no dialog, a refusal.
        questionAnswer = true;
        pressInWindow(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!window->registerChart());
        window->setCaseDetails(given);
        markFirstTooth(u"C");
        const ChartRecord shown = window->currentChart();
        messages.clear();
        asked.clear();
        pressInWindow(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked, QList<CaseDetailsUse>());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString::number(int(MessageBoxKind::Error))
                                             + u16(u"|Карта не сохранена в картотеку: в картотеке уже есть "
                                                   u"посмертная карта по делу «55-1» — карта № 1")),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().endsWith(u16(u" Всё, что на экране, осталось как было; карту можно сохранить в "
                                               u"файл («Сохранить карту как…», Ctrl+Shift+S).")),
                 qPrintable(messages.first()));
        QVERIFY(!window->registerChart());
        QCOMPARE(window->currentChart(), shown);
        QCOMPARE(window->windowTitle().trimmed(), Caption);
    }

    // "Сведения о деле…" edits the details; a register chart keeps its kind and number.
    void caseDetailsOfRegisterChart()
    {
        QVERIFY(openOther());
        const qint64 id = file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                       QDate(2026, 12, 17)));
        QList<CaseDetailsUse> asked;
        const CaseDetailsDialogHook::Scoped details([&](const chart::CaseDetails &shown, CaseDetailsUse use) {
            asked.append(use);
            chart::CaseDetails changed = shown;
            changed.conclusionNumber = QStringLiteral("99");
            return std::optional<chart::CaseDetails>(changed);
        });
        pressInWindow(Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(asked, QList<CaseDetailsUse>{CaseDetailsUse::Edit});
        QCOMPARE(window->caseDetails().conclusionNumber, QStringLiteral("99"));

        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        questionAnswer = true; // the details typed above are given up
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        QCOMPARE(window->caseDetails().conclusionNumber, QString());
        asked.clear();
        pressInWindow(Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(asked, QList<CaseDetailsUse>{CaseDetailsUse::Filed});
        QVERIFY(window->isWindowModified());
        pressInWindow(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(other->loadChart(id).record.details.conclusionNumber, QStringLiteral("99"));
    }

    // "Новая карта" and opening a chart file leave the register chart, after the usual
    // question about what was not saved; "Нет" keeps it.
    void leavingTheRegisterChart_data()
    {
        QTest::addColumn<bool>("openFile");
        QTest::addColumn<bool>("answer");
        QTest::newRow("new chart") << false << true;
        QTest::newRow("new chart, no") << false << false;
        QTest::newRow("chart file") << true << true;
    }

    void leavingTheRegisterChart()
    {
        QFETCH(bool, openFile);
        QFETCH(bool, answer);
        QVERIFY(openOther());
        QVERIFY(file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."), QDate(2026, 12, 17))));
        const QString chartFile = home.filePath(QStringLiteral("delo.zfchart"));
        QCOMPARE(chart::writeChartFile(chartFile, ChartRecord{}, QDateTime::currentDateTimeUtc()), QString());
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        markFirstTooth(u"B");
        questionAnswer = answer;
        const OpenDialogHook::Scoped open([&](const QString &, const QString &) { return chartFile; });
        pressInWindow(openFile ? Qt::Key_O : Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QString::number(int(MessageBoxKind::Question))));
        if (!answer) {
            QVERIFY(window->registerChart());
            QCOMPARE(window->windowTitle(), u16(u"Дело 12-345[*] — ") + Caption);
            QVERIFY(window->isWindowModified());
            return;
        }
        QVERIFY(!window->registerChart());
        if (openFile)
            QCOMPARE(window->windowTitle(), u16(u"delo.zfchart[*] — ") + Caption);
        else
            QCOMPARE(window->windowTitle().trimmed(), Caption);
        QVERIFY(!window->isWindowModified());
    }

    // Closing the window with changes not in the register asks, and "Сохранить" saves
    // them as the next version before the window goes.
    void closingSavesVersion()
    {
        QVERIFY(openOther());
        const qint64 id = file(chartOf(ChartKind::PostMortem, QStringLiteral("12-345"), u16(u"Иванов И.И."),
                                       QDate(2026, 12, 17)));
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        openFromTable(registerWindow, ChartKind::PostMortem, QStringLiteral("12-345"));
        markFirstTooth(u"B");
        QStringList asked;
        const SaveQuestionHook::Scoped save([&](const QString &, const QString &text) {
            asked.append(text);
            return SaveAnswer::Save;
        });
        QSignalSpy closed(window.get(), &ChartWindow::closed);
        window->close();
        QCOMPARE(asked, QStringList{u16(u"В карте «Дело 12-345» есть изменения, которые не сохранены в картотеку. "
                                        u"Сохранить их?")});
        QCOMPARE(closed.size(), 1);
        QCOMPARE(versionsOf(id).size(), 2);
    }

    // A register that cannot be opened is said so; the program goes on with its charts,
    // and the next use of the register tries again.
    void registerCannotBeOpened()
    {
        QVERIFY(QDir().mkpath(QFileInfo(registerFile).absolutePath()));
        QFile foreign(registerFile);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("not a register\n");
        foreign.close();
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString::number(int(MessageBoxKind::Error)) + u16(u"|Картотека не открыта: ")),
                 qPrintable(messages.first()));
        QVERIFY(!window->registerWindow());
        markFirstTooth(u"A");
        QCOMPARE(window->toothCells()[chart::cellIndex(0, chart::StatusRow)]->caption(), QStringLiteral("A"));

        registerwindowtesting::removeRegisterFile(registerFile);
        messages.clear();
        QVERIFY(openRegisterWindow());
        QCOMPARE(messages, QStringList());
    }

    // The settings name the register: a file of their own, or values that cannot be
    // taken, which are said so and open nothing.
    void registerFromSettings()
    {
        if (const char *why = registerwindowtesting::whyNoSettings())
            QSKIP(why);
        const QString elsewhere = home.filePath(QStringLiteral("bureau/register.sqlite"));
        QVERIFY(registerwindowtesting::writeSettings(config.path(), {QStringLiteral("RegisterFile=") + elsewhere}));
        QVERIFY(openRegisterWindow());
        QCOMPARE(messages, QStringList());
        QVERIFY(QFile::exists(elsewhere));
        QVERIFY(!QFile::exists(registerFile));
        registerwindowtesting::removeRegisterFile(elsewhere);

        window.reset();
        QVERIFY(testsupport::openChartWindow(page, window));
        QVERIFY(registerwindowtesting::writeSettings(config.path(), {QStringLiteral("RegisterPort=5433")}));
        pressInWindow(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QString::number(int(MessageBoxKind::Error)) + u16(u"|Настройки картотеки ")),
                 qPrintable(messages.first()));
        QVERIFY(!window->registerWindow());
        QVERIFY(!QFile::exists(registerFile));
    }

    // The real history dialog: the versions in order, the latest chosen, Enter opens it.
    void historyDialog()
    {
        chartregister::VersionInfo first{1, QStringLiteral("expert1"), QStringLiteral("ivanov"),
                                         QDateTime(QDate(2026, 12, 1), QTime(9, 5), Qt::UTC)};
        chartregister::VersionInfo second{2, QStringLiteral("expert2"), QStringLiteral("petrov"),
                                          QDateTime(QDate(2026, 12, 17), QTime(12, 30), Qt::UTC)};
        HistoryDialog dialog(u16(u"Дело 12-345"), {first, second});
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("versionList"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 2);
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells.append(list->topLevelItem(0)->text(column));
        QCOMPARE(cells, (QStringList{"1", "expert1", "ivanov", shownMoment(first.savedAt)}));
        QCOMPARE(dialog.selectedVersion(), 2);
        QCOMPARE(QApplication::focusWidget(), list);
        press(list, Qt::Key_Up);
        press(list, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedVersion(), 1);
    }

    // The register window's own keys: its buttons' letters are its own, Esc closes it.
    void registerWindowKeys()
    {
        RegisterWindow *registerWindow = openRegisterWindow();
        QVERIFY(registerWindow);
        QCOMPARE(testsupport::clashingMnemonics(testsupport::mnemonicTexts(registerWindow)), QStringList());
        testsupport::pressMnemonic(registerWindow, u'э');
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("expertFilterBox"));
        press(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!registerWindow->isVisible());
        // Ctrl+K shows it again, with what was typed in it.
        QCOMPARE(openRegisterWindow(), registerWindow);
    }
};

QTEST_MAIN(TestRegisterWindow)
#include "tst_registerwindow.moc"
