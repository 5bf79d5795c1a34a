#include "windowdesign.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "autosizelabel.h"
#include "chartmodel.h"
#include "focusbutton.h"
#include "fontstandins.h"
#include "glyphbutton.h"
#include "picturewidget.h"
#include "toolband.h"

// The resources live in a static library: they must be pulled in by name.
static void initPictureResources()
{
    Q_INIT_RESOURCE(quarnelis);
}

void loadPictures()
{
    static const bool loaded = [] {
        initPictureResources();
        return true;
    }();
    (void)loaded;
}

QString pictureFile(const char *file, qreal devicePixelRatio)
{
    const QString name = QStringLiteral(":/pictures/") + QLatin1StringView(file);
    if (devicePixelRatio <= 1.0)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QLatin1StringView("@2x") + name.mid(dot);
}

QPixmap designPicture(const char *file)
{
    // The highest ratio of all screens: a window moved to the sharper screen stays sharp,
    // and Qt reads the ratio of an @2x file from its name.
    return QPixmap(pictureFile(file, qApp->devicePixelRatio()));
}

namespace {

QFont designFont(const char *family, int pixelSize, bool bold)
{
    QFont font(designFamily(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1StringView(name));
}

QPixmap picture(const char *file)
{
    return designPicture(file);
}

// One picture of a strip of 16 x 16 images, as an image list keeps them; a strip of the
// finer set has 32 x 32 pixels for each.
QPixmap listPicture(const QPixmap &strip, int index)
{
    const int side = strip.height();
    QPixmap one = strip.copy(index * side, 0, side, side);
    one.setDevicePixelRatio(strip.devicePixelRatio());
    return one;
}

// The expert list's drop-down rows are 16 px high, as designed.
class FixedRowHeight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};

void applyFonts(QMainWindow *window)
{
    for (const char *name : {"upperRightCaption", "upperLeftCaption", "lowerRightCaption", "lowerLeftCaption"})
        if (auto *label = child<AutoSizeLabel>(window, name))
            label->setFont(designFont("Times New Roman", 16, true));
    for (AutoSizeLabel *label : window->findChildren<AutoSizeLabel *>())
        if (label->tag() != -1)
            label->setFont(designFont("Times New Roman", 19, true));
    for (GlyphButton *button : window->findChildren<GlyphButton *>())
        button->setFont(designFont("Times New Roman", 19, true));
    for (FocusButton *button : window->findChildren<FocusButton *>()) {
        button->setFont(designFont("Arial", 19, true));
        setTextColour(button, QPalette::ButtonText, QColor(0, 0, 255));
    }
    if (auto *expert = child<AutoSizeLabel>(window, "expertCaption")) {
        expert->setFont(designFont("MS Sans Serif", 19, true));
        setTextColour(expert, QPalette::WindowText, QColor(0, 0, 128));
    }
    if (auto *age = child<AutoSizeLabel>(window, "ageCaption")) {
        age->setFont(designFont("Times New Roman", 27, true));
        setTextColour(age, QPalette::WindowText, QColor(0, 0, 255));
    }
    if (auto *field = child<QLineEdit>(window, "ageField"))
        field->setFont(designFont("System", 16, true));
    if (auto *experts = child<QComboBox>(window, "expertBox"))
        experts->setItemDelegate(new FixedRowHeight(experts));
}

void applyPictures(QMainWindow *window)
{
    window->setWindowIcon(QIcon(QStringLiteral(":/pictures/quarnelis.ico")));
    if (auto *background = child<PictureWidget>(window, "background")) {
        background->setPicture(picture("stone_green.bmp"));
        background->setTransparent(true);
    }
    if (auto *strip = child<PictureWidget>(window, "buttonStrip"))
        strip->setPicture(picture("stone_brown.bmp"));
    if (auto *band = child<ToolBand>(window, "toolBand"))
        band->setBitmap(picture("coolbar.bmp"));

    // Both sets go into the icons, and the icon takes the one that fits the screen it is
    // drawn on.
    const QPixmap normal[] = {QPixmap(pictureFile("imagelist_normal.png", 1.0)),
                              QPixmap(pictureFile("imagelist_normal.png", 2.0))};
    const QPixmap hot[] = {QPixmap(pictureFile("imagelist_hot.png", 1.0)), QPixmap(pictureFile("imagelist_hot.png", 2.0))};
    const std::pair<const char *, int> toolButtons[] = {{"aboutToolButton", 0}, {"printToolButton", 1}};
    for (const auto &[name, index] : toolButtons) {
        if (auto *button = child<QToolButton>(window, name)) {
            // The hot picture shows while the pointer is over the flat button.
            QIcon icon;
            for (const QPixmap &strip : normal)
                icon.addPixmap(listPicture(strip, index), QIcon::Normal);
            for (const QPixmap &strip : hot)
                icon.addPixmap(listPicture(strip, index), QIcon::Active);
            button->setIcon(icon);
            button->setIconSize(QSize(16, 16));
        }
    }
}

// A tool button's caption is never cut short: where the style's frame leaves it less room
// than the design did (the Windows style's), the button grows and what stands to its
// right on the tool bar moves along.
void fitToolButtons(QMainWindow *window)
{
    for (const char *name : {"aboutToolButton", "printToolButton"}) {
        auto *button = child<QToolButton>(window, name);
        if (!button || !button->parentWidget())
            continue;
        // The caption is drawn inside the button's frame, and cut short when wider. The
        // Windows styles draw that frame two pixels wide whatever their frame metric says.
        QStyle *style = button->style();
        const bool windowsStyle = style->name().startsWith(QLatin1StringView("windows"), Qt::CaseInsensitive);
        const int frame = windowsStyle ? 2 : style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int extra = button->fontMetrics().horizontalAdvance(button->text()) + 2 * frame - button->width();
        if (extra <= 0)
            continue;
        const int rightEdge = button->geometry().right();
        for (QWidget *sibling : button->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling != button && sibling->x() > rightEdge)
                sibling->move(sibling->x() + extra, sibling->y());
        }
        button->resize(button->width() + extra, button->height());
    }
}

void applyFrames(QMainWindow *window)
{
    // Frames are etched in the classic three-dimensional colours, whatever the style's own.
    for (const char *name : {"upperRightFrame", "lowerRightFrame", "upperLeftFrame", "lowerLeftFrame",
                             "aboutSeparator", "printSeparator"}) {
        if (auto *frame = child<QFrame>(window, name)) {
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Dark, QColor(128, 128, 128));
            palette.setColor(QPalette::Light, QColor(255, 255, 255));
            frame->setPalette(palette);
        }
    }
}

void nameTeeth(QMainWindow *window)
{
    for (FocusButton *button : window->findChildren<FocusButton *>())
        button->setAccessibleName(toothAccessibleName(button->tag()));
}

void restoreDesignBounds(QMainWindow *window)
{
    // The client area below the menu bar is 793 x 518 when the window is not maximised;
    // a status bar at the foot adds its own height below it.
    const int menuHeight = window->menuBar() ? window->menuBar()->sizeHint().height() : 0;
    const auto *status = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    window->resize(793, 518 + menuHeight + (status ? status->sizeHint().height() : 0));
    window->move(0, 2);
}

} // namespace

QString toothAccessibleName(int tooth)
{
    if (tooth < 0 || tooth >= chart::ToothCount)
        return {};
    const int quadrant = chart::quadrantOf(tooth);
    const int position = chart::positionOf(tooth);
    const QString jaw = quadrant % 2 == 0 ? QStringLiteral("верхняя челюсть") : QStringLiteral("нижняя челюсть");
    const QString side = quadrant < 2 ? QStringLiteral("правая сторона") : QStringLiteral("левая сторона");
    return QStringLiteral("Зуб %1, %2, %3").arg(position).arg(side, jaw);
}

void applyWindowFont(QMainWindow *window)
{
    registerFontStandIns();
    window->setFont(designFont("System", 13, false));
}

void applyWindowDesign(QMainWindow *window)
{
    registerFontStandIns();
    loadPictures();
    applyFonts(window);
    applyPictures(window);
    applyFrames(window);
    fitToolButtons(window);
    nameTeeth(window);
    restoreDesignBounds(window);
}
