#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "filedialogs.h"
#include "pagesource.h"
#include "preparedpage.h"
#include "printing.h"
#include "testhook.h"
#include "textfit.h"

class QAction;
class QLabel;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class PageView;

// The preview window of a report: shows its prepared pages, zooms, moves between pages,
// sets up the printer, prints, saves (PDF, plain text, page file) and loads a page file.
// Not modal: every other window stays usable while it is open.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    enum class Zoom { WholePage, Actual, PageWidth };
    enum class SaveFormat { Pdf, Text, PageFile };

    // The source gives a fresh page for printing and keeps the printer set-up; the window
    // outlives it safely, printing then the pages it shows.
    explicit ReportPreview(PageSource *source, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Fills the screen's available area: maximised, and sized to that area by hand for
    // when no window manager is there to maximise it.
    void showFilled();

    void setPreparing(bool preparing);
    void setPreparingProgress(int done, int total);
    bool isPreparingShown() const;

    // The pages are shown, printed and saved on the paper of the printer set-up.
    void setPages(const QList<printout::PreparedPage> &pages);
    const QList<printout::PreparedPage> &pages() const { return m_pages; }
    int pageNumber() const { return m_page + 1; }
    int pageCount() const { return int(m_pages.size()); }
    QString statusText() const;
    // What the window last did, for a few seconds: the page saved, with the file's name,
    // or printed, with the printer's.
    QString doneMessage() const;
    static constexpr int DoneMessageMs = 6000;

    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);
    double dotsPerMm() const;

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    // Each returns what failed, or the empty text; the window shows it as well. Printing
    // and saving asked for while the page is being prepared are done once it is there.
    QString printerSetup();
    QString print();
    QString save();
    QString load();
    QString saveAs(const QString &fileName, SaveFormat format);
    QString loadFrom(const QString &fileName);

    // The types Save offers, in the order of SaveFormat.
    static QList<FileType> saveTypes();

    // The captions that did not fit the page shown: the status bar names them and their
    // fields, and printing and saving say so first. A page loaded from a file has none.
    void setTextsNotFitting(const QList<printout::TextNotFitting> &texts);
    QString notFittingText() const;

    QAction *action(const char *name) const;

    // Tests answer the printer set-up here, the messages through MessageBoxHook and the
    // file dialogs through the hooks of filedialogs.h.
    using PrinterSetupHook = TestHook<struct PrinterSetupTag, bool(printout::PrinterSettings &settings)>;

    // Preview windows alive right now.
    static int liveCount();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &key);
    void updateView();
    QString showResult(const QString &error);
    // Says which texts do not fit before the page is printed or saved; false when the
    // person goes back instead.
    bool goOnThoughTextsDoNotFit();

    void placeOnChosenPaper();
    // The page dialogs start in the folder a page was last saved to or loaded from.
    QString pageDialogStart() const;
    void keepPageFolder(const QString &fileName);

    QPointer<PageSource> m_source;
    QList<printout::PreparedPage> m_given; // as prepared or loaded, before the paper is chosen
    QList<printout::PreparedPage> m_pages; // on the chosen paper
    int m_page = 0;
    Zoom m_zoom = Zoom::PageWidth;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notFitting = nullptr;
    QList<printout::TextNotFitting> m_textsNotFitting;
    QProgressBar *m_progress = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_print = nullptr;
    QAction *m_save = nullptr;
    // Printing or saving asked for while the page was being prepared, done once it is there.
    std::function<void()> m_afterPreparing;
};
