#pragma once

#include "report.h"

class ReportLabel;

// The printed page of the dental formula: a Letter page with the title line, the
// heading, the four quadrant frames with position numbers and three cells a tooth,
// the age line, the legend of the codes and the expert's line.
//
// Its components are listed once, in the table in chartpage.cpp, in the order they are
// created and drawn, each with its design name as its object name. The main window
// fills the three labels below and the 96 cells, which it finds by their tag (the
// tooth) and their design caption (the row), as it finds its own.
class ChartPage : public Report
{
    Q_OBJECT

public:
    explicit ChartPage(QObject *owner = nullptr);

    // The line at the top that the settings' title replaces.
    ReportLabel *titleLabel() const { return m_title; }
    // The age, after "ВОЗРАСТ:".
    ReportLabel *ageLabel() const { return m_age; }
    // The expert's name, after "Судебно-медицинский эксперт".
    ReportLabel *expertLabel() const { return m_expert; }

private:
    void giveFilledLabelsRoom();

    ReportLabel *m_title = nullptr;
    ReportLabel *m_age = nullptr;
    ReportLabel *m_expert = nullptr;
};
