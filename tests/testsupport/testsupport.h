#pragma once

// Shared by the tests: texts written with their code points, and where screenshots go.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {

inline QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The test command points this at a folder of the build.
inline QString screenshotDir()
{
    const QString dir = qEnvironmentVariable("QUARNELIS_SCREENSHOT_DIR");
    return dir.isEmpty() ? QDir::currentPath() + QStringLiteral("/screenshots") : dir;
}

// Activates a shown window and waits until it is active. Under Wine the suite's programs
// share one display and take the activation from each other, and a busy machine answers
// slowly, so the window asks again each second for half a minute. False when it never
// became active. The application's active window is what is waited for: a window with
// a parent counts as active to Qt's own wait while its parent has the keyboard, and the
// parent's shortcuts would take the keys typed next.
inline bool activate(QWidget *window)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        window->activateWindow();
        if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); }, 1000))
            return true;
    }
    return false;
}

// Answers the next modal dialog of this type, shown by exec() after this call, once it
// has the keyboard: `answer` gets the dialog inside its own event loop and types into it
// as a person would. The dialog is activated and waited for as activate() does. Asking
// the dialog itself (QWidget::isActiveWindow()) is not enough: on Windows it says what
// the system says, and the system makes the window active a moment before Qt hears of
// it; until then QApplication::focusWidget() is null and the dialog's mnemonics match
// nothing. A dialog that never became active is rejected, and `active` stays false.
template <typename Dialog, typename Answer>
void answerModal(QTimer &poll, bool &active, Answer answer)
{
    active = false;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, &active, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        active = activate(dialog);
        if (active)
            answer(dialog);
        else
            dialog->reject();
    });
    poll.start(10);
}

} // namespace testsupport
