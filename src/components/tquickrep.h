#pragma once

#include <functional>
#include <optional>

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include "tqrpage.h"
#include "tqrprinting.h"

class TQRPreview;

// The page settings of a report: paper in millimetres, orientation and margins.
struct QRPageSettings {
    QSizeF paper{215.9, 279.4}; // Letter
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres

    friend bool operator==(const QRPageSettings &, const QRPageSettings &) = default;
};

// A printed report: labels and shapes on one page. It is no window of its own; only
// its preview is ever shown.
class TQuickRep : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ReportTitle READ reportTitle WRITE setReportTitle)

public:
    explicit TQuickRep(QObject *owner = nullptr);
    ~TQuickRep() override;

    QString reportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString &title) { m_reportTitle = title; }

    const QRPageSettings &page() const { return m_page; }
    void setPage(const QRPageSettings &page) { m_page = page; }

    // The printer set-up made in a preview stays with the report for later previews and prints.
    const QRPrinterSettings &printerSettings() const { return m_printerSettings; }
    void setPrinterSettings(const QRPrinterSettings &settings) { m_printerSettings = settings; }

    // True from the moment a preview is asked for until its page is ready.
    bool isPreparing() const { return m_preparing; }

    // The page as the labels and shapes stand now, drawn in the order they were created.
    // Nothing while another page is being prepared.
    std::optional<qr::PreparedPage> prepare();

    // Prepares the page from the captions as they stand and shows it in a preview window;
    // returns when that window has closed or the application is ending. Does nothing
    // while a page is being prepared.
    void Preview();

    // Called with each preview window once it is shown and holds its page; tests use it to
    // look at the window and close it, so that they never wait for a person.
    using PreviewHook = std::function<void(TQRPreview *)>;
    static void setPreviewHook(PreviewHook hook);

signals:
    // While a page is being prepared: how many components are done, out of how many.
    void preparing(int done, int total);

private:
    qr::PreparedPage prepareWithProgress(const std::function<void(int, int)> &progress);

    QString m_reportTitle;
    QRPageSettings m_page;
    QRPrinterSettings m_printerSettings;
    bool m_preparing = false;
};
