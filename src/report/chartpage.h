#pragma once

#include <QList>
#include <QString>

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

    // What a chart may add to the form. Each adds components of its own, after all of
    // the design's, and only while it is set: with none of them the page is the design's
    // alone, component for component.
    //
    // The teeth of which nothing is known, by the tag of their cells: their three cells
    // are hatched, and a line of the legend says what the hatching means.
    void setUnknownTeeth(const QList<int> &teeth);
    // The numbers printed after "Приложение №" and "к заключению эксперта ( к акту ) №";
    // an empty one prints nothing.
    void setCaseNumbers(const QString &appendixNumber, const QString &conclusionNumber);
    // A line at the foot of the page, under everything the form has (which chart, which
    // version of it); empty for none.
    void setFooterLine(const QString &line);

private:
    void giveFilledLabelsRoom();
    // The part of the page inside its margins, in design pixels.
    QRectF printableArea() const;

    ReportLabel *m_title = nullptr;
    ReportLabel *m_age = nullptr;
    ReportLabel *m_expert = nullptr;
    ReportLabel *m_appendixNumberLabel = nullptr;
    ReportLabel *m_conclusionNumberLabel = nullptr;
    ReportLabel *m_footer = nullptr;
    QList<QObject *> m_unknownTeethParts;
};
