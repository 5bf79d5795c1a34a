#pragma once

#include <memory>
#include <optional>

#include <QMainWindow>

#include "chartregister.h"

class QLineEdit;
class QTableView;
class ChartFilterModel;
class ChartListModel;
class RegisterSession;

namespace Ui {
class RegisterWindow;
}

// "Картотека": the register's charts in a table, the filters above it applied as one
// types, and the commands on the selected chart: Enter (or a double-click, or
// "Открыть") opens it in the main window, "История…" shows its versions, of which any
// opens for viewing. The window is not modal: the main window works beside it.
class RegisterWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RegisterWindow(RegisterSession &session, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    // Reads the list of charts again, keeping the chart selected when it is still there.
    // A list that cannot be read is said so over this window and the table stays as it was.
    bool reload();

    QTableView *chartTable() const;
    const ChartListModel *chartList() const { return m_list; }
    const ChartFilterModel *chartFilter() const { return m_filter; }
    // The chart of the selected row, when one is.
    std::optional<chartregister::ChartSummary> selectedChart() const;

    void openSelected();
    void showHistory();

signals:
    // The latest version of the chart, to work on.
    void chartChosen(qint64 chartId);
    // A version of it, to view.
    void versionChosen(qint64 chartId, int version);

private:
    void applyFilters();
    void fillExpertFilter();
    void updateStatus();
    void selectChart(qint64 chartId);
    // The date typed in a filter field; an invalid date for none. A text that is no
    // date yet (still being typed) is marked and bounds nothing.
    QDate filterDate(QLineEdit *edit);

    std::unique_ptr<Ui::RegisterWindow> m_ui;
    RegisterSession &m_session;
    ChartListModel *m_list;
    ChartFilterModel *m_filter;
};
