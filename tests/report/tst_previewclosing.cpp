#include <QtTest>

#include <QPointer>
#include <QTimer>

#include "chartpage.h"
#include "filedialogs.h"
#include "hooks.h"
#include "messagebox.h"
#include "reportpreview.h"

// Each press of "Печать" waits for its preview in an event loop of its own, inside the
// loop of the preview opened before it, and those waits end last in, first out. A
// preview closed before a later one must still go when it closes, not when the later one
// does.
class TestPreviewClosing : public QObject
{
    Q_OBJECT

private slots:
    // No stand-in for a preview or a dialog outlives the test that set it.
    void cleanup()
    {
        const testsupport::HookList<Report::PreviewHook, ReportPreview::PrinterSetupHook, MessageBoxHook,
                                    SaveQuestionHook, ChoiceQuestionHook, SaveDialogHook, OpenDialogHook>
            hooks;
        const QStringList left = testsupport::hooksLeft(hooks);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    void closedPreviewGoesWhileALaterOneStaysOpen()
    {
        ChartPage page;
        QPointer<ReportPreview> first, second;
        bool secondOpenWhenFirstWent = false;
        bool firstNeverWent = false;
        const Report::PreviewHook::Scoped hook([&](ReportPreview *preview) {
            if (!first) {
                first = preview;
                // The second press comes from the first preview's wait, as a click would.
                QTimer::singleShot(0, &page, [&page] { page.showPreview(); });
                return;
            }
            second = preview;
            connect(first, &QObject::destroyed, preview, [&] {
                secondOpenWhenFirstWent = second && second->isVisible();
                second->close();
            });
            // The first is closed from the second's wait, as a person closes it.
            QTimer::singleShot(0, first, [&] { first->close(); });
            // Should the first stay, the second closes by itself, so that the test ends.
            QTimer::singleShot(30000, preview, [&] {
                firstNeverWent = true;
                second->close();
            });
        });
        page.showPreview();
        QVERIFY2(!firstNeverWent, "the first preview stayed alive while the second was open");
        QVERIFY(secondOpenWhenFirstWent);
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
        QCOMPARE(ReportPreview::liveCount(), 0);
    }
};

QTEST_MAIN(TestPreviewClosing)
#include "tst_previewclosing.moc"
