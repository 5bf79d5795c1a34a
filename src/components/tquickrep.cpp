#include "tquickrep.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <memory>

#include "component.h"
#include "tqrlabel.h"
#include "tqrpreview.h"
#include "tqrshape.h"

namespace {
TQuickRep::PreviewHook &previewHook()
{
    static TQuickRep::PreviewHook hook;
    return hook;
}

qr::PageFont pageFont(const QFont &font)
{
    return {font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

QRectF toMm(const QRectF &designBox)
{
    const double k = qr::MmPerDesignPixel;
    return {designBox.left() * k, designBox.top() * k, designBox.width() * k, designBox.height() * k};
}

// Marks a page as being prepared for as long as it lives, however preparing ends.
class PreparingScope
{
public:
    explicit PreparingScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~PreparingScope() { m_flag = false; }
    PreparingScope(const PreparingScope &) = delete;
    PreparingScope &operator=(const PreparingScope &) = delete;

private:
    bool &m_flag;
};
} // namespace

TQuickRep::TQuickRep(QObject *owner)
    : QObject(owner)
{
}

TQuickRep::~TQuickRep() = default;

void TQuickRep::setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

qr::PreparedPage TQuickRep::prepareWithProgress(const std::function<void(int, int)> &progress)
{
    qr::PreparedPage page;
    page.paper = m_page.orientation == QPageLayout::Portrait ? m_page.paper : m_page.paper.transposed();
    const QObjectList parts = components::ownedComponents(this);
    const int total = int(parts.size());
    QPointer<TQuickRep> self(this);
    for (int i = 0; i < total; ++i) {
        if (progress) {
            progress(i, total);
            if (!self)
                return page;
        }
        if (const auto *label = qobject_cast<const TQRLabel *>(parts[i])) {
            qr::PageItem item;
            item.kind = qr::ItemKind::Text;
            item.box = toMm(label->box());
            item.text = label->caption();
            item.font = pageFont(label->font());
            item.align = (label->alignment() & Qt::AlignHCenter) ? qr::TextAlign::Center : qr::TextAlign::Left;
            item.opaque = !label->transparent();
            page.items.append(item);
        } else if (const auto *shape = qobject_cast<const TQRShape *>(parts[i])) {
            qr::PageItem item;
            item.kind = shape->shape() == TQRShape::Shape::Rectangle ? qr::ItemKind::Rectangle
                                                                      : qr::ItemKind::HorizontalLine;
            item.box = toMm(shape->box());
            page.items.append(item);
        }
    }
    if (progress)
        progress(total, total);
    return page;
}

std::optional<qr::PreparedPage> TQuickRep::prepare()
{
    if (m_preparing)
        return std::nullopt;
    PreparingScope scope(m_preparing);
    return prepareWithProgress({});
}

void TQuickRep::Preview()
{
    if (m_preparing)
        return;
    QPointer<TQuickRep> self(this);
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();

    // Owned here and deleted on the way out, not later: once the application has quit
    // no deferred deletion would run any more.
    auto window = std::make_unique<TQRPreview>(this);
    window->setWindowTitle(m_reportTitle);
    window->showFilled();
    window->setPreparing(true);
    // Not a scope guard: the report may be deleted while events are processed, and then
    // nothing of it may be touched any more.
    m_preparing = true;
    const qr::PreparedPage page = prepareWithProgress([&](int done, int total) {
        window->setPreparingProgress(done, total);
        emit preparing(done, total);
        if (!self)
            return;
        // Let the progress bar paint now and then; a print command that arrives
        // meanwhile finds the report preparing and does nothing.
        if (done % 32 == 0)
            QCoreApplication::processEvents();
    });
    if (!self)
        return;
    m_preparing = false;
    window->setPreparing(false);
    window->setPages({page});

    QEventLoop loop;
    connect(window.get(), &TQRPreview::closed, &loop, &QEventLoop::quit);
    if (previewHook())
        previewHook()(window.get());
    // The loop also ends when the application quits, which ends every running loop.
    if (window->isVisible())
        loop.exec();
    window.reset();

    if (previouslyActive && previouslyActive->isVisible()) {
        // The window manager does not always hand the activation back, and the main
        // window's shortcuts only work while it is active.
        previouslyActive->activateWindow();
        previouslyActive->raise();
    }
}
