#pragma once

#include <functional>

#include <QChar>
#include <QString>
#include <QStringView>

namespace chart {

// The column of the coefficient table that a cell's text selects: a code its command's
// (markcommands.h: 0 "A", 1 "B", 2 "C", 3 caries, filling and the two crowns, 4 the other
// marks), any other non-empty text OtherMarkCategory.
constexpr int OtherMarkCategory = 4;
int markCategory(QStringView text);

// The coefficient of a mark of `category` on the tooth at `position` (1 to 8) of `quadrant`.
double ageCoefficient(int quadrant, int position, int category);

constexpr double AgeIntercept = 38.78;

// The age estimate of a chart whose cell (tooth, row) reads `cell(tooth, row)`: the cells
// of positions 1 to 7 summed quadrant by quadrant, position by position, row by row, in
// doubles, with the intercept added last. A mark on a wisdom tooth never counts.
double estimateAge(const std::function<QString(int tooth, int row)> &cell);

// A number in the general 15-digit format: rounded to 15 significant digits (a 16th digit
// of 5 or more rounds up), trailing zeros dropped, fixed notation from 0.0001 up to 15
// integer digits, otherwise d.dddE[-]x; `separator` is the decimal separator.
QString formatGeneral(double value, const QString &separator);

} // namespace chart
