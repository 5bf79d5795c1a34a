#include <QtTest>

#include "chartwindowtesting.h"
#include "testsupport.h"
#include "typing.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include "autosizelabel.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "filedialogs.h"
#include "focusbutton.h"
#include "markcommands.h"
#include "messagebox.h"
#include "programhooks.h"
#include "report.h"
#include "reportpreview.h"

using testsupport::u16;
using namespace chart;

// What the main window does for a person who works on: undo and redo of every entry, the
// tooth the keys act on kept in sight, the arrow keys among the teeth, and the status bar
// saying what was done.
class TestChartWindowUndo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;

    FocusButton *toothButton(int tooth) const
    {
        return window->findChild<FocusButton *>(QStringLiteral("tooth%1").arg(fdiNumber(tooth)));
    }
    QString cell(int tooth, int row) const { return window->toothCells()[cellIndex(tooth, row)]->caption(); }
    QString age() const { return window->ageField()->text(); }
    QString message() const { return window->statusBar()->currentMessage(); }
    QString toothShown() const
    {
        const auto *label = window->findChild<QLabel *>(QStringLiteral("toothStatus"));
        return label ? label->text() : QStringLiteral("<no tooth in the status bar>");
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    void clickAgeField() { QTest::mouseClick(window->ageField(), Qt::LeftButton); }
    void clickExpertBox() { QTest::mouseClick(window->expertBox()->lineEdit(), Qt::LeftButton); }
    // Types over the whole text of the focused field, key by key.
    void typeOver(const QString &text)
    {
        press(Qt::Key_A, Qt::ControlModifier);
        testsupport::typeText(QApplication::focusWidget(), text);
    }
    QString path(const char *name) const { return dir.filePath(QLatin1StringView(name)); }
    // "Сохранить карту как…" under this name, through the save dialog's stand-in.
    void saveAs(const QString &name)
    {
        const SaveDialogHook::Scoped dialog([name](const QString &, const QString &) { return SaveName{name, 0}; });
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // The pixel of the ring on the left edge of the button, half-way down.
    static QRgb ringPixel(FocusButton *button)
    {
        const QImage image = button->grab().toImage();
        return image.pixel(FocusButton::FocusRingInset + FocusButton::FocusRingWidth / 2, image.height() / 2);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QLocale::setDefault(QLocale::c());
        qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
    }

    void init() { QVERIFY(testsupport::openChartWindow(page, window)); }

    void cleanup()
    {
        window.reset();
        page.reset();
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // An age typed by hand, then a mark, which replaces it by the estimate and says so;
    // Ctrl+Z, from wherever the focus is, gives back the cell and the typed age, a
    // second the age before the typed run (one step however many keys it took), and
    // Ctrl+Y and Ctrl+Shift+Z go forward again.
    void typedAgeComesBack_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : {"age", "tooth", "expert", "menu"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }

    void typedAgeComesBack()
    {
        QFETCH(QString, where);
        const QString typed = u16(u"около 40–45 лет");
        QTest::mouseClick(toothButton(13), Qt::LeftButton); // 46
        clickAgeField();
        typeOver(typed);
        QCOMPARE(age(), typed);
        press(Qt::Key_F7);
        QCOMPARE(cell(13, StatusRow), u16(u"Ф"));
        QCOMPARE(age(), QStringLiteral("38.82"));
        QCOMPARE(message(), u16(u"Возраст, введённый вручную, заменён оценкой; Ctrl+Z вернёт его"));

        if (where == u"tooth")
            QTest::mouseClick(toothButton(13), Qt::LeftButton);
        if (where == u"expert")
            clickExpertBox();
        QWidget *focusBefore = QApplication::focusWidget();
        auto *undoItem = window->findChild<QAction *>(QStringLiteral("actionUndo"));
        auto *redoItem = window->findChild<QAction *>(QStringLiteral("actionRedo"));
        QVERIFY(undoItem && redoItem);
        const auto undo = [&] {
            if (where == u"menu")
                undoItem->trigger();
            else
                press(Qt::Key_Z, Qt::ControlModifier);
        };
        undo();
        QCOMPARE(age(), typed);
        QCOMPARE(cell(13, StatusRow), QString());
        QCOMPARE(message(), u16(u"Отменено: отметка «Ф» на зубе 46"));
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        undo();
        QCOMPARE(age(), QStringLiteral("0"));
        QVERIFY(!undoItem->isEnabled());
        undo(); // nothing left: nothing changes
        QCOMPARE(age(), QStringLiteral("0"));

        if (where == u"menu") {
            redoItem->trigger();
            QCOMPARE(age(), typed);
            redoItem->trigger();
        } else {
            press(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(age(), typed);
            press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(cell(13, StatusRow), u16(u"Ф"));
        QCOMPARE(age(), QStringLiteral("38.82"));
        QCOMPARE(message(), u16(u"Повторено: отметка «Ф» на зубе 46"));
        QVERIFY(!redoItem->isEnabled());
    }

    // Each kind of entry is one step: undone, the chart is as it was before, redone, as
    // it was after, the focus left where it was.
    void eachEntryIsAStep_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char *entry : {"mark", "mark taken off", "unknown tooth", "mark on an unknown tooth",
                                  "expert from the list", "expert typed", "age typed"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }

    void eachEntryIsAStep()
    {
        QFETCH(QString, entry);
        QTest::mouseClick(toothButton(31), Qt::LeftButton); // 38
        press(Qt::Key_F11);
        press(Qt::Key_F1);
        if (entry == u"mark on an unknown tooth")
            press(Qt::Key_F12, Qt::ControlModifier);
        const ChartRecord before = window->currentChart();
        const qsizetype steps = window->undoStack()->count();

        if (entry == u"mark" || entry == u"mark on an unknown tooth")
            press(Qt::Key_F12);
        else if (entry == u"mark taken off")
            press(Qt::Key_F11);
        else if (entry == u"unknown tooth")
            press(Qt::Key_F12, Qt::ControlModifier);
        else if (entry == u"expert from the list") {
            clickExpertBox();
            press(Qt::Key_Down);
        } else if (entry == u"expert typed") {
            clickExpertBox();
            typeOver(u16(u"Зайцев П.П."));
        } else {
            clickAgeField();
            typeOver(QStringLiteral("50"));
        }
        const ChartRecord after = window->currentChart();
        QVERIFY(after != before);
        QCOMPARE(window->undoStack()->count(), steps + 1);
        QWidget *focus = QApplication::focusWidget();

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->currentChart(), before);
        QCOMPARE(window->unknownTeeth(), before.unknownTeeth);
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window->currentChart(), after);
        QCOMPARE(window->unknownTeeth(), after.unknownTeeth);
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Leaving the field ends a typed run; typing back to where a run started leaves no step.
    void typedRuns()
    {
        clickAgeField();
        typeOver(QStringLiteral("40"));
        press(Qt::Key_Tab); // to the first tooth
        clickAgeField();
        press(Qt::Key_End);
        QTest::keyClicks(window->ageField(), QStringLiteral("-45"));
        QCOMPARE(window->undoStack()->count(), 2);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(age(), QStringLiteral("40"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(age(), QStringLiteral("0"));

        window->undoStack()->clear();
        clickExpertBox();
        press(Qt::Key_End);
        QTest::keyClicks(window->expertBox()->lineEdit(), QStringLiteral("x"));
        press(Qt::Key_Backspace);
        QCOMPARE(window->undoStack()->count(), 0);
    }

    // The caption's mark of changes not saved follows the history: undone back to the
    // chart saved, it goes; redone, it comes back. Saving keeps the history; opening a
    // chart and "Новая карта" start it anew.
    void historyAndSaving()
    {
        const QString name = path("undo.zfchart");
        press(Qt::Key_F1);
        saveAs(name);
        QCOMPARE(window->chartFileName(), name);
        QCOMPARE(message(), u16(u"Карта сохранена в файл «") + QDir::toNativeSeparators(name) + u16(u"»"));
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->undoStack()->isClean());

        press(Qt::Key_F11);
        QVERIFY(window->isWindowModified());
        press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->undoStack()->isClean());
        press(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(window->isWindowModified());
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!window->isWindowModified());
        // Saved, the history is kept: the marks before the save can still be undone.
        QCOMPARE(window->undoStack()->count(), 2);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(0, FillingRow), QString());
        QVERIFY(window->isWindowModified());
        press(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!window->isWindowModified());

        QVERIFY(window->openChartFile(name));
        QVERIFY(!window->undoStack()->canUndo());
        QCOMPARE(cell(0, FillingRow), u16(u"Пб"));
        press(Qt::Key_F12);
        {
            const MessageBoxHook::Scoped yes([](MessageBoxKind, const QString &, const QString &) { return true; });
            press(Qt::Key_N, Qt::ControlModifier);
        }
        QCOMPARE(cell(0, FillingRow), QString());
        QVERIFY(!window->undoStack()->canUndo());
        QVERIFY(!window->isWindowModified());
    }

    // The selected tooth keeps its ring and is named in the status bar wherever the focus
    // is, and the keys mark it there.
    void selectedToothInSight_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : {"tooth", "age", "expert"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }

    void selectedToothInSight()
    {
        QFETCH(QString, where);
        FocusButton *selected = toothButton(31); // 38
        FocusButton *other = toothButton(30);
        QTest::mouseClick(selected, Qt::LeftButton);
        if (where == u"age")
            clickAgeField();
        if (where == u"expert")
            clickExpertBox();
        QCOMPARE(selected->hasFocus(), where == u"tooth");
        const QRgb ring = selected->palette().color(QPalette::ButtonText).rgb();
        QCOMPARE(ringPixel(selected), ring);
        QVERIFY(ringPixel(other) != ring);
        QCOMPARE(toothShown(), u16(u"Зуб 38"));
        press(Qt::Key_F7);
        QCOMPARE(cell(31, StatusRow), u16(u"Ф"));
        QVERIFY(window->statusBar()->isVisible());
    }

    // The arrow keys go to the tooth beside it on the screen; at the chart's edge they do
    // nothing. (Tab keeps the order of the form: tst_chartwindow.)
    void arrowKeys_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("11 left") << 11 << int(Qt::Key_Left) << 12;
        QTest::newRow("11 right, over the middle") << 11 << int(Qt::Key_Right) << 21;
        QTest::newRow("21 left, over the middle") << 21 << int(Qt::Key_Left) << 11;
        QTest::newRow("24 right") << 24 << int(Qt::Key_Right) << 25;
        QTest::newRow("18 left, the edge") << 18 << int(Qt::Key_Left) << 18;
        QTest::newRow("28 right, the edge") << 28 << int(Qt::Key_Right) << 28;
        QTest::newRow("13 down") << 13 << int(Qt::Key_Down) << 43;
        QTest::newRow("43 up") << 43 << int(Qt::Key_Up) << 13;
        QTest::newRow("13 up, the edge") << 13 << int(Qt::Key_Up) << 13;
        QTest::newRow("37 down, the edge") << 37 << int(Qt::Key_Down) << 37;
        QTest::newRow("48 right") << 48 << int(Qt::Key_Right) << 47;
        QTest::newRow("31 left") << 31 << int(Qt::Key_Left) << 41;
    }

    void arrowKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        auto *start = window->findChild<FocusButton *>(QStringLiteral("tooth%1").arg(from));
        QVERIFY(start);
        start->setFocus(Qt::OtherFocusReason);
        press(key);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tooth%1").arg(to));
        QCOMPARE(fdiNumber(window->currentTooth()), to);
        QCOMPARE(toothShown(), QStringLiteral("Зуб %1").arg(to));
    }

    // The preview says in its status bar where the page went: saved, with the file's
    // name, or printed to a file, with its name.
    void previewSaysWhereThePageWent()
    {
        const QString pdf = path("page.pdf");
        const QString printed = path("printed.pdf");
        QString saved, print;
        const SaveDialogHook::Scoped dialog([pdf](const QString &, const QString &) { return SaveName{pdf, 0}; });
        const ReportPreview::PrinterSetupHook::Scoped setup([printed](printout::PrinterSettings &settings) {
            settings.outputFileName = printed;
            return true;
        });
        const MessageBoxHook::Scoped messages([](MessageBoxKind, const QString &caption, const QString &text) {
            qWarning("unexpected message: %s", qPrintable(caption + u'|' + text));
            return false;
        });
        const Report::PreviewHook::Scoped preview([&](ReportPreview *shown) {
            QVERIFY(shown->doneMessage().isEmpty());
            QCOMPARE(shown->save(), QString());
            saved = shown->doneMessage();
            QCOMPARE(shown->printerSetup(), QString());
            QCOMPARE(shown->print(), QString());
            print = shown->doneMessage();
            shown->close();
        });
        window->openPrintPreview();
        QVERIFY(QFile::exists(pdf));
        QVERIFY(QFile::exists(printed));
        QCOMPARE(saved, u16(u"Страница сохранена в файл «") + QDir::toNativeSeparators(pdf) + u16(u"»"));
        QCOMPARE(print, u16(u"Страница напечатана в файл «") + QDir::toNativeSeparators(printed) + u16(u"»"));
    }
};

QTEST_MAIN(TestChartWindowUndo)
#include "tst_chartwindowundo.moc"
