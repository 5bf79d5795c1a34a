#include "report.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include "reportlabel.h"
#include "reportpreview.h"
#include "reportshape.h"
#include "textfit.h"

namespace {
printout::PageFont pageFont(const QFont &font)
{
    return {font.family(), font.pointSizeF(), font.bold(), font.italic()};
}

QRectF toMm(const QRectF &designBox)
{
    const double k = printout::MmPerDesignPixel;
    return {designBox.left() * k, designBox.top() * k, designBox.width() * k, designBox.height() * k};
}
} // namespace

Report::Report(QObject *owner)
    : PageSource(owner)
{
}

Report::~Report() = default;

void Report::setPrinterSettings(const printout::PrinterSettings &settings)
{
    if (settings == m_printerSettings)
        return;
    m_printerSettings = settings;
    emit choicesChanged();
}

void Report::setPageFolder(const QString &folder)
{
    if (folder == m_pageFolder)
        return;
    m_pageFolder = folder;
    emit choicesChanged();
}

printout::PreparedPage Report::prepareWithProgress(const std::function<void(int, int)> &progress)
{
    printout::PreparedPage page;
    m_textsNotFitting.clear();
    page.paper = m_pageSettings.orientation == QPageLayout::Portrait ? m_pageSettings.paper
                                                                     : m_pageSettings.paper.transposed();
    const QObjectList parts = findChildren<QObject *>();
    const int total = int(parts.size());
    QPointer<Report> self(this);
    for (int i = 0; i < total; ++i) {
        if (progress) {
            progress(i, total);
            if (!self)
                return page;
        }
        if (const auto *label = qobject_cast<const ReportLabel *>(parts[i])) {
            printout::PageItem item;
            item.kind = printout::ItemKind::Text;
            item.box = toMm(label->box());
            item.text = label->caption();
            item.font = pageFont(label->font());
            if (!label->room().isNull()) {
                const printout::FittedText fitted =
                    label->oneLineSmallestSize() > 0
                        ? printout::fitOnOneLine(label->caption(), label->font(), label->box(), label->alignment(),
                                                 label->room(), label->oneLineSmallestSize())
                        : printout::fitText(label->caption(), label->font(), label->box(), label->alignment(),
                                            label->room());
                item.box = toMm(fitted.box);
                item.text = fitted.text;
                item.font.pointSize = fitted.pointSize;
                if (!fitted.complete)
                    m_textsNotFitting.append({label->fieldName(), label->caption()});
            }
            item.align = (label->alignment() & Qt::AlignHCenter) ? printout::TextAlign::Center : printout::TextAlign::Left;
            item.opaque = !label->transparent();
            page.items.append(item);
        } else if (const auto *shape = qobject_cast<const ReportShape *>(parts[i])) {
            printout::PageItem item;
            item.kind = shape->shape();
            item.box = toMm(shape->box());
            page.items.append(item);
        }
    }
    if (progress)
        progress(total, total);
    return page;
}

std::optional<printout::PreparedPage> Report::prepare()
{
    if (m_preparing)
        return std::nullopt;
    const QScopedValueRollback busy(m_preparing, true);
    return prepareWithProgress({});
}

void Report::showPreview()
{
    if (m_preparing)
        return;
    QPointer<Report> self(this);
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();

    // The window goes as soon as it closes. The presses' waits run one inside the other
    // and end last in, first out, so a window kept until this call returns would stay,
    // hidden, until every later preview had closed. It is deleted later, by the loop that
    // delivered its closing; what is left when its own wait ends (the application quit,
    // after which no deferred deletion runs any more) or when something throws, here.
    QPointer<ReportPreview> window = new ReportPreview(this);
    const auto freeWindow = qScopeGuard([&window] { delete window.data(); });
    connect(window, &ReportPreview::closed, window, &QObject::deleteLater);
    window->setWindowTitle(m_reportTitle);
    window->showFilled();
    window->setPreparing(true);
    // Cleared however preparing ends, also when something throws meanwhile; but not when
    // the report was deleted while events were processed, as nothing of it is left then.
    m_preparing = true;
    const auto donePreparing = qScopeGuard([self] {
        if (self)
            self->m_preparing = false;
    });
    const printout::PreparedPage page = prepareWithProgress([&](int done, int total) {
        if (window)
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
    // Closed while its page was being prepared: there is nothing to show it in.
    if (!window)
        return;
    window->setPreparing(false);
    window->setPages({page});
    window->setTextsNotFitting(m_textsNotFitting);

    QEventLoop loop;
    connect(window, &ReportPreview::closed, &loop, &QEventLoop::quit);
    if (const auto &hook = PreviewHook::get())
        hook(window);
    // The loop also ends when the application quits, which ends every running loop.
    if (window && window->isVisible())
        loop.exec();
    delete window.data();

    if (previouslyActive && previouslyActive->isVisible()) {
        // The window manager does not always hand the activation back, and the main
        // window's shortcuts only work while it is active.
        previouslyActive->activateWindow();
        previouslyActive->raise();
    }
}
