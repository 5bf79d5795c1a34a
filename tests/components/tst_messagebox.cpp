#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "filedialogs.h"
#include "hooks.h"
#include "messagebox.h"
#include "testsupport.h"

using testsupport::u16;

Q_DECLARE_METATYPE(MessageBoxKind)

// The real boxes, answered from the keyboard as a person answers them.
class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    // No stand-in for a box or a file dialog outlives the test that set it.
    void cleanup()
    {
        const testsupport::HookList<MessageBoxHook, SaveQuestionHook, ChoiceQuestionHook, SaveDialogHook,
                                    OpenDialogHook>
            hooks;
        const QStringList left = testsupport::hooksLeft(hooks);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    void answers_data()
    {
        QTest::addColumn<MessageBoxKind>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");

        const QString question = u16(u"Заменить его?");
        const QString message = u16(u"Нет бумаги");
        // "Нет" is the default, so that Return and Esc both keep what was there.
        QTest::newRow("question, Return") << MessageBoxKind::Question << int(Qt::Key_Return) << false
                                          << int(QMessageBox::Question) << question;
        QTest::newRow("question, Esc") << MessageBoxKind::Question << int(Qt::Key_Escape) << false
                                       << int(QMessageBox::Question) << question;
        // An offer that loses nothing is taken with Return; Esc declines it.
        QTest::newRow("offer, Return") << MessageBoxKind::Offer << int(Qt::Key_Return) << true
                                       << int(QMessageBox::Question) << question;
        QTest::newRow("offer, Esc") << MessageBoxKind::Offer << int(Qt::Key_Escape) << false
                                    << int(QMessageBox::Question) << question;
        // A warning with a way back goes on with Return and goes back with Esc.
        QTest::newRow("warning or back, Return") << MessageBoxKind::WarningOrBack << int(Qt::Key_Return) << true
                                                 << int(QMessageBox::Warning) << message + u'.';
        QTest::newRow("warning or back, Esc") << MessageBoxKind::WarningOrBack << int(Qt::Key_Escape) << false
                                              << int(QMessageBox::Warning) << message + u'.';
        QTest::newRow("warning, Return") << MessageBoxKind::Warning << int(Qt::Key_Return) << true
                                         << int(QMessageBox::Warning) << message + u'.';
        QTest::newRow("error, Return") << MessageBoxKind::Error << int(Qt::Key_Return) << true
                                       << int(QMessageBox::Critical) << message + u'.';
    }

    void answers()
    {
        QFETCH(MessageBoxKind, kind);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QFETCH(int, icon);
        QFETCH(QString, text);

        QString caption, shownText;
        int shownIcon = -1;
        bool selectable = false;
        QString copied;
        // The system clipboard is shared: while another program holds it open (under
        // Wine, its own clipboard thread on a busy machine), Windows refuses to empty or
        // fill it, and a person presses Ctrl+C again. So the copy is tried on each tick
        // until the clipboard has been emptied and then holds the text, or until the
        // patience is spent and the test fails on what was copied.
        const QDeadlineTimer patience(std::chrono::seconds(10));
        // Waits for the box to take the keyboard, then answers it.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Keys reach the box once it is the active window, as a person's would.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            caption = box->windowTitle();
            shownText = box->text();
            shownIcon = int(box->icon());
            selectable = box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            copied.clear();
            // Only an emptied clipboard shows the copy: the rows share their text.
            if (clipboard->text().isEmpty()) {
                QTest::keySequence(box, QKeySequence::Copy);
                copied = clipboard->text();
            }
            if (!copied.contains(text) && !patience.hasExpired())
                return;
            poll.stop();
            QTest::keyClick(box, Qt::Key(key));
        });
        poll.start(10);
        const bool asked = kind == MessageBoxKind::Question || kind == MessageBoxKind::Offer;
        const bool given = showMessageBox(nullptr, kind, asked ? text : u16(u"Нет бумаги"));
        QCOMPARE(given, answer);
        QCOMPARE(caption, u16(u"ЗУБНАЯ ФОРМУЛА"));
        QCOMPARE(shownText, text);
        QCOMPARE(shownIcon, icon);
        QVERIFY(selectable);
        // Ctrl+C takes the text along, to paste it into a note about the problem.
        QVERIFY2(copied.contains(text), qPrintable(copied));
    }

    // The hook stands in for every kind of box: it sees the text as the box would show
    // it (a message ends its sentence, a question stays as asked) and gives the answer.
    void hookAnswers()
    {
        QStringList seen;
        {
            const MessageBoxHook::Scoped boxes([&](MessageBoxKind kind, const QString &caption, const QString &text) {
                seen.append(QString::number(int(kind)) + u'|' + caption + u'|' + text);
                return kind == MessageBoxKind::Question;
            });
            QVERIFY(askQuestion(nullptr, u16(u"Заменить?")));
            QVERIFY(!showMessageBox(nullptr, MessageBoxKind::WarningOrBack, u16(u"Не помещается")));
            showErrorBox(QStringLiteral("Disk full"));
        }
        QCOMPARE(seen, (QStringList{
                           QString::number(int(MessageBoxKind::Question)) + u16(u"|ЗУБНАЯ ФОРМУЛА|Заменить?"),
                           QString::number(int(MessageBoxKind::WarningOrBack)) + u16(u"|ЗУБНАЯ ФОРМУЛА|Не помещается."),
                           QString::number(int(MessageBoxKind::Error)) + u16(u"|ЗУБНАЯ ФОРМУЛА|Disk full."),
                       }));
    }

    // A question with the program's own answers: the first is the default, the last is
    // what Esc gives, and each one's mnemonic presses it.
    void choiceAnswers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 2;
        // "&Сохранить как новую карту": Alt and the Cyrillic С, on the key of the Latin C.
        QTest::newRow("mnemonic of the second") << int(0x0421) << int(Qt::AltModifier) << 1;
    }

    void choiceAnswers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        const QStringList answers{u16(u"&Открыть новую версию"), u16(u"&Сохранить как новую карту"),
                                  u16(u"Отмена")};
        QString caption, shownText;
        QStringList shownButtons;
        // The mnemonic is a shortcut of the box's button, which matches only once Qt
        // has made the box the active window.
        QTimer poll;
        bool active = false;
        testsupport::answerModal<QMessageBox>(poll, active, [&](QMessageBox *box) {
            caption = box->windowTitle();
            shownText = box->text();
            for (QAbstractButton *button : box->buttons())
                shownButtons.append(button->text());
            // A letter's key carries its text; Qt's own keys (Return, Esc) their own.
            const QString text = key > 0x7f && key < 0x10000 ? QString(QChar(key)).toLower() : QString();
            if (text.isEmpty()) {
                QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            } else {
                QTest::sendKeyEvent(QTest::Press, box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
                QTest::sendKeyEvent(QTest::Release, box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
            }
        });
        QCOMPARE(askChoice(nullptr, u16(u"Карту уже сохранил другой эксперт"), answers), answer);
        QVERIFY(active);
        QCOMPARE(caption, u16(u"ЗУБНАЯ ФОРМУЛА"));
        QCOMPARE(shownText, u16(u"Карту уже сохранил другой эксперт"));
        shownButtons.sort();
        QStringList expected = answers;
        expected.sort();
        QCOMPARE(shownButtons, expected);
    }

    // A scoped stand-in holds while it lives and then gives back the one it replaced,
    // also when scopes nest; the last leaves no stand-in at all.
    void scopedHookPutsBackWhatItReplaced()
    {
        QStringList seen;
        {
            const MessageBoxHook::Scoped outer([&](MessageBoxKind, const QString &, const QString &text) {
                seen.append(u16(u"внешний: ") + text);
                return true;
            });
            QVERIFY(askQuestion(nullptr, QStringLiteral("1")));
            // What cleanup() checks names the hook left set, and only that one.
            const QStringList left = testsupport::hooksLeft(testsupport::HookList<SaveQuestionHook, MessageBoxHook>{});
            QCOMPARE(left.size(), 1);
            QVERIFY2(left[0].contains(QLatin1StringView("MessageBoxTag")), qPrintable(left[0]));
            {
                const MessageBoxHook::Scoped inner([&](MessageBoxKind, const QString &, const QString &text) {
                    seen.append(u16(u"внутренний: ") + text);
                    return false;
                });
                QVERIFY(!askQuestion(nullptr, QStringLiteral("2")));
            }
            QVERIFY(askQuestion(nullptr, QStringLiteral("3")));
        }
        QVERIFY(!MessageBoxHook::get());
        QCOMPARE(seen, (QStringList{u16(u"внешний: 1"), u16(u"внутренний: 2"), u16(u"внешний: 3")}));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
