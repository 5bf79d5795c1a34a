#pragma once

#include <array>

#include <QObject>
#include <QStringView>

// The numbering of the chart: 32 teeth in four quadrants of eight positions, three cells a tooth.
namespace chart {

constexpr int ToothCount = 32;
constexpr int RowCount = 3;
constexpr int CellCount = ToothCount * RowCount;
constexpr int PositionsPerQuadrant = 8;

enum CellRow { StatusRow = 0, FillingRow = 1, CariesRow = 2 };

constexpr int toothIndex(int quadrant, int position) { return quadrant * PositionsPerQuadrant + position - 1; }
constexpr int quadrantOf(int tooth) { return tooth / PositionsPerQuadrant; }
constexpr int positionOf(int tooth) { return tooth % PositionsPerQuadrant + 1; }
constexpr int cellIndex(int tooth, int row) { return tooth * RowCount + row; }

// The tooth's two-digit number in the FDI notation: the quadrant's digit (1 upper right,
// 2 upper left, 3 lower left, 4 lower right), then the position. The chart counts its
// quadrants in another order (upper right, lower right, upper left, lower left); the
// window names its tooth buttons by this number.
constexpr int fdiNumber(int tooth)
{
    constexpr int QuadrantDigit[4] = {1, 4, 2, 3};
    return QuadrantDigit[quadrantOf(tooth)] * 10 + positionOf(tooth);
}

// A caption read as a whole number: leading blanks skipped, an optional sign, then the
// digits up to the first non-digit; no digits at all give 0. Far too many digits saturate.
int captionNumber(QStringView caption);

template <typename Label>
using CellTable = std::array<Label *, CellCount>;

// Binds the cell labels the owner holds: labels of exactly the class `Label` (not of
// one derived from it) whose tag is not -1, placed by tag and by the row their design
// caption names. A later label on the same slot replaces an earlier one; a label whose
// tag or row falls outside the table is left out.
template <typename Label>
void bindCells(const QObject *owner, CellTable<Label> &table)
{
    for (Label *label : owner->findChildren<Label *>()) {
        if (label->metaObject() != &Label::staticMetaObject)
            continue;
        const int tag = label->tag();
        if (tag == -1)
            continue;
        const int row = captionNumber(label->caption());
        if (tag < 0 || tag >= ToothCount || row < 0 || row >= RowCount)
            continue;
        table[cellIndex(tag, row)] = label;
    }
}

} // namespace chart
