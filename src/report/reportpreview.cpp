#include "reportpreview.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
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
#include <QTimer>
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
    // The tools take no keyboard focus, so every one of them has a key. The zooms have
    // the keys PDF readers give them; digits are the same on a Russian layout.
    connect(addAction(bar, "WholePage", QStringLiteral("Вся страница"), QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, this, [this] { setZoom(Zoom::WholePage); });
    connect(addAction(bar, "Actual", QStringLiteral("100 %"), QKeySequence(Qt::CTRL | Qt::Key_1)), &QAction::triggered,
            this, [this] { setZoom(Zoom::Actual); });
    connect(addAction(bar, "PageWidth", QStringLiteral("По ширине"), QKeySequence(Qt::CTRL | Qt::Key_2)),
            &QAction::triggered, this, [this] { setZoom(Zoom::PageWidth); });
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
    // Beside Ctrl+P, as "page set-up" is in many programs; without it the paper could not
    // be chosen without a mouse.
    connect(addAction(bar, "PrinterSetup", QStringLiteral("Настройка принтера"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
            &QAction::triggered, this, &ReportPreview::printerSetup);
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
    m_statusBar = status;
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
    updateView();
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
    // Once the window's own loop runs, after the caller has given the rest (the texts
    // that do not fit, which printing and saving tell first).
    if (m_afterPreparing && !m_pages.isEmpty())
        QTimer::singleShot(0, this, std::exchange(m_afterPreparing, {}));
}

QString ReportPreview::statusText() const
{
    return m_status->text();
}

QString ReportPreview::doneMessage() const
{
    return m_statusBar->currentMessage();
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
    // The window shows before its page is prepared; Ctrl+P or Ctrl+S pressed as it opens
    // is taken then and done once the page is there, not lost.
    const bool printable = !m_pages.isEmpty() || isPreparingShown();
    m_print->setEnabled(printable);
    m_save->setEnabled(printable);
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

void ReportPreview::setTextsNotFitting(const QList<printout::TextNotFitting> &texts)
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
    // "ВОЗРАСТ «45 ± 5 лет: по степени…»": the field, then its text as messages quote it.
    QStringList quoted;
    for (const printout::TextNotFitting &text : m_textsNotFitting)
        quoted.append(text.field.isEmpty() ? files::quotedText(text.text)
                                           : text.field + u' ' + files::quotedText(text.text));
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
    if (m_pages.isEmpty() && isPreparingShown()) {
        m_afterPreparing = [this] { print(); };
        return {};
    }
    const QList<printout::PreparedPage> pages = m_pages;
    if (pages.isEmpty() || !goOnThoughTextsDoNotFit())
        return {};
    const printout::PrinterSettings settings = m_source ? m_source->printerSettings() : printout::PrinterSettings{};
    // A print to a file over one that is there asks first, as every save does.
    if (!settings.outputFileName.isEmpty() && !confirmReplacing(this, settings.outputFileName))
        return {};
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
    bool cancelled = false;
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
        cancelled = progress.wasCanceled();
    }
    if (error.isEmpty() && !cancelled) {
        const QString file = settings.outputFileName;
        m_statusBar->showMessage(file.isEmpty() ? QStringLiteral("Страница отправлена на принтер %1")
                                                      .arg(files::quotedText(printer.printerName()))
                                                : QStringLiteral("Страница напечатана в файл %1")
                                                      .arg(files::quotedFileName(file)),
                                 DoneMessageMs);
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

QString ReportPreview::pageDialogStart() const
{
    // A folder kept from an earlier run may be gone, or on a stick not plugged in.
    const QString folder = m_source ? m_source->pageFolder() : QString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void ReportPreview::keepPageFolder(const QString &fileName)
{
    if (m_source && !fileName.isEmpty())
        m_source->setPageFolder(QFileInfo(fileName).absolutePath());
}

QString ReportPreview::save()
{
    if (m_pages.isEmpty() && isPreparingShown()) {
        m_afterPreparing = [this] { save(); };
        return {};
    }
    const SaveName name = chooseFileToSave(this, QStringLiteral("Сохранить страницу"), saveTypes(), pageDialogStart());
    keepPageFolder(name.fileName);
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
    if (error.isEmpty())
        m_statusBar->showMessage(QStringLiteral("Страница сохранена в файл %1").arg(files::quotedFileName(fileName)),
                                 DoneMessageMs);
    return showResult(error);
}

QString ReportPreview::load()
{
    const QString fileName = chooseFileToOpen(this, QStringLiteral("Открыть файл страницы"),
                                              saveTypes()[int(SaveFormat::PageFile)].filter(), pageDialogStart());
    if (fileName.isEmpty())
        return {};
    keepPageFolder(fileName);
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
