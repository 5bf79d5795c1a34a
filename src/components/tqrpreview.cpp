#include "tqrpreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "tquickrep.h"

namespace {
TQRPreview::FileNameHook &fileNameHook()
{
    static TQRPreview::FileNameHook hook;
    return hook;
}
TQRPreview::PrinterSetupHook &printerSetupHook()
{
    static TQRPreview::PrinterSetupHook hook;
    return hook;
}
TQRPreview::MessageHook &messageHook()
{
    static TQRPreview::MessageHook hook;
    return hook;
}
int &live()
{
    static int count = 0;
    return count;
}

constexpr int PageGap = 12; // grey border around the page, in screen pixels

const QString PdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString TextFilter = QStringLiteral("Текст (*.txt)");
const QString PageFilter = QStringLiteral("Файл страницы (*.qrp)");
} // namespace

// The page itself, drawn at the preview's zoom on a grey desk.
class TQRPageView : public QWidget
{
public:
    explicit TQRPageView(QWidget *parent)
        : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::gray);
        setPalette(p);
    }

    void show(const qr::PreparedPage *page, double dotsPerMm)
    {
        m_page = page;
        m_dotsPerMm = dotsPerMm;
        const QSizeF paper = page ? page->paper : QSizeF(215.9, 279.4);
        setFixedSize(qCeil(paper.width() * dotsPerMm) + 2 * PageGap, qCeil(paper.height() * dotsPerMm) + 2 * PageGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_page)
            return;
        QPainter painter(this);
        const QRectF paper(PageGap, PageGap, m_page->paper.width() * m_dotsPerMm, m_page->paper.height() * m_dotsPerMm);
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(paper.topLeft());
        qr::drawPage(painter, *m_page, m_dotsPerMm);
    }

private:
    const qr::PreparedPage *m_page = nullptr;
    double m_dotsPerMm = 1;
};

TQRPreview::TQRPreview(TQuickRep *report, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_report(report)
{
    ++live();
    setObjectName(QStringLiteral("QRPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    connect(addAction(bar, "WholePage", QStringLiteral("Вся страница"), {}), &QAction::triggered, this,
            [this] { setZoom(Zoom::WholePage); });
    connect(addAction(bar, "Actual", QStringLiteral("100 %"), {}), &QAction::triggered, this,
            [this] { setZoom(Zoom::Actual); });
    connect(addAction(bar, "PageWidth", QStringLiteral("По ширине"), {}), &QAction::triggered, this,
            [this] { setZoom(Zoom::PageWidth); });
    bar->addSeparator();
    connect(addAction(bar, "First", QStringLiteral("<< Первая"), QKeySequence(Qt::CTRL | Qt::Key_Home)),
            &QAction::triggered, this, &TQRPreview::firstPage);
    connect(addAction(bar, "Previous", QStringLiteral("< Назад"), QKeySequence(Qt::Key_PageUp)), &QAction::triggered,
            this, &TQRPreview::previousPage);
    connect(addAction(bar, "Next", QStringLiteral("Вперёд >"), QKeySequence(Qt::Key_PageDown)), &QAction::triggered,
            this, &TQRPreview::nextPage);
    connect(addAction(bar, "Last", QStringLiteral("Последняя >>"), QKeySequence(Qt::CTRL | Qt::Key_End)),
            &QAction::triggered, this, &TQRPreview::lastPage);
    bar->addSeparator();
    connect(addAction(bar, "PrinterSetup", QStringLiteral("Настройка принтера"), {}), &QAction::triggered, this,
            &TQRPreview::printerSetup);
    connect(addAction(bar, "Print", QStringLiteral("Печать"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &TQRPreview::print);
    connect(addAction(bar, "Save", QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &TQRPreview::save);
    connect(addAction(bar, "Load", QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &TQRPreview::load);
    bar->addSeparator();
    connect(addAction(bar, "Close", QStringLiteral("Закрыть"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            this, &QWidget::close);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new TQRPageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    auto *status = new QStatusBar(this);
    m_status = new QLabel(status);
    m_progress = new QProgressBar(status);
    m_progress->setMaximumWidth(240);
    m_progress->hide();
    status->addWidget(m_status);
    status->addWidget(m_progress);
    layout->addWidget(status);

    resize(800, 600);
    updateView();
}

TQRPreview::~TQRPreview()
{
    --live();
}

int TQRPreview::liveCount()
{
    return live();
}

void TQRPreview::setFileNameHook(FileNameHook hook)
{
    fileNameHook() = std::move(hook);
}

void TQRPreview::setPrinterSetupHook(PrinterSetupHook hook)
{
    printerSetupHook() = std::move(hook);
}

void TQRPreview::setMessageHook(MessageHook hook)
{
    messageHook() = std::move(hook);
}

QAction *TQRPreview::addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &key)
{
    auto *item = new QAction(text, this);
    item->setObjectName(QLatin1StringView(name));
    if (!key.isEmpty()) {
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
        item->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    }
    bar->addAction(item);
    return item;
}

QAction *TQRPreview::action(const char *name) const
{
    return findChild<QAction *>(QLatin1StringView(name));
}

void TQRPreview::showFilled()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void TQRPreview::setPreparing(bool preparing)
{
    m_progress->setVisible(preparing);
    if (preparing)
        m_progress->setValue(0);
}

void TQRPreview::setPreparingProgress(int done, int total)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

bool TQRPreview::isPreparingShown() const
{
    return !m_progress->isHidden();
}

void TQRPreview::setPages(const QList<qr::PreparedPage> &pages)
{
    m_pages = pages;
    m_page = 0;
    updateView();
}

QString TQRPreview::statusText() const
{
    return m_status->text();
}

double TQRPreview::dotsPerMm() const
{
    const double actual = logicalDpiX() / 25.4;
    if (m_zoom == Zoom::Actual || m_pages.isEmpty())
        return actual;
    const QSizeF paper = m_pages[m_page].paper;
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * PageGap, 2 * PageGap)
                       - QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
    const double byWidth = qMax(1, room.width()) / paper.width();
    if (m_zoom == Zoom::PageWidth)
        return byWidth;
    return qMin(byWidth, qMax(1, room.height()) / paper.height());
}

void TQRPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    updateView();
}

void TQRPreview::updateView()
{
    const qr::PreparedPage *page = m_pages.isEmpty() ? nullptr : &m_pages[m_page];
    m_view->show(page, dotsPerMm());
    m_status->setText(QStringLiteral("Страница %1 из %2").arg(m_pages.isEmpty() ? 0 : pageNumber()).arg(pageCount()));
    action("First")->setEnabled(m_page > 0);
    action("Previous")->setEnabled(m_page > 0);
    action("Next")->setEnabled(m_page + 1 < pageCount());
    action("Last")->setEnabled(m_page + 1 < pageCount());
    action("Print")->setEnabled(!m_pages.isEmpty());
    action("Save")->setEnabled(!m_pages.isEmpty());
}

void TQRPreview::firstPage()
{
    m_page = 0;
    updateView();
}

void TQRPreview::previousPage()
{
    if (m_page > 0)
        --m_page;
    updateView();
}

void TQRPreview::nextPage()
{
    if (m_page + 1 < pageCount())
        ++m_page;
    updateView();
}

void TQRPreview::lastPage()
{
    m_page = qMax(0, pageCount() - 1);
    updateView();
}

void TQRPreview::showMessage(const QString &text)
{
    if (messageHook())
        messageHook()(text);
    else {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        // Ctrl+C copies the message, as Windows' own message boxes do everywhere, so it
        // can be pasted into a note about the problem.
        auto *copy = new QShortcut(QKeySequence::Copy, &box);
        connect(copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(box.text()); });
        box.exec();
    }
}

QString TQRPreview::showResult(const QString &error)
{
    if (!error.isEmpty())
        showMessage(error);
    return error;
}

QString TQRPreview::printerSetup()
{
    if (!m_report)
        return {};
    QRPrinterSettings settings = m_report->printerSettings();
    if (printerSetupHook()) {
        if (!printerSetupHook()(settings))
            return {};
    } else {
        QPrinter printer(QPrinter::HighResolution);
        qr::applyPrinterSettings(printer, settings);
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, qMax(1, pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        settings = qr::printerSettingsOf(printer);
    }
    if (m_report)
        m_report->setPrinterSettings(settings);
    return {};
}

QList<qr::PreparedPage> TQRPreview::pagesToPrint()
{
    // A report prints its labels as they stand now; a page loaded from a file prints as loaded.
    if (!m_loadedFromFile && m_report) {
        if (const std::optional<qr::PreparedPage> page = m_report->prepare())
            return {*page};
        return {};
    }
    return m_pages;
}

QString TQRPreview::print()
{
    const QList<qr::PreparedPage> pages = pagesToPrint();
    if (pages.isEmpty())
        return {};
    const QRPrinterSettings settings = m_report ? m_report->printerSettings() : QRPrinterSettings{};
    // Whether there is a printer at all is known before anything starts: then the
    // message alone shows, with the way out that works without one.
    if (const QString problem = qr::printerProblem(settings, QPrinterInfo::availablePrinterNames());
        !problem.isEmpty())
        return showResult(problem);
    QPrinter printer(QPrinter::HighResolution);
    qr::applyPrinterSettings(printer, settings);
    if (!printer.isValid())
        return showResult(qr::printerNotFoundMessage(printer.printerName()));

    QString error;
    {
        QProgressDialog progress(QStringLiteral("Печать…"), QStringLiteral("Отмена"), 0, int(pages.size()), this);
        progress.setWindowTitle(QStringLiteral("Печать"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        error = qr::printPages(printer, pages, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    }
    // The progress window is gone before a message shows, so the message is on top and
    // answering it leaves the preview as it was.
    return showResult(error);
}

TQRPreview::SaveFormat TQRPreview::formatForFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return SaveFormat::Text;
    if (suffix == QLatin1String("qrp"))
        return SaveFormat::PageFile;
    return SaveFormat::Pdf;
}

QString TQRPreview::save()
{
    QString fileName;
    if (fileNameHook()) {
        fileName = fileNameHook()(true);
    } else {
        QString filter = PdfFilter;
        fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить страницу"), {},
                                                QStringList{PdfFilter, TextFilter, PageFilter}.join(QLatin1String(";;")),
                                                &filter);
        if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
            fileName += filter == TextFilter ? QLatin1String(".txt")
                        : filter == PageFilter ? QLatin1String(".qrp")
                                               : QLatin1String(".pdf");
    }
    if (fileName.isEmpty())
        return {};
    return saveAs(fileName, formatForFileName(fileName));
}

QString TQRPreview::saveAs(const QString &fileName, SaveFormat format)
{
    QString error;
    switch (format) {
    case SaveFormat::Pdf:
        error = qr::writePdf(fileName, m_pages);
        break;
    case SaveFormat::Text:
        error = qr::writeText(fileName, m_pages);
        break;
    case SaveFormat::PageFile:
        error = qr::writePageFile(fileName, m_pages);
        break;
    }
    return showResult(error);
}

QString TQRPreview::load()
{
    const QString fileName = fileNameHook()
        ? fileNameHook()(false)
        : QFileDialog::getOpenFileName(this, QStringLiteral("Открыть файл страницы"), {}, PageFilter);
    if (fileName.isEmpty())
        return {};
    return loadFrom(fileName);
}

QString TQRPreview::loadFrom(const QString &fileName)
{
    QString ioError;
    const qr::PageFileResult result = qr::readPageFile(fileName, &ioError);
    if (!ioError.isEmpty())
        return showResult(QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, ioError));
    if (!result.ok())
        return showResult(qr::pageFileErrorMessage(result.error));
    m_loadedFromFile = true;
    setPages(result.pages);
    return {};
}

void TQRPreview::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void TQRPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateView();
}
