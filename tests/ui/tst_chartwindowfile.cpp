#include <QtTest>

#include "chartwindowtesting.h"
#include "markcontrols.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include "autosizelabel.h"
#include "chartfile.h"
#include "filestore.h"
#include "chartfiledialogs.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "messagebox.h"
#include "focusbutton.h"
#include "fulldisk.h"
#include "markcommands.h"
#include "programhooks.h"
#include "reportlabel.h"
#include "reportpreview.h"

using testsupport::u16;
using namespace chart;

// Keeping the chart through the main window: the two commands of the "Файл" menu, the
// question before marks are given up, and what a refused file leaves on the screen.
class TestChartWindowFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;
    QStringList questions;
    bool answer = false;
    QList<bool> dialogs; // true for a save dialog
    QStringList dialogStarts; // where each dialog would have started
    QString chosenName;
    QStringList messages;
    // The stand-ins for the boxes and the file dialogs, set in init() and ended in
    // cleanup(), before it checks that no hook is left.
    std::optional<MessageBoxHook::Scoped> messageHook;
    std::optional<SaveDialogHook::Scoped> saveDialog;
    std::optional<OpenDialogHook::Scoped> openDialog;

    FocusButton *toothButton(int tooth) const
    {
        return window->findChild<FocusButton *>(QStringLiteral("tooth%1").arg(fdiNumber(tooth)));
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Selects the tooth with a click and presses the command's key.
    void mark(int tooth, QStringView code)
    {
        QTest::mouseClick(toothButton(tooth), Qt::LeftButton);
        for (const MarkCommand &command : markCommands()) {
            if (command.code != code)
                continue;
            const auto *action = window->findChild<QAction *>(markActionName(command));
            QVERIFY(action && !action->shortcut().isEmpty());
            const QKeyCombination key = action->shortcut()[0];
            press(key.key(), key.keyboardModifiers());
        }
    }
    QString path(const char *name) const { return dir.filePath(QLatin1StringView(name)); }
    void saveAs(const QString &name)
    {
        chosenName = name;
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void openFrom(const QString &name)
    {
        chosenName = name;
        press(Qt::Key_O, Qt::ControlModifier);
    }
    void reopenWindow()
    {
        window.reset();
        page.reset();
        QVERIFY(testsupport::openChartWindow(page, window));
    }
    // A chart with every code, a hand-typed age and an expert who is in no list.
    ChartRecord fullChart() const
    {
        ChartRecord record;
        int tooth = 31;
        for (const MarkCommand &command : markCommands())
            record.cells[cellIndex(tooth--, command.row)] = command.code.toString();
        record.cells[cellIndex(0, FillingRow)] = u16(u"Пб");
        record.cells[cellIndex(0, CariesRow)] = u16(u"К");
        record.age = u16(u"40-45, \"на глаз\"");
        record.expert = u16(u"Зайцев, П.П. \"мл.\"");
        return record;
    }
    static QStringList textsOf(const printout::PreparedPage &page)
    {
        QStringList texts;
        // A text too long for its line is wrapped at its blanks, each break a line feed.
        for (const printout::PageItem &item : page.items)
            texts.append(QString(item.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return texts;
    }
    void writeFile(const QString &name, const QByteArray &data)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QLocale::setDefault(QLocale::c());
        qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
    }

    void init()
    {
        questions.clear();
        dialogs.clear();
        dialogStarts.clear();
        messages.clear();
        answer = false;
        chosenName.clear();
        messageHook.emplace([this](MessageBoxKind kind, const QString &caption, const QString &text) {
            if (kind == MessageBoxKind::Question) {
                questions.append(caption + u'|' + text);
                return answer;
            }
            messages.append(caption + u'|' + text);
            return true;
        });
        saveDialog.emplace([this](const QString &, const QString &start) {
            dialogs.append(true);
            dialogStarts.append(start);
            return SaveName{chosenName, 0};
        });
        openDialog.emplace([this](const QString &, const QString &start) {
            dialogs.append(false);
            dialogStarts.append(start);
            return chosenName;
        });
        QVERIFY(testsupport::openChartWindow(page, window));
    }

    void cleanup()
    {
        window.reset();
        page.reset();
        openDialog.reset();
        saveDialog.reset();
        messageHook.reset();
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // A text the file allows fits its field whole.
    void fieldLimits()
    {
        QCOMPARE(window->ageField()->maxLength(), MaxFieldLength);
        QCOMPARE(window->expertBox()->lineEdit()->maxLength(), MaxFieldLength);
    }

    // Marked from the keys, saved with Ctrl+S, opened in a new window with Ctrl+O:
    // every cell, the typed age and the expert as they were; the first tooth selected.
    void saveAndOpenAgain()
    {
        const ChartRecord wanted = fullChart();
        for (int i = 0; i < CellCount; ++i)
            if (!wanted.cells[i].isEmpty())
                mark(i / RowCount, wanted.cells[i]);
        window->ageField()->setText(wanted.age);
        window->expertBox()->setEditText(wanted.expert);
        QVERIFY(window->currentChart() == wanted);
        QVERIFY(window->hasUnsavedEntries());

        saveAs(path("case"));
        QCOMPARE(dialogs, QList<bool>{true});
        QVERIFY(messages.isEmpty());
        QVERIFY(QFile::exists(path("case.zfchart")));
        QVERIFY(!window->hasUnsavedEntries());

        reopenWindow();
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(window->currentTooth(), 2);
        openFrom(path("case.zfchart"));
        QVERIFY(questions.isEmpty());
        QVERIFY(messages.isEmpty());
        QVERIFY(window->currentChart() == wanted);
        for (int i = 0; i < CellCount; ++i)
            QCOMPARE(window->toothCells()[i]->caption(), wanted.cells[i]);
        QCOMPARE(window->ageField()->text(), wanted.age);
        // A long typed age reads from its beginning, as typed.
        QCOMPARE(window->ageField()->cursorPosition(), 0);
        QCOMPARE(window->expertBox()->currentText(), wanted.expert);
        QCOMPARE(QApplication::focusWidget(), toothButton(0));
        QCOMPARE(window->currentTooth(), 0);
        QVERIFY(!window->hasUnsavedEntries());

        // The next command works on the opened chart and estimates the age anew.
        press(Qt::Key_F10);
        QCOMPARE(window->toothCells()[cellIndex(0, StatusRow)]->caption(), u16(u"О"));
        QVERIFY(window->ageField()->text() != wanted.age);
    }

    // Marks not yet saved are given up only after "Да"; the start, a save and an open
    // leave nothing to ask about.
    void askBeforeGivingUpMarks()
    {
        const QString file = path("plain.zfchart");
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());

        openFrom(file);
        QVERIFY(questions.isEmpty());
        QVERIFY(window->currentChart() == fullChart());

        mark(3, u"A");
        const ChartRecord marked = window->currentChart();
        answer = false;
        dialogs.clear();
        openFrom(file);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|")));
        QVERIFY(dialogs.isEmpty());
        QVERIFY(window->currentChart() == marked);

        answer = true;
        openFrom(file);
        QCOMPARE(questions.size(), 2);
        QVERIFY(window->currentChart() == fullChart());
        // What was just opened is kept: opening again asks nothing.
        openFrom(file);
        QCOMPARE(questions.size(), 2);

        // A hand-typed age counts as well.
        window->ageField()->setText(QStringLiteral("33"));
        openFrom(file);
        QCOMPARE(questions.size(), 3);

        mark(4, u"B");
        saveAs(path("saved.zfchart"));
        openFrom(file);
        QCOMPARE(questions.size(), 3);
        QVERIFY(messages.isEmpty());
    }

    // Only what the person entered counts: a mark set and taken off again leaves the
    // estimated age behind, which the marks give back; an age typed by hand, at the start
    // or in an opened chart, is lost only when it is no longer on the screen.
    void askOnlyWhenEntriesWouldBeLost()
    {
        const QString file = path("typed age.zfchart");
        ChartRecord typedAge = fullChart();
        typedAge.age = QStringLiteral("около 45");
        QCOMPARE(writeChartFile(file, typedAge, QDateTime::currentDateTimeUtc()), QString());

        mark(3, u"A");
        mark(3, u"A");
        QVERIFY(window->ageField()->text() != QStringLiteral("0"));
        QVERIFY(!window->hasUnsavedEntries());
        answer = false;
        openFrom(file);
        QVERIFY(questions.isEmpty());
        QCOMPARE(window->ageField()->text(), typedAge.age);

        mark(3, u"A");
        mark(3, u"A");
        QVERIFY(window->ageField()->text() != typedAge.age);
        QVERIFY(!window->hasUnsavedEntries());

        window->ageField()->setText(QStringLiteral("около 50"));
        QVERIFY(window->hasUnsavedEntries());
        window->ageField()->setText(typedAge.age);
        QVERIFY(!window->hasUnsavedEntries());
        window->expertBox()->setEditText(QStringLiteral("Другой эксперт"));
        QVERIFY(window->hasUnsavedEntries());
    }

    // The caption as the desktop shows it, the mark of unsaved changes put in or left out.
    QString shownCaption() const { return window->windowHandle()->title(); }

    // The caption names the chart file the window shows, and marks it while it has
    // changes not saved; Ctrl+S then saves to it without a dialog. With no file, the
    // caption is the window's own, as it starts.
    void captionFollowsTheChartFile()
    {
        const QString designCaption = window->windowTitle();
        QCOMPARE(designCaption.trimmed(), u16(u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"));
        QCOMPARE(shownCaption(), designCaption);
        mark(5, u"К");
        QCOMPARE(shownCaption(), designCaption);

        saveAs(path("named"));
        const QString saved = u16(u"named.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА");
        const QString unsaved = u16(u"named.zfchart* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА");
        QCOMPARE(shownCaption(), saved);
        QCOMPARE(window->chartFileName(), path("named.zfchart"));

        // A mark set and taken off again changes nothing; typing does, until typed back.
        mark(6, u"A");
        QCOMPARE(shownCaption(), unsaved);
        mark(6, u"A");
        QCOMPARE(shownCaption(), saved);
        window->expertBox()->setEditText(QStringLiteral("Орлов Д.К."));
        QCOMPARE(shownCaption(), unsaved);

        // Ctrl+S writes the open chart without asking.
        window->ageField()->setText(QStringLiteral("около 40"));
        dialogs.clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs, QList<bool>{});
        QCOMPARE(messages, QStringList());
        QVERIFY(readChartFile(path("named.zfchart")).record == window->currentChart());
        QCOMPARE(shownCaption(), saved);

        // A chart opened from a file is named the same way; a "[*]" in its name is the name's
        // own (Windows allows no "*" in a name: a "[" and "]" are all it can have there).
#ifdef Q_OS_WIN
        const QString odd = path("a[]b.zfchart");
        const QString oddShown = QStringLiteral("a[]b.zfchart");
#else
        const QString odd = path("a[*]b.zfchart");
        const QString oddShown = QStringLiteral("a[*]b.zfchart");
#endif
        QCOMPARE(writeChartFile(odd, fullChart(), QDateTime::currentDateTimeUtc()), QString());
        openFrom(odd);
        QCOMPARE(shownCaption(), oddShown + u16(u" — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"));
        mark(6, u"A");
        QCOMPARE(shownCaption(), oddShown + u16(u"* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"));

        // A file that could not be opened leaves the caption to the chart still shown.
        answer = true;
        openFrom(path("no-such.zfchart"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(window->chartFileName(), odd);
        QCOMPARE(shownCaption(), oddShown + u16(u"* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"));
    }

    // "Новая карта" (Ctrl+N) puts back the window as it starts: no marks, the age "0",
    // the first expert, the first tooth, the window's own caption; it asks first exactly
    // when something entered would be lost, and "Нет" keeps everything.
    void newChart()
    {
        const ChartRecord start = window->currentChart();
        QCOMPARE(start.age, QStringLiteral("0"));
        QCOMPARE(start.expert, window->expertBox()->itemText(0));
        const QString designCaption = window->windowTitle();

        const QString file = path("new.zfchart");
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());
        openFrom(file);
        mark(9, u"Пл");
        press(Qt::Key_Tab);
        const ChartRecord marked = window->currentChart();

        answer = false;
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(u16(u"Начать новую карту")), qPrintable(questions[0]));
        QVERIFY(window->currentChart() == marked);
        QCOMPARE(window->chartFileName(), file);

        answer = true;
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(questions.size(), 2);
        QVERIFY(window->currentChart() == start);
        QCOMPARE(window->expertBox()->currentIndex(), 0);
        QCOMPARE(window->currentTooth(), 0);
        QCOMPARE(QApplication::focusWidget(), toothButton(0));
        QCOMPARE(window->chartFileName(), QString());
        QCOMPARE(window->windowTitle(), designCaption);
        QCOMPARE(shownCaption(), designCaption);
        QVERIFY(!window->hasUnsavedEntries());

        // Nothing entered since: no question. Ctrl+S then asks for a name again.
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(questions.size(), 2);
        dialogs.clear();
        chosenName.clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs, QList<bool>{true});
    }

    // The dialogs start in the open chart's folder; with no chart file, where the system
    // starts them.
    void dialogsStartAtTheOpenChart()
    {
        QVERIFY(QDir(dir.path()).mkpath(u16(u"дела/2026")));
        const QString folder = dir.filePath(u16(u"дела/2026"));
        const QString file = dir.filePath(u16(u"дела/2026/череп 7.zfchart"));
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());

        chosenName.clear();
        press(Qt::Key_O, Qt::ControlModifier);
        saveAs({});
        QCOMPARE(dialogStarts, (QStringList{QString(), QString()}));

        dialogStarts.clear();
        openFrom(file);
        chosenName.clear();
        press(Qt::Key_O, Qt::ControlModifier);
        saveAs({});
        QCOMPARE(dialogStarts, (QStringList{QString(), folder, folder}));

        // Saved under another name, that one is the open chart.
        dialogStarts.clear();
        const QString other = dir.filePath(u16(u"другое"));
        saveAs(other);
        QCOMPARE(window->chartFileName(), other + QLatin1StringView(ChartFileSuffix));
        openFrom({});
        QCOMPARE(dialogStarts, (QStringList{folder, dir.path()}));
    }

    // Closing: a chart of no file goes without a question, as ever; a chart file's
    // changes are saved, dropped or kept open as the person answers; a save that fails
    // keeps the window open with its message.
    void closing_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // SaveAnswer
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved"); // the file no longer holds the chart it was made with
        const int save = int(SaveAnswer::Save), discard = int(SaveAnswer::Discard), cancel = int(SaveAnswer::Cancel);
        QTest::newRow("marks, no chart file") << false << true << save << true << false << true << false;
        QTest::newRow("chart file, nothing changed") << true << false << save << true << false << true << false;
        QTest::newRow("changed, saved") << true << true << save << true << true << true << true;
        QTest::newRow("changed, not saved") << true << true << discard << true << true << true << false;
        QTest::newRow("changed, cancelled") << true << true << cancel << true << true << false << false;
        QTest::newRow("changed, the save fails") << true << true << save << false << true << false << false;
    }

    void closing()
    {
        QFETCH(bool, fromFile);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, writable);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("closing")));
        const QString file = path("closing/case.zfchart");
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());
        if (fromFile)
            openFrom(file);
        if (changed)
            mark(12, u"Ск");
        if (!writable) {
            // Where the folder was there is a file now: nothing can be written into it.
            QVERIFY(QDir(path("closing")).removeRecursively());
            writeFile(path("closing"), "not a folder");
        }
        QStringList asks;
        const SaveQuestionHook::Scoped saveQuestion([&](const QString &caption, const QString &text) {
            asks.append(caption + u'|' + text);
            return SaveAnswer(answer);
        });
        const ChartRecord shown = window->currentChart();
        QSignalSpy closed(window.get(), &ChartWindow::closed);
        const bool accepted = window->close();

        QCOMPARE(asks.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(asks[0], u16(u"ЗУБНАЯ ФОРМУЛА|В карте «case.zfchart» есть изменения, которые не сохранены. "
                                  u"Сохранить их?"));
        QCOMPARE(accepted, closes);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(messages.size(), writable ? 0 : 1);
        if (writable)
            QCOMPARE(readChartFile(file).record == shown && shown != fullChart(), saved);
        if (!closes)
            QVERIFY(window->currentChart() == shown);
    }

    // A cancelled dialog does nothing.
    void cancelledDialogs()
    {
        mark(1, u"К");
        const ChartRecord before = window->currentChart();
        answer = true;
        chosenName.clear();
        press(Qt::Key_O, Qt::ControlModifier);
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs, (QList<bool>{false, true}));
        QVERIFY(window->currentChart() == before);
        QVERIFY(window->hasUnsavedEntries());
        QVERIFY(messages.isEmpty());
    }

    void badFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        ChartRecord wrongRow;
        wrongRow.cells[cellIndex(7, StatusRow)] = u16(u"Пб");
        ChartRecord cyrillicK;
        cyrillicK.cells[cellIndex(7, StatusRow)] = u16(u"Кс");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QTest::newRow("not JSON") << QByteArray("{") << u16(u"не является картой зубной формулы");
        QTest::newRow("code in the wrong row") << chartFileBytes(wrongRow, now) << u16(u"строка «пломба»");
        QTest::newRow("grey crown with Cyrillic К") << chartFileBytes(cyrillicK, now) << u16(u"такой отметки нет");
        QTest::newRow("newer version")
            << chartFileBytes(ChartRecord(), now).replace("\"version\": 1", "\"version\": 7") << u16(u"версии 7");
        QTest::newRow("over the limit") << QByteArray(ChartFileMaxSize + 1, ' ') << files::sizeText(ChartFileMaxSize);
    }

    // One message, captioned with the program's title, naming the file and what is
    // wrong; the chart on the screen and its saved state stay as they were.
    void badFileChangesNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        const QString file = path("bad.zfchart");
        writeFile(file, data);
        mark(2, u"Ф");
        window->ageField()->setText(QStringLiteral("около 30"));
        press(Qt::Key_Tab);
        const ChartRecord before = window->currentChart();
        const int tooth = window->currentTooth();
        answer = true;
        openFrom(file);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|")), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QDir::toNativeSeparators(file)), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
        QVERIFY(window->currentChart() == before);
        QCOMPARE(window->currentTooth(), tooth);
        QVERIFY(window->hasUnsavedEntries());
    }

    void missingFileChangesNothing()
    {
        mark(2, u"Ф");
        const ChartRecord before = window->currentChart();
        answer = true;
        openFrom(path("no-such.zfchart"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QDir::toNativeSeparators(path("no-such.zfchart"))));
        QVERIFY(window->currentChart() == before);
    }

    // A save that fails is shown, and the marks still count as not saved.
    void failedSave()
    {
        mark(2, u"Ф");
        saveAs(path("no-such-folder/case.zfchart"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QDir::toNativeSeparators(path("no-such-folder/case.zfchart"))));
        QVERIFY(window->hasUnsavedEntries());
    }

    // A name typed without the extension over an existing chart: the one question names the
    // file that would really be replaced; "Нет" writes nothing, "Да" replaces it.
    void replaceQuestion()
    {
        const QString typed = dir.filePath(u16(u"дело 12-345"));
        const QString file = typed + QLatin1StringView(ChartFileSuffix);
        const QByteArray old = chartFileBytes(fullChart(), QDateTime::currentDateTimeUtc());
        writeFile(file, old);
        mark(2, u"Ф");
        saveAs(typed);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|")), qPrintable(questions[0]));
        QVERIFY2(questions[0].contains(u'«' + QDir::toNativeSeparators(file) + u'»'), qPrintable(questions[0]));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        kept.close();
        QVERIFY(window->hasUnsavedEntries());
        QCOMPARE(messages, QStringList());

        answer = true;
        saveAs(typed);
        QCOMPARE(questions.size(), 2);
        QVERIFY(readChartFile(file).record == window->currentChart());
        QVERIFY(!window->hasUnsavedEntries());
        QCOMPARE(QDir(dir.path()).entryList({u16(u"дело*")}, QDir::Files), QStringList{QFileInfo(file).fileName()});
    }

    // What is in a file now, byte for byte.
    static QByteArray bytesOf(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)");
    }
    static bool setModified(const QString &fileName, const QDateTime &moment)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(moment, QFileDevice::FileModificationTime);
    }

    // Ctrl+S over the open chart file, after something else happened to the file since it
    // was opened: someone else saved it (another copy of the program, another PC at the
    // shared folder), which is asked about, naming the file and when it was changed, "Нет"
    // keeping their file byte for byte and the chart on the screen unsaved; or nothing
    // that changed what it holds, which is not asked about.
    void savedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written"); // the file holds the window's chart afterwards
        QTest::newRow("nothing") << "nothing" << false << false << true;
        QTest::newRow("only its time changed") << "touched" << false << false << true;
        QTest::newRow("saved by another, Нет") << "other" << false << true << false;
        QTest::newRow("saved by another, Да") << "other" << true << true << true;
        // Only the content tells: a shared folder's time can be that coarse.
        QTest::newRow("same size and time, Нет") << "same size and time" << false << true << false;
        QTest::newRow("over the limit, Нет") << "too large" << false << true << false;
        // Made again, as a document program does: nobody's file is lost by that.
        QTest::newRow("deleted") << "deleted" << false << false << true;
    }

    void savedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        const QString file = dir.filePath(u16(u"дело 7.zfchart"));
        const QDateTime openedAt(QDate(2026, 12, 18), QTime(10, 15));
        QCOMPARE(writeChartFile(file, fullChart(), openedAt.toUTC()), QString());
        QVERIFY(setModified(file, openedAt));
        openFrom(file);
        mark(2, u"Ф");

        // The other's chart: one status another of the same length, saved at the same
        // second, so that the file keeps its size.
        ChartRecord others = fullChart();
        QCOMPARE(others.cells[cellIndex(31, StatusRow)], u16(u"A"));
        others.cells[cellIndex(31, StatusRow)] = u16(u"B");
        QByteArray theirs = chartFileBytes(others, openedAt.toUTC());
        QCOMPARE(theirs.size(), bytesOf(file).size());
        const QDateTime changedAt(QDate(2026, 12, 18), QTime(14, 7));
        if (meanwhile == QLatin1String("touched")) {
            QVERIFY(setModified(file, changedAt));
        } else if (meanwhile == QLatin1String("other")) {
            theirs = chartFileBytes(others, changedAt.toUTC());
            writeFile(file, theirs);
            QVERIFY(setModified(file, changedAt));
        } else if (meanwhile == QLatin1String("same size and time")) {
            writeFile(file, theirs);
            QVERIFY(setModified(file, openedAt));
        } else if (meanwhile == QLatin1String("too large")) {
            theirs = QByteArray(ChartFileMaxSize + 1, ' ');
            writeFile(file, theirs);
            QVERIFY(setModified(file, changedAt));
        } else if (meanwhile == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(file));
        }

        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        this->answer = answer;
        dialogs.clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(dialogs, QList<bool>{});
        QCOMPARE(messages, QStringList());
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            const QString when = meanwhile == QLatin1String("same size and time") ? u16(u"18.12.2026 10:15")
                                                                                 : u16(u"18.12.2026 14:07");
            QVERIFY2(questions[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|Файл «%1» изменён %2 после того, как карта была "
                                                 u"открыта или сохранена здесь")
                                                 .arg(QDir::toNativeSeparators(file), when)),
                     qPrintable(questions[0]));
        }
        if (written) {
            QVERIFY(readChartFile(file).record == window->currentChart());
            QVERIFY(!window->isWindowModified());
            // What was just written is no one else's: the next save asks nothing.
            mark(3, u"К");
            press(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(questions.size(), asked ? 1 : 0);
            QVERIFY(readChartFile(file).record == window->currentChart());
        } else {
            QCOMPARE(bytesOf(file), theirs);
            QVERIFY(window->hasUnsavedEntries());
            QVERIFY(window->isWindowModified());
            QCOMPARE(window->chartFileName(), file);
            // Asked again at the next save, as nothing was decided.
            press(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(questions.size(), 2);
            QCOMPARE(bytesOf(file), theirs);
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A file that cannot be read could be anyone's newer chart: nothing is written over
    // it, and the message says why.
    void unreadableChartFileKept()
    {
        const QString file = path("gone.zfchart");
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());
        openFrom(file);
        mark(2, u"Ф");
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone.zfchart")));
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(questions, QStringList());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|Карта не сохранена в файл «%1»: его не удалось прочитать")
                                            .arg(QDir::toNativeSeparators(file))),
                 qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(u16(u"(это папка, а не файл)")), qPrintable(messages[0]));
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(window->isWindowModified());
    }

    // Closing with the change saved, over a file someone else saved meanwhile: "Нет"
    // saves nothing, and the window stays with the change.
    void closingOverAnotherSave()
    {
        const QString file = path("closing-other.zfchart");
        QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());
        openFrom(file);
        mark(2, u"Ф");
        const QByteArray theirs = chartFileBytes(ChartRecord(), QDateTime::currentDateTimeUtc());
        writeFile(file, theirs);
        const SaveQuestionHook::Scoped save([](const QString &, const QString &) { return SaveAnswer::Save; });
        answer = false;
        QSignalSpy closed(window.get(), &ChartWindow::closed);
        QVERIFY(!window->close());
        QCOMPARE(questions.size(), 1);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(bytesOf(file), theirs);
        QVERIFY(window->isWindowModified());
    }

    // A name that was free when the person chose it, or the open chart file found deleted,
    // is taken only as a new file: one that someone makes before the write is not replaced
    // unasked; the replace question comes then, and "Нет" keeps their file.
    void fileMadeBeforeTheWrite_data()
    {
        QTest::addColumn<bool>("ctrlS"); // the open chart file, deleted since; otherwise "Сохранить как…"
        QTest::addColumn<bool>("answer");
        QTest::newRow("save as, Нет") << false << false;
        QTest::newRow("save as, Да") << false << true;
        QTest::newRow("deleted chart file, Нет") << true << false;
        QTest::newRow("deleted chart file, Да") << true << true;
    }

    void fileMadeBeforeTheWrite()
    {
        QFETCH(bool, ctrlS);
        QFETCH(bool, answer);
        const QString file = dir.filePath(u16(u"дело 8.zfchart"));
        if (ctrlS) {
            QCOMPARE(writeChartFile(file, fullChart(), QDateTime::currentDateTimeUtc()), QString());
            openFrom(file);
            QVERIFY(QFile::remove(file));
        }
        mark(2, u"Ф");
        const QString before = window->chartFileName();
        const QByteArray theirs = chartFileBytes(ChartRecord(), QDateTime::currentDateTimeUtc());
        bool made = false;
        const files::WriteStepHook::Scoped makeIt([&](const QString &) {
            if (!std::exchange(made, true))
                writeFile(file, theirs);
        });
        this->answer = answer;
        if (ctrlS)
            press(Qt::Key_S, Qt::ControlModifier);
        else
            saveAs(dir.filePath(u16(u"дело 8")));
        QVERIFY(made);
        QCOMPARE(messages, QStringList());
        QCOMPARE(questions, QStringList{u16(u"ЗУБНАЯ ФОРМУЛА|Файл «%1» уже существует. Заменить его?")
                                            .arg(QDir::toNativeSeparators(file))});
        if (answer) {
            QVERIFY(readChartFile(file).record == window->currentChart());
            QCOMPARE(window->chartFileName(), file);
            QVERIFY(!window->isWindowModified());
        } else {
            QCOMPARE(bytesOf(file), theirs);
            QCOMPARE(window->chartFileName(), before);
            QVERIFY(window->hasUnsavedEntries());
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // On a full disk the save fails with a message, over an existing chart or under a new
    // name: the old file byte for byte, no file left over, the marks still unsaved.
    void saveOnAFullDisk_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("over an existing chart") << true;
        QTest::newRow("under a new name") << false;
    }

    void saveOnAFullDisk()
    {
        QFETCH(bool, replacing);
        QString whyNot;
        const QString folder = testsupport::FullDisk::folder(&whyNot);
        QVERIFY2(!folder.isEmpty(), qPrintable(whyNot));
        const QString file = folder + u16(u"/дело 12-345.zfchart");
        const QByteArray old = chartFileBytes(fullChart(), QDateTime::currentDateTimeUtc());
        if (replacing)
            QVERIFY(testsupport::FullDisk::put(file, old));
        QVERIFY2(testsupport::FullDisk::fill(folder), "the disk never filled");
        const QStringList before = testsupport::FullDisk::entries(folder);

        mark(2, u"Ф");
        answer = true;
        saveAs(folder + u16(u"/дело 12-345"));
        QCOMPARE(questions.size(), replacing ? 1 : 0);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|Карта не сохранена")), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QDir::toNativeSeparators(file)), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(u16(u"нет свободного места")), qPrintable(messages[0]));
        QCOMPARE(testsupport::FullDisk::entries(folder), before);
        if (replacing) {
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), old);
        }
        QVERIFY(window->hasUnsavedEntries());
    }

    // A tooth made unknown with Ctrl+F12 is saved in the file (its second version) and
    // opened again hatched; the change counts as one not saved until it is.
    void unknownToothSavedAndOpened()
    {
        mark(3, u"A");
        QTest::mouseClick(toothButton(20), Qt::LeftButton); // 25
        press(Qt::Key_F12, Qt::ControlModifier);
        const ChartRecord wanted = window->currentChart();
        QVERIFY(wanted.unknownTeeth.test(20));

        saveAs(path("unknown"));
        QVERIFY(messages.isEmpty());
        QFile file(path("unknown.zfchart"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(saved.value(QLatin1String("version")).toInt(), 2);
        QCOMPARE(saved.value(QLatin1String("unknown_teeth")).toArray(), QJsonArray{25});
        QVERIFY(!window->hasUnsavedEntries());

        QTest::mouseClick(toothButton(20), Qt::LeftButton);
        press(Qt::Key_F12, Qt::ControlModifier);
        QVERIFY(window->hasUnsavedEntries());
        QVERIFY(window->isWindowModified());
        press(Qt::Key_F12, Qt::ControlModifier);
        QVERIFY(!window->hasUnsavedEntries());

        reopenWindow();
        openFrom(path("unknown.zfchart"));
        QVERIFY(messages.isEmpty());
        QVERIFY(window->currentChart() == wanted);
        auto *hatching = window->findChild<QWidget *>(QStringLiteral("unknownTooth25"));
        QVERIFY(hatching && hatching->isVisible());
        QVERIFY(!window->hasUnsavedEntries());
        // "Новая карта" takes the hatching away with the rest.
        answer = true;
        press(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(window->unknownTeeth().none());
        QVERIFY(!hatching->isVisible());

        // Taken back before saving, the chart is saved in the first version again.
        mark(3, u"A");
        QTest::mouseClick(toothButton(20), Qt::LeftButton);
        press(Qt::Key_F12, Qt::ControlModifier);
        press(Qt::Key_F12, Qt::ControlModifier);
        saveAs(path("known"));
        QCOMPARE(readChartFile(path("known.zfchart")).record, window->currentChart());
        QFile known(path("known.zfchart"));
        QVERIFY(known.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(known.readAll()).object().value(QLatin1String("version")).toInt(), 1);
    }

    // The case details a chart was opened with stay with it: saved again with Ctrl+S,
    // given up only after the question, like any entry.
    void caseDetailsKeptWithTheChart()
    {
        ChartRecord withCase = fullChart();
        withCase.details.kind = ChartKind::AnteMortem;
        withCase.details.caseNumber = u16(u"12-345/2026");
        withCase.details.surname = u16(u"Иванов");
        withCase.details.missingOn = QDate(2026, 11, 30);
        const QString file = path("details.zfchart");
        QCOMPARE(writeChartFile(file, withCase, QDateTime::currentDateTimeUtc()), QString());
        openFrom(file);
        QVERIFY(window->caseDetails() == withCase.details);

        mark(30, u"О");
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(messages.isEmpty());
        const ChartFileResult read = readChartFile(file);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QVERIFY(read.record.details == withCase.details);
        QVERIFY(read.record == window->currentChart());

        CaseDetails other = withCase.details;
        other.caseNumber += u'1';
        window->setCaseDetails(other);
        QVERIFY(window->hasUnsavedEntries());
        QVERIFY(window->isWindowModified());
        answer = false;
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(questions.size(), 1);
        QVERIFY(window->caseDetails() == other);
        answer = true;
        press(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(window->caseDetails().isEmpty());
    }

    // "Печать" after opening prints the opened chart; a preview open meanwhile keeps its page.
    void printAfterOpening()
    {
        const QString file = path("print.zfchart");
        const ChartRecord opened = fullChart();
        QCOMPARE(writeChartFile(file, opened, QDateTime::currentDateTimeUtc()), QString());

        mark(9, u"Кр");
        std::optional<printout::PreparedPage> first, stillShown;
        const Report::PreviewHook::Scoped openAfterShown([&](ReportPreview *preview) {
            first = preview->pages().value(0);
            // The preview has the keyboard now; the main window's command is run directly.
            answer = true;
            chosenName = file;
            window->openChart();
            stillShown = preview->pages().value(0);
            preview->close();
        });
        window->openPrintPreview();
        QVERIFY(first && stillShown);
        QVERIFY(*first == *stillShown);
        QVERIFY(window->currentChart() == opened);
        QVERIFY(textsOf(*first).contains(u16(u"Кр")));
        QVERIFY(!textsOf(*first).contains(opened.expert));

        std::optional<printout::PreparedPage> printed;
        const Report::PreviewHook::Scoped printOpened([&](ReportPreview *preview) {
            printed = preview->pages().value(0);
            preview->close();
        });
        window->openPrintPreview();
        QVERIFY(printed);
        QVERIFY(!(*printed == *first));
        for (int i = 0; i < CellCount; ++i)
            QCOMPARE(window->printCells()[i]->caption(), opened.cells[i]);
        QCOMPARE(page->ageLabel()->caption(), opened.age);
        QCOMPARE(page->expertLabel()->caption(), opened.expert);
        const QStringList texts = textsOf(*printed);
        QVERIFY(texts.contains(opened.age));
        QVERIFY(texts.contains(opened.expert));
        QVERIFY(texts.contains(u16(u"K\u0441")));
    }
};

QTEST_MAIN(TestChartWindowFile)
#include "tst_chartwindowfile.moc"
