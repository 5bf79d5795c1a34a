#include "reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "filestore.h"
#include "messagebox.h"
#include "pagefile.h"
#include "printer.h"

namespace {
int &live()
{
    static int count = 0;
    return count;
}

constexpr int PageGap = 12; // grey border around the page, in screen pixels
} // namespace

// The page itself, drawn at the preview's zoom on a grey desk.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::gray);
        setPalette(p);
    }

    void showPage(const printout::PreparedPage *page, double dotsPerMm)
    {
        m_page = page;
        m_dotsPerMm = dotsPerMm;
        const QSizeF paper = page ? page->paper : printout::letterPaperMm();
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
        printout::drawPage(painter, *m_page, m_dotsPerMm);
    }

private:
    const printout::PreparedPage *m_page = nullptr;
    double m_dotsPerMm = 1;
};

ReportPreview::ReportPreview(PageSource *source, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_source(source)
{
    ++live();
    setObjectName(QStringLiteral("reportPreview"));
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
    m_first = addAction(bar, "First", QStringLiteral("<< Первая"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    connect(m_first, &QAction::triggered, this, &ReportPreview::firstPage);
    m_previous = addAction(bar, "Previous", QStringLiteral("< Назад"), QKeySequence(Qt::Key_PageUp));
    connect(m_previous, &QAction::triggered, this, &ReportPreview::previousPage);
    m_next = addAction(bar, "Next", QStringLiteral("Вперёд >"), QKeySequence(Qt::Key_PageDown));
    connect(m_next, &QAction::triggered, this, &ReportPreview::nextPage);
    m_last = addAction(bar, "Last", QStringLiteral("Последняя >>"), QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(m_last, &QAction::triggered, this, &ReportPreview::lastPage);
    bar->addSeparator();
    connect(addAction(bar, "PrinterSetup", QStringLiteral("Настройка принтера"), {}), &QAction::triggered, this,
            &ReportPreview::printerSetup);
    m_print = addAction(bar, "Print", QStringLiteral("Печать"), QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_print, &QAction::triggered, this, &ReportPreview::print);
    m_save = addAction(bar, "Save", QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, this, &ReportPreview::save);
    connect(addAction(bar, "Load", QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &ReportPreview::load);
    bar->addSeparator();
    connect(addAction(bar, "Close", QStringLiteral("Закрыть"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            this, &QWidget::close);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    auto *status = new QStatusBar(this);
    m_status = new QLabel(status);
    m_progress = new QProgressBar(status);
    m_progress->setMaximumWidth(240);
    m_progress->hide();
    m_notFitting = new QLabel(status);
    m_notFitting->setObjectName(QStringLiteral("notFitting"));
    // However long the texts, the status bar never widens the window: what does not fit
    // is cut off at its right edge, and the tool tip holds the rest.
    m_notFitting->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_notFitting->setMinimumWidth(0);
    m_notFitting->hide();
    status->addWidget(m_status);
    status->addWidget(m_progress);
    status->addWidget(m_notFitting, 1);
    layout->addWidget(status);

    resize(800, 600);
    updateView();
}

ReportPreview::~ReportPreview()
{
    --live();
}

int ReportPreview::liveCount()
{
    return live();
}

QAction *ReportPreview::addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &key)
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

QAction *ReportPreview::action(const char *name) const
{
    return findChild<QAction *>(QLatin1StringView(name));
}

void ReportPreview::showFilled()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void ReportPreview::setPreparing(bool preparing)
{
    m_progress->setVisible(preparing);
    if (preparing)
        m_progress->setValue(0);
}

void ReportPreview::setPreparingProgress(int done, int total)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

bool ReportPreview::isPreparingShown() const
{
    return !m_progress->isHidden();
}

void ReportPreview::setPages(const QList<printout::PreparedPage> &pages)
{
    m_given = pages;
    m_page = 0;
    placeOnChosenPaper();
}

void ReportPreview::placeOnChosenPaper()
{
    // Placed from the page as given each time, so that going from one paper to another
    // and back never shrinks the page twice.
    m_pages = m_source ? printout::pagesOnChosenPaper(m_given, m_source->printerSettings()) : m_given;
    m_page = qMin(m_page, qMax(0, pageCount() - 1));
    updateView();
}

QString ReportPreview::statusText() const
{
    return m_status->text();
}

double ReportPreview::dotsPerMm() const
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

void ReportPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    updateView();
}

void ReportPreview::updateView()
{
    const printout::PreparedPage *page = m_pages.isEmpty() ? nullptr : &m_pages[m_page];
    m_view->showPage(page, dotsPerMm());
    m_status->setText(QStringLiteral("Страница %1 из %2").arg(m_pages.isEmpty() ? 0 : pageNumber()).arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    m_print->setEnabled(!m_pages.isEmpty());
    m_save->setEnabled(!m_pages.isEmpty());
}

void ReportPreview::firstPage()
{
    m_page = 0;
    updateView();
}

void ReportPreview::previousPage()
{
    if (m_page > 0)
        --m_page;
    updateView();
}

void ReportPreview::nextPage()
{
    if (m_page + 1 < pageCount())
        ++m_page;
    updateView();
}

void ReportPreview::lastPage()
{
    m_page = qMax(0, pageCount() - 1);
    updateView();
}

void ReportPreview::setTextsNotFitting(const QStringList &texts)
{
    m_textsNotFitting = texts;
    m_notFitting->setText(notFittingText());
    m_notFitting->setToolTip(notFittingText());
    m_notFitting->setVisible(!texts.isEmpty());
}

QString ReportPreview::notFittingText() const
{
    if (m_textsNotFitting.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &text : m_textsNotFitting)
        quoted.append(files::quotedText(text));
    return QStringLiteral("Не помещается на странице полностью: %1").arg(quoted.join(QLatin1String(", ")));
}

bool ReportPreview::goOnThoughTextsDoNotFit()
{
    return m_textsNotFitting.isEmpty() || showMessageBox(this, MessageBoxKind::WarningOrBack, notFittingText());
}

QString ReportPreview::showResult(const QString &error)
{
    if (!error.isEmpty())
        showMessageBox(this, MessageBoxKind::Warning, error);
    return error;
}

QString ReportPreview::printerSetup()
{
    if (!m_source)
        return {};
    printout::PrinterSettings settings = m_source->printerSettings();
    if (const auto &hook = PrinterSetupHook::get()) {
        if (!hook(settings))
            return {};
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printout::applyPrinterSettings(printer, settings);
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, qMax(1, pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        settings = printout::printerSettingsOf(printer);
    }
    if (m_source)
        m_source->setPrinterSettings(settings);
    placeOnChosenPaper();
    return {};
}

QString ReportPreview::print()
{
    // Exactly the page shown: a page prepared again from the report would carry the
    // chart of a later print command, another case than the one this window shows.
    const QList<printout::PreparedPage> pages = m_pages;
    if (pages.isEmpty() || !goOnThoughTextsDoNotFit())
        return {};
    const printout::PrinterSettings settings = m_source ? m_source->printerSettings() : printout::PrinterSettings{};
    // Whether there is a printer at all is known before anything starts: then the
    // message alone shows, with the way out that works without one.
    if (const QString problem = printout::printerProblem(settings, QPrinterInfo::availablePrinterNames());
        !problem.isEmpty())
        return showResult(problem);
    QPrinter printer(QPrinter::HighResolution);
    printout::applyPrinterSettings(printer, settings);
    if (!printer.isValid())
        return showResult(printout::printerNotFoundMessage(printer.printerName()));

    QString error;
    {
        QProgressDialog progress(QStringLiteral("Печать…"), QStringLiteral("Отмена"), 0, int(pages.size()), this);
        progress.setWindowTitle(QStringLiteral("Печать"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        error = printout::printPages(printer, pages, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    }
    // The progress window is gone before a message shows, so the message is on top and
    // answering it leaves the preview as it was.
    return showResult(error);
}

QList<FileType> ReportPreview::saveTypes()
{
    return {
        {QStringLiteral("Документ PDF"), QStringLiteral(".pdf")},
        {QStringLiteral("Текст"), QStringLiteral(".txt")},
        {QStringLiteral("Файл страницы"), QStringLiteral(".qrp")},
    };
}

QString ReportPreview::save()
{
    const SaveName name = chooseFileToSave(this, QStringLiteral("Сохранить страницу"), saveTypes());
    if (name.fileName.isEmpty() || !goOnThoughTextsDoNotFit())
        return {};
    return saveAs(name.fileName, SaveFormat(name.type));
}

QString ReportPreview::saveAs(const QString &fileName, SaveFormat format)
{
    QString error;
    switch (format) {
    case SaveFormat::Pdf:
        error = printout::writePdf(fileName, m_pages);
        break;
    case SaveFormat::Text:
        error = printout::writeText(fileName, m_pages);
        break;
    case SaveFormat::PageFile:
        error = printout::writePageFile(fileName, m_pages);
        break;
    }
    return showResult(error);
}

QString ReportPreview::load()
{
    const QString fileName = chooseFileToOpen(this, QStringLiteral("Открыть файл страницы"),
                                              saveTypes()[int(SaveFormat::PageFile)].filter());
    if (fileName.isEmpty())
        return {};
    return loadFrom(fileName);
}

QString ReportPreview::loadFrom(const QString &fileName)
{
    QString ioError;
    const printout::PageFileResult result = printout::readPageFile(fileName, &ioError);
    if (!ioError.isEmpty())
        return showResult(QStringLiteral("Не удалось прочитать файл %1: %2").arg(files::quotedFileName(fileName), ioError));
    if (!result.ok())
        return showResult(printout::pageFileErrorMessage(result.error, fileName));
    setPages(result.pages);
    // The page file does not say what did not fit; the texts of the page shown before are not on this one.
    setTextsNotFitting({});
    return {};
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateView();
}
