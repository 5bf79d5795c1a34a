#pragma once

// Both charts of a comparison drawn as dental charts, the ante-mortem chart above the
// post-mortem one, each in the chart's own arrangement (upper jaw 18 … 11 | 21 … 28 over
// lower jaw 48 … 41 | 31 … 38). Every tooth's box shows its codes and, in a band at its
// foot, the outcome's colour and symbol: the symbol keeps the outcome readable in
// black-and-white print and to a colour-blind reader, where the colour alone would not.
//
// The drawing is a function of a painter, a rectangle and a comparison, so that a test
// renders it into an image and a page can draw it as the window does; the layout and
// the labels are plain functions, tested from tables.

#include <array>

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "comparison.h"

class QPainter;

namespace sidebyside {

constexpr int Columns = 16; // teeth in a jaw
constexpr int ChartCount = 2;
enum class Chart { AnteMortem, PostMortem };

// The tooth's column in its jaw, 0 at the left (18 and 48) to 15 (28 and 38), and its
// jaw, 0 upper and 1 lower: where the paper chart has it, seen from the front.
int columnOf(int tooth);
int jawOf(int tooth);

struct ToothPlace {
    QRectF box;    // the whole tooth: its number, its codes, its band
    QRectF number; // the FDI number
    QRectF codes;  // the codes of its cells, or "нет сведений"
    QRectF band;   // the outcome's colour and symbol
};

struct Layout {
    std::array<QRectF, ChartCount> titles;
    // [chart][tooth], the teeth by the program's own index
    std::array<std::array<ToothPlace, chart::ToothCount>, ChartCount> teeth;
};
Layout layoutFor(const QRectF &area);

// The codes a state comes from, as the chart shows them: "Пб", "Пб К", "Кж"; "" for an
// untreated tooth, whose cells hold no code (or only a wear grade or a chip, which the
// comparison does not tell apart); "нет сведений" for a tooth of which nothing is known.
QString codesText(compare::ToothState state);

struct ToothLabels {
    QString number; // "18"
    QString anteMortem;
    QString postMortem;
    QString symbol; // the outcome's, as the per-tooth table shows it
    QColor colour;
};
ToothLabels labelsOf(const compare::Comparison &comparison, int tooth);

// The two charts filling `area`, on white.
void paint(QPainter &painter, const QRectF &area, const compare::Comparison &comparison);

} // namespace sidebyside

// The drawing above in the search window, for the candidate selected; blank without one.
class SideBySideView : public QWidget
{
    Q_OBJECT

public:
    explicit SideBySideView(QWidget *parent = nullptr);

    void setComparison(const compare::Comparison &comparison);
    void clear();
    bool hasComparison() const { return m_shown; }
    const compare::Comparison &comparison() const { return m_comparison; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    compare::Comparison m_comparison;
    bool m_shown = false;
};
