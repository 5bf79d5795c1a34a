/*
 * Reads the number at the front of a caption in one forward pass, then fits it to int; bindCells()
 * takes a label's row from it.
 */
#include "chartmodel.h"

#include <limits>

namespace chart {

int captionNumber(QStringView caption)
{
    qsizetype i = 0;
    while (i < caption.size() && (caption[i] == u' ' || (caption[i] >= u'\t' && caption[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < caption.size() && (caption[i] == u'+' || caption[i] == u'-')) {
        negative = caption[i] == u'-';
        ++i;
    }
    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    for (; i < caption.size() && caption[i] >= u'0' && caption[i] <= u'9'; ++i) {
        value = value * 10 + (caption[i].unicode() - u'0');
        // Stopping at limit + 1 keeps the next multiplication from overflowing, yet "-2147483648"
        // still comes out exact.
        if (value > limit)
            value = limit + 1;
    }
    if (negative)
        value = -value;
    if (value > limit)
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace chart
