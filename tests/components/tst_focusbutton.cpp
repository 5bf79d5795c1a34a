/*
 * Checks a focus button by comparing pictures. For each Qt style it shows the button beside plain
 * ones alike in font, text and size, and grabs it without and then with the keyboard focus. The
 * unfocused grab must equal a plain button's, and the focused one must differ from it by enough
 * pixels.
 */
#include <QtTest>

#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "focusbutton.h"
#include "focustesting.h"
#include "testsupport.h"

// The focused tooth button stands out from its unfocused look under every style the
// program may run with; nothing else about the button changes.
class TestFocusButton : public QObject
{
    Q_OBJECT

private slots:
    void focusIsUnmistakable_data()
    {
        QTest::addColumn<QString>("style");
        // One row for each style that Qt offers on the machine running the test, so the rows
        // differ between platforms.
        for (const QString &key : QStyleFactory::keys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void focusIsUnmistakable()
    {
        QFETCH(QString, style);
        // Declared before the window so that it is destroyed after it: setStyle() takes no
        // ownership, and the widgets use the style until they go.
        std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QVERIFY(look);
        QWidget window;
        window.setStyle(look.get());
        window.resize(200, 100);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(14);
        font.setBold(true);
        auto *tooth = new FocusButton(&window);
        auto *plain = new QPushButton(&window);
        auto *other = new QPushButton(&window);
        for (QPushButton *button : {static_cast<QPushButton *>(tooth), plain, other}) {
            // A style set on the window does not reach its children, so each button is given it.
            button->setStyle(look.get());
            button->setFont(font);
            button->setText(QStringLiteral("8"));
            button->setAutoDefault(false);
            button->resize(40, 25);
        }
        tooth->move(10, 10);
        plain->move(60, 10);
        other->move(110, 10);
        window.show();
        QVERIFY(testsupport::activate(&window));

        // The third button takes the focus so that neither of the two compared has it.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QImage unfocused = tooth->grab().toImage();
        // Without the focus it looks as a plain push button does.
        QCOMPARE(unfocused, plain->grab().toImage());

        tooth->setFocus();
        QTRY_VERIFY(tooth->hasFocus());
        const QImage focused = tooth->grab().toImage();
        const int changed = focustesting::changedPixels(unfocused, focused);
        QVERIFY2(changed >= focustesting::twoPixelPerimeter(tooth->size()),
                 qPrintable(QStringLiteral("%1 pixels change by 3:1, %2 needed")
                                .arg(changed)
                                .arg(focustesting::twoPixelPerimeter(tooth->size()))));
    }
};

QTEST_MAIN(TestFocusButton)
#include "tst_focusbutton.moc"
