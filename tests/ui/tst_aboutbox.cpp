#include <QtTest>

#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>

#include "aboutbox.h"
#include "autosizelabel.h"
#include "picturewidget.h"
#include "focustesting.h"
#include "testsupport.h"

// The About box: its layout, and how it opens, closes and keeps its place.

using testsupport::screenshotDir;
using testsupport::u16;

class TestAboutBox : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> owner;
    AboutBox *box = nullptr;

    template <typename T = QWidget>
    T *control(const char *name) const
    {
        return box->findChild<T *>(QLatin1StringView(name));
    }

    void showBox()
    {
        box->open();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(testsupport::activate(box));
    }

private slots:
    void init()
    {
        // The main window stands in as the owner, as in the program.
        owner = std::make_unique<QWidget>();
        owner->resize(400, 300);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        box = new AboutBox(owner.get());
        // Labels take the size of their captions once polished, as just before the box is first shown.
        box->ensurePolished();
    }

    void cleanup()
    {
        owner.reset();
        box = nullptr;
    }

    void windowAsDesigned()
    {
        const QString title = box->windowTitle();
        QCOMPARE(title.size(), 48);
        QCOMPARE(title, QString(37, u' ') + u16(u"О программе"));
        QCOMPARE(box->size(), QSize(437, 225));
        QCOMPARE(box->minimumSize(), QSize(437, 225));
        QCOMPARE(box->maximumSize(), QSize(437, 225));
        const Qt::WindowFlags flags = box->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(box->font().pixelSize(), 11);
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!box->isVisible());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("bounds");
        // Width -1: a label that takes the width of its text.
        QTest::newRow("panel") << "panel" << "AboutBox" << QRect(8, 8, 425, 177);
        QTest::newRow("programPicture") << "programPicture" << "panel" << QRect(1, 1, 184, 175);
        QTest::newRow("authorCaption") << "authorCaption" << "panel" << QRect(208, 48, -1, -1);
        QTest::newRow("authorNames") << "authorNames" << "panel" << QRect(288, 88, -1, -1);
        QTest::newRow("okButton") << "okButton" << "AboutBox" << QRect(168, 192, 105, 25);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QWidget *widget = box->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->pos(), bounds.topLeft());
        if (bounds.width() >= 0)
            QCOMPARE(widget->size(), bounds.size());
    }

    void panelIsLowered()
    {
        auto *panel = control<QFrame>("panel");
        QVERIFY(panel);
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
        QCOMPARE(panel->frameShape(), QFrame::Panel);
        QCOMPARE(panel->lineWidth(), 1);
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    }

    void pictureIsStretched()
    {
        auto *picture = control<PictureWidget>("programPicture");
        QVERIFY(picture);
        QCOMPARE(picture->picture().size(), QSize(240, 180));
        QVERIFY(!picture->transparent());
        // Drawn into the whole control: the corners show the picture, not the panel.
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.size(), QSize(184, 175));
        const QImage source = picture->picture().toImage();
        QCOMPARE(shown.pixelColor(0, 0), source.pixelColor(0, 0));
        QCOMPARE(shown.pixelColor(183, 174), source.pixelColor(239, 179));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("authorCaption") << "authorCaption" << u16(u"Программист:");
        QTest::newRow("authorNames") << "authorNames" << AboutBox::authorLine();
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto *label = box->findChild<AutoSizeLabel *>(name);
        QVERIFY(label);
        QVERIFY(!caption.isEmpty());
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(label->font().pixelSize(), 21);
        QVERIFY(label->font().bold());
        const QString face = QFontInfo(label->font()).family();
        QVERIFY2(face == u"Times New Roman" || face == u"Liberation Serif", qPrintable(face));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        // The label takes the width of its text and stays inside the panel's inner edge.
        QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(caption));
        QVERIFY2(label->geometry().right() < label->parentWidget()->width() - 1,
                 qPrintable(QStringLiteral("ends at %1").arg(label->geometry().right())));
        const QRawFont raw = QRawFont::fromFont(label->font());
        for (const QChar ch : caption)
            QVERIFY2(ch.isSpace() || raw.supportsCharacter(ch), qPrintable(QString(ch)));
    }

    void okButton()
    {
        auto *ok = control<QPushButton>("okButton");
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QVERIFY(!ok->icon().isNull());
        const QImage tick = ok->icon().pixmap(16, 16).toImage();
        QCOMPARE(qAlpha(tick.pixel(0, 15)), 0);
    }

    // The version under the author line, inside the panel, clear of the design's controls.
    void version()
    {
        auto *label = control<QLabel>("versionLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Версия ") + QStringLiteral(EXPECTED_VERSION));
        const QRect author = control("authorNames")->geometry();
        QVERIFY(label->geometry().top() >= author.bottom());
        QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(!label->geometry().intersects(control("programPicture")->geometry()));
    }

    // OK with the focus stands out from OK without it by 3:1 over at least a 2-pixel ring.
    void okFocusIsUnmistakable()
    {
        showBox();
        auto *ok = control<QPushButton>("okButton");
        QTRY_VERIFY(ok->hasFocus());
        const QImage focused = ok->grab().toImage();
        ok->clearFocus();
        QTRY_VERIFY(!ok->hasFocus());
        const QImage unfocused = ok->grab().toImage();
        const int changed = focustesting::changedPixels(unfocused, focused);
        QVERIFY2(changed >= focustesting::twoPixelPerimeter(ok->size()),
                 qPrintable(QStringLiteral("%1 pixels change by 3:1").arg(changed)));
        ok->setFocus();
        QTRY_VERIFY(ok->hasFocus());
        QDir().mkpath(screenshotDir());
        focused.save(QDir(screenshotDir()).filePath(QStringLiteral("about-ok-focused.png")));
        box->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("about-box.png")));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("result");
        QTest::newRow("Esc does nothing") << "esc" << false << -1;
        QTest::newRow("Enter presses OK") << "enter" << true << int(QDialog::Accepted);
        QTest::newRow("Return presses OK") << "return" << true << int(QDialog::Accepted);
        QTest::newRow("click on OK") << "click" << true << int(QDialog::Accepted);
        QTest::newRow("space on OK") << "space" << true << int(QDialog::Accepted);
        QTest::newRow("caption bar close") << "close" << true << int(QDialog::Rejected);
    }

    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        QFETCH(int, result);
        showBox();
        QCOMPARE(QApplication::focusWidget(), control("okButton"));
        box->setResult(-1);
        if (how == u"esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == u"enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        else if (how == u"return")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (how == u"space")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (how == u"click")
            QTest::mouseClick(control("okButton"), Qt::LeftButton);
        else
            QVERIFY(box->close() == closes);
        QTRY_COMPARE(box->isVisible(), !closes);
        QCOMPARE(box->result(), result);
    }

    void modal()
    {
        showBox();
        QVERIFY(box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), box);
        // While the box is up, a click on the window beneath reaches nothing.
        auto *beneath = new QPushButton(QStringLiteral("beneath"), owner.get());
        beneath->setGeometry(10, 10, 80, 30);
        beneath->show();
        QSignalSpy clicked(beneath, &QPushButton::clicked);
        // Sent to the window as the window system would, so the modality can stop it.
        auto clickBeneath = [&] {
            const QPoint at = beneath->mapTo(owner.get(), beneath->rect().center());
            QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, at);
        };
        clickBeneath();
        QCOMPARE(clicked.count(), 0);
        box->accept();
        QTRY_VERIFY(!box->isVisible());
        clickBeneath();
        QCOMPARE(clicked.count(), 1);
    }

    void firstShowingIsCentredLaterOnesKeepThePlace_data()
    {
        QTest::addColumn<QPoint>("movedTo");
        QTest::newRow("moved up left") << QPoint(30, 40);
        QTest::newRow("moved far right") << QPoint(900, 500);
    }

    void firstShowingIsCentredLaterOnesKeepThePlace()
    {
        QFETCH(QPoint, movedTo);
        showBox();
        const QRect screen = box->screen()->geometry();
        const QPoint centre = box->frameGeometry().center();
        QVERIFY2(qAbs(centre.x() - screen.center().x()) <= 1 && qAbs(centre.y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
        box->move(movedTo);
        box->accept();
        QTRY_VERIFY(!box->isVisible());

        // The owner moving meanwhile changes nothing: the box comes back where it was left.
        owner->move(owner->pos() + QPoint(50, 50));
        showBox();
        QCOMPARE(box->pos(), movedTo);
        box->accept();
        showBox();
        QCOMPARE(box->pos(), movedTo);
    }

    // The box as shown: the program's picture in its place, both captions in maroon, and
    // the OK glyph drawn without its transparent magenta. The picture is kept for a person.
    void screenshot()
    {
        showBox();
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(screenshotDir());
        const QString path = screenshotDir() + QStringLiteral("/aboutbox.png");
        QVERIFY2(shot.save(path), qPrintable(path));
        qInfo("screenshot: %s", qPrintable(path));

        const auto placeOf = [this](const char *name) {
            QWidget *widget = control(name);
            return widget ? QRect(widget->mapTo(box, QPoint()), widget->size()) : QRect();
        };
        const auto count = [&shot](const QRect &area, QRgb colour) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += (shot.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK) ? 1 : 0;
            return n;
        };
        const QRect picture = placeOf("programPicture");
        QVERIFY(!picture.isEmpty());
        const QImage source(QStringLiteral(":/pictures/about.bmp"));
        QCOMPARE(shot.pixelColor(picture.topLeft()), source.pixelColor(0, 0));
        QCOMPARE(shot.pixelColor(picture.bottomRight()), source.pixelColor(source.width() - 1, source.height() - 1));
        for (const char *caption : {"authorCaption", "authorNames"})
            QVERIFY2(count(placeOf(caption), qRgb(128, 0, 0)) >= 20, caption);
        const QRect ok = placeOf("okButton");
        QVERIFY2(count(ok, qRgb(0, 128, 0)) >= 10, "the OK glyph is not drawn");
        QCOMPARE(count(ok, qRgb(255, 0, 255)), 0);
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
