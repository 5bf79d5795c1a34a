#include "ageestimate.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chartmodel.h"
#include "markcommands.h"

namespace chart {

namespace {

// [quadrant][position 1..8][category]; the wisdom teeth's rows are zero.
constexpr double Coefficients[4][8][5] = {
    {// upper jaw, right side
     {-1.66, -0.53, -0.43, 1.20, 2.71},
     {0.53, -0.69, 2.40, -1.18, 0.44},
     {-0.54, -0.46, -0.34, 1.51, 1.30},
     {-0.44, -0.91, 1.89, 0.55, 0.40},
     {-0.52, -0.49, 1.88, 0.59, 0.25},
     {-1.12, 0.23, 2.10, -0.33, 0.74},
     {-1.24, -0.76, 1.17, 1.24, 1.38},
     {0.00, 0.00, 0.00, 0.00, 0.00}},
    {// lower jaw, right side
     {0.61, 0.22, 0.27, 1.48, -3.45},
     {0.03, -0.36, 1.27, 0.50, -1.95},
     {0.35, -0.45, 0.39, -1.62, 1.10},
     {0.34, -1.14, 1.33, 0.57, -0.77},
     {-1.48, -0.65, -0.94, 1.38, 1.54},
     {-0.97, 2.50, 1.72, -1.21, 0.04},
     {-0.11, 0.24, 1.49, -1.50, 0.94},
     {0.00, 0.00, 0.00, 0.00, 0.00}},
    {// upper jaw, left side
     {1.01, -0.06, 2.69, -0.93, -1.34},
     {-0.55, 0.56, -0.34, 0.36, -0.05},
     {-0.95, -0.71, -0.64, 1.41, 3.11},
     {-0.58, 0.04, 1.19, -0.66, 0.76},
     {-1.05, 0.13, -0.07, 0.33, 0.67},
     {-0.42, 0.14, 1.02, -1.23, 1.08},
     {-2.47, -0.54, 2.70, -0.30, 3.31},
     {0.00, 0.00, 0.00, 0.00, 0.00}},
    {// lower jaw, left side
     {-2.33, -0.34, 0.11, 2.34, 5.51},
     {-1.03, 0.18, 0.28, -1.76, 2.54},
     {-1.43, -0.34, 0.16, 2.27, 2.30},
     {-1.54, -0.42, 1.08, 0.42, 0.53},
     {-0.45, 0.86, 2.88, -0.89, 0.64},
     {-0.03, 0.66, -1.36, 0.02, -0.01},
     {-0.74, -1.05, 1.95, 0.73, 0.38},
     {0.00, 0.00, 0.00, 0.00, 0.00}},
};

} // namespace

int markCategory(QStringView text)
{
    // Compared character by character: the grey crown starts with a Latin K, and its
    // Cyrillic look-alike is no code.
    for (const MarkCommand &command : markCommands())
        if (command.code == text)
            return command.ageCategory;
    return OtherMarkCategory;
}

double ageCoefficient(int quadrant, int position, int category)
{
    return Coefficients[quadrant][position - 1][category];
}

double estimateAge(const std::function<QString(int tooth, int row)> &cell)
{
    double sum = 0.0;
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        for (int position = 1; position <= 7; ++position)
            for (int row = 0; row < RowCount; ++row) {
                const QString text = cell(toothIndex(quadrant, position), row);
                if (text.isEmpty())
                    continue;
                sum += ageCoefficient(quadrant, position, markCategory(text));
            }
    return sum + AgeIntercept;
}

QString formatGeneral(double value, const QString &separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");

    // The exact decimal expansion of the double, so that rounding looks at the true 16th digit.
    constexpr int ExactDigits = 780;
    std::array<char, ExactDigits + 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*e", ExactDigits - 1, std::fabs(value));
    const char *text = buffer.data();
    const char *exponentMark = std::strchr(text, 'e');
    int exponent = std::atoi(exponentMark + 1);

    std::array<int, 16> digits{};
    int count = 0;
    for (const char *c = text; c < exponentMark && count < 16; ++c)
        if (*c >= '0' && *c <= '9')
            digits[count++] = *c - '0';

    // Round to 15 significant digits, carrying as far as it goes.
    if (digits[15] >= 5) {
        int i = 14;
        while (i >= 0 && digits[i] == 9) {
            digits[i] = 0;
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = 1;
            ++exponent;
        }
    }
    int significant = 15;
    while (significant > 1 && digits[significant - 1] == 0)
        --significant;

    QString out;
    if (value < 0)
        out += u'-';
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += u'0';
            out += separator;
            out += QString(-exponent - 1, u'0');
            for (int i = 0; i < significant; ++i)
                out += QChar(u'0' + digits[i]);
        } else {
            for (int i = 0; i <= exponent; ++i)
                out += QChar(u'0' + (i < significant ? digits[i] : 0));
            if (significant > exponent + 1) {
                out += separator;
                for (int i = exponent + 1; i < significant; ++i)
                    out += QChar(u'0' + digits[i]);
            }
        }
    } else {
        out += QChar(u'0' + digits[0]);
        if (significant > 1) {
            out += separator;
            for (int i = 1; i < significant; ++i)
                out += QChar(u'0' + digits[i]);
        }
        out += u'E';
        if (exponent < 0)
            out += u'-';
        out += QString::number(std::abs(exponent));
    }
    return out;
}

} // namespace chart
