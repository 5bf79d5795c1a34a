#include "aboutbox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "glyphbutton.h"
#include "ui_aboutbox.h"
#include "windowdesign.h"

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(21);
    font.setBold(true);
    return font;
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_ui(std::make_unique<Ui::AboutBox>())
{
    registerFontStandIns();
    loadPictures();
    m_ui->setupUi(this);

    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
    setFixedSize(437, 225);

    m_ui->authorNames->setCaption(authorLine());
    for (AutoSizeLabel *label : {m_ui->authorCaption, m_ui->authorNames}) {
        label->setFont(labelFont());
        QPalette maroon = label->palette();
        maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
        label->setPalette(maroon);
    }
    m_ui->programPicture->setPicture(QPixmap(QStringLiteral(":/pictures/about.bmp")));

    // The OK glyph holds the normal and the disabled image, as a speed button's does.
    const QImage glyph(QStringLiteral(":/pictures/glyph_ok.bmp"));
    if (!glyph.isNull()) {
        const QImage normal = components::splitGlyph(glyph).normal;
        m_ui->okButton->setIcon(QIcon(QPixmap::fromImage(normal)));
        m_ui->okButton->setIconSize(normal.size());
    }
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutBox::~AboutBox() = default;

QString AboutBox::authorLine()
{
    return QStringLiteral("Разработчики");
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // Without a cancel button Esc has nothing to press; the title bar's close button still works.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (parentWidget() && parentWidget()->screen())
            screen = parentWidget()->screen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
        m_placed = true;
    } else {
        move(m_lastPlace);
    }
    QDialog::showEvent(event);
}

void AboutBox::hideEvent(QHideEvent *event)
{
    m_lastPlace = pos();
    QDialog::hideEvent(event);
}
