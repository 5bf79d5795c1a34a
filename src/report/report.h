#pragma once

#include <functional>
#include <optional>

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "pagesource.h"
#include "preparedpage.h"
#include "printing.h"
#include "testhook.h"
#include "textfit.h"

class ReportPreview;

namespace printout {

// The page settings of a report: paper in millimetres, orientation and margins.
struct PageSettings {
    QSizeF paper = letterPaperMm();
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{DesignMarginMm, DesignMarginMm, DesignMarginMm, DesignMarginMm}; // millimetres

    friend bool operator==(const PageSettings &, const PageSettings &) = default;
};

} // namespace printout

// A printed report: labels and shapes on one page. It is no window of its own; only
// its preview is ever shown.
class Report : public PageSource
{
    Q_OBJECT
    Q_PROPERTY(QString reportTitle READ reportTitle WRITE setReportTitle)

public:
    explicit Report(QObject *owner = nullptr);
    ~Report() override;

    QString reportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString &title) { m_reportTitle = title; }

    const printout::PageSettings &pageSettings() const { return m_pageSettings; }
    void setPageSettings(const printout::PageSettings &settings) { m_pageSettings = settings; }

    // The printer set-up made in a preview stays with the report for later previews and
    // prints, and so does the folder of the page files; choicesChanged() says when either
    // changes, for the user's choices to be kept for the next run.
    const printout::PrinterSettings &printerSettings() const override { return m_printerSettings; }
    void setPrinterSettings(const printout::PrinterSettings &settings) override;
    QString pageFolder() const override { return m_pageFolder; }
    void setPageFolder(const QString &folder) override;

    // True from the moment a preview is asked for until its page is ready.
    bool isPreparing() const { return m_preparing; }

    // The page as the labels and shapes stand now, drawn in the order they were created.
    // Nothing while another page is being prepared.
    std::optional<printout::PreparedPage> prepare();

    // The captions that, at the last preparing, did not fit the page even in the smallest
    // size, with the fields they came from.
    const QList<printout::TextNotFitting> &textsNotFitting() const { return m_textsNotFitting; }

    // Prepares the page from the captions as they stand and shows it in a preview window;
    // returns when that window has closed or the application is ending. Does nothing
    // while a page is being prepared.
    void showPreview();

    // Called with each preview window once it is shown and holds its page; tests use it to
    // look at the window and close it, so that they never wait for a person.
    using PreviewHook = TestHook<struct PreviewTag, void(ReportPreview *)>;

signals:
    // While a page is being prepared: how many components are done, out of how many.
    void preparing(int done, int total);
    void choicesChanged();

private:
    printout::PreparedPage prepareWithProgress(const std::function<void(int, int)> &progress);

    QString m_reportTitle;
    printout::PageSettings m_pageSettings;
    printout::PrinterSettings m_printerSettings;
    QString m_pageFolder;
    bool m_preparing = false;
    QList<printout::TextNotFitting> m_textsNotFitting;
};
