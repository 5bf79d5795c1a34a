#pragma once

// Shared by the report's tests: reading a PDF's words with their boxes in millimetres,
// and where the page's tables put its components.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "skipping.h"
#include "testsupport.h"

namespace reporttesting {

using testsupport::u16;

struct Word {
    QString text;
    double left, top, right, bottom; // mm
};

struct PdfWords {
    int pages = 0;
    double pageWidth = 0, pageHeight = 0; // mm, of the first page
    QList<Word> words;
    QString error;
};

// The words are read back with poppler's pdftotext, which Linux has and Windows has not:
// there the tests that read a PDF's words skip that part, and the end-to-end session
// under Wine reads the saved page instead. On Linux it is one of the test packages, and
// under CI its absence fails the test (skipping.h).
inline bool pdfReaderAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
inline constexpr char NoPdfReader[] = "no pdftotext (Debian's poppler-utils) here to read the PDF back";

} // namespace reporttesting

// The rest of the test function reads a PDF back: without pdftotext it skips, or fails
// where the machine ought to have it.
#ifdef Q_OS_WIN
#define QUARNELIS_REQUIRE_PDF_READER()                                                                                 \
    do {                                                                                                               \
        if (!reporttesting::pdfReaderAvailable())                                                                      \
            QSKIP(reporttesting::NoPdfReader);                                                                         \
    } while (false)
#else
#define QUARNELIS_REQUIRE_PDF_READER()                                                                                 \
    do {                                                                                                               \
        if (!reporttesting::pdfReaderAvailable())                                                                      \
            QUARNELIS_SKIP_OUTSIDE_CI(reporttesting::NoPdfReader);                                                     \
    } while (false)
#endif

namespace reporttesting {

// Runs pdftotext -bbox on the file.
inline PdfWords readPdfWords(const QString &pdf)
{
    PdfWords out;
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0) {
        out.error = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(run.readAllStandardError());
        return out;
    }
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    constexpr double MmPerPoint = 25.4 / 72;
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    for (auto it = pageRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (out.pages++ == 0) {
            out.pageWidth = m.captured(1).toDouble() * MmPerPoint;
            out.pageHeight = m.captured(2).toDouble() * MmPerPoint;
        }
    }
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.words.append({text, m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint,
                          m.captured(3).toDouble() * MmPerPoint, m.captured(4).toDouble() * MmPerPoint});
    }
    return out;
}

// The words that stand closer to the page's edge than the margin, each with its box.
inline QStringList wordsOutsideMargins(const PdfWords &pdf, double marginMm)
{
    QStringList out;
    for (const Word &w : pdf.words)
        if (w.left < marginMm || w.top < marginMm || w.right > pdf.pageWidth - marginMm
            || w.bottom > pdf.pageHeight - marginMm)
            out.append(QStringLiteral("%1 (%2, %3 to %4, %5 mm)")
                           .arg(w.text)
                           .arg(w.left, 0, 'f', 1)
                           .arg(w.top, 0, 'f', 1)
                           .arg(w.right, 0, 'f', 1)
                           .arg(w.bottom, 0, 'f', 1));
    return out;
}

// What is wrong with a PDF that should be one page of this paper (mm), its words all at
// least the margin from the edge; the empty text when nothing is.
inline QString printedPageProblem(const QString &file, double widthMm, double heightMm, double marginMm)
{
    const PdfWords pdf = readPdfWords(file);
    if (!pdf.error.isEmpty())
        return pdf.error;
    if (pdf.pages != 1)
        return QStringLiteral("%1 pages, not one").arg(pdf.pages);
    if (qAbs(pdf.pageWidth - widthMm) >= 0.5 || qAbs(pdf.pageHeight - heightMm) >= 0.5)
        return QStringLiteral("a page of %1 x %2 mm").arg(pdf.pageWidth).arg(pdf.pageHeight);
    if (pdf.words.size() <= 20)
        return QStringLiteral("only %1 words on the page").arg(pdf.words.size());
    const QStringList outside = wordsOutsideMargins(pdf, marginMm);
    if (!outside.isEmpty())
        return QStringLiteral("outside the margins: ") + outside.join(QLatin1String("; "));
    return {};
}

constexpr double MmPerPx = 25.4 / 96;

// Left edges of the cell columns by position 1 to 8, right side then left side of the skull.
constexpr int RightColumns[9] = {0, 352, 314, 277, 239, 201, 163, 126, 88};
constexpr int LeftColumns[9] = {0, 432, 470, 507, 545, 583, 621, 658, 696};
// Top edges of the cell rows by CellRow, upper jaw then lower jaw.
constexpr int UpperRows[3] = {296, 264, 232};
constexpr int LowerRows[3] = {440, 472, 504};

inline int cellLeftPx(int tooth)
{
    const int quadrant = tooth / 8;
    const int position = tooth % 8 + 1;
    return quadrant < 2 ? RightColumns[position] : LeftColumns[position];
}

inline int cellTopPx(int tooth, int row)
{
    const int quadrant = tooth / 8;
    return quadrant == 0 || quadrant == 2 ? UpperRows[row] : LowerRows[row];
}

} // namespace reporttesting
