#include <QtTest>

#include <QComboBox>
#include <QLineEdit>

#include <memory>

#include "chartwindow.h"
#include "testsupport.h"

// The age field and the expert box are wide enough for what they usually hold: an age as
// the estimate writes it or as an expert types it, a name with initials. Run twice: on a
// screen at 100 %, and again with QT_SCALE_FACTOR=2 at 200 %. A longer text shows its
// beginning, and the field's tool tip holds all of it.

namespace {

using testsupport::u16;

// True when the whole text shows in the edit without scrolling: moving the cursor from
// its start to its end moves it by the text's full width. Had the edit to scroll to show
// the end, the cursor would move less than that.
// The edit scrolls its text as it paints, so it is painted before each look.
bool showsWhole(QLineEdit *edit, QString *measured)
{
    edit->home(false);
    edit->repaint();
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    edit->end(false);
    edit->repaint();
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    const int width = edit->fontMetrics().horizontalAdvance(edit->text());
    edit->home(false);
    *measured = QStringLiteral("the cursor moved %1 px over a text %2 px wide in an edit %3 px wide")
                    .arg(end - start)
                    .arg(width)
                    .arg(edit->width());
    return end - start == width;
}

} // namespace

class TestFieldWidths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ChartWindow> window;

private slots:
    void initTestCase()
    {
        // Without the screen this run is meant for, it would prove nothing.
        const double ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
        QCOMPARE(qApp->devicePixelRatio(), ratio);
        window = std::make_unique<ChartWindow>(nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase() { window.reset(); }

    void usualTextsShowWhole_data()
    {
        QTest::addColumn<bool>("age"); // the age field, or else the expert box
        QTest::addColumn<QString>("text");
        QTest::newRow("the age at start") << true << u16(u"0");
        QTest::newRow("an estimate") << true << u16(u"53,32");
        // The estimate in its general format at its longest: fifteen significant digits.
        QTest::newRow("an estimate, fifteen digits") << true << u16(u"38,7800000000001");
        QTest::newRow("a negative estimate, fifteen digits") << true << u16(u"-1,23000000000001");
        QTest::newRow("an age typed as a range") << true << u16(u"примерно 35-45 лет");
        QTest::newRow("an age typed by eye") << true << u16(u"около 53,32 на глаз");
        for (const char16_t *name : {u"Иванов И.И.", u"Петров П.П.", u"Сидоров С.С.", u"Кузнецов К.К."})
            QTest::newRow(qPrintable(QStringLiteral("expert ") + QString::fromUtf16(name))) << false << QString::fromUtf16(name);
    }

    void usualTextsShowWhole()
    {
        QFETCH(bool, age);
        QFETCH(QString, text);
        QLineEdit *edit = age ? window->ageField() : window->expertBox()->lineEdit();
        if (age)
            edit->setText(text);
        else
            window->expertBox()->setEditText(text);
        QString measured;
        QVERIFY2(showsWhole(edit, &measured), qPrintable(measured));
    }

    // Wider than that only where the window has room: the age field within the frames'
    // width, the expert box clear of "ВОЗРАСТ:".
    void fieldsStayInTheirRoom()
    {
        const QWidget *ageCaption = window->findChild<QWidget *>(QStringLiteral("ageCaption"));
        QVERIFY(ageCaption);
        QVERIFY(window->expertBox()->geometry().right() < ageCaption->geometry().left());
        const QWidget *frame = window->findChild<QWidget *>(QStringLiteral("lowerLeftFrame"));
        QVERIFY(frame);
        QVERIFY(window->ageField()->geometry().right() <= frame->geometry().right());
    }

    // A text longer than the field shows its beginning; the tool tip holds all of it.
    void longTextIsTheToolTip_data()
    {
        QTest::addColumn<bool>("age");
        QTest::newRow("age field") << true;
        QTest::newRow("expert box") << false;
    }

    void longTextIsTheToolTip()
    {
        QFETCH(bool, age);
        const QString text = QString(u16(u"около сорока пяти лет, по стертости эмали ")).repeated(8).trimmed();
        QWidget *field = age ? static_cast<QWidget *>(window->ageField()) : window->expertBox();
        if (age) {
            window->ageField()->setText(text);
        } else {
            window->expertBox()->setEditText(text);
            window->expertBox()->lineEdit()->setCursorPosition(0);
        }
        QCOMPARE(field->toolTip(), text);
        QLineEdit *edit = age ? window->ageField() : window->expertBox()->lineEdit();
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPositionAt(QPoint(2, edit->height() / 2)), 0);
        // Typing changes the tool tip with the text.
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral(" (?)"));
        QCOMPARE(field->toolTip(), text + QStringLiteral(" (?)"));
    }
};

QTEST_MAIN(TestFieldWidths)
#include "tst_fieldwidths.moc"
