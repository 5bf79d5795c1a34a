#include "printerchoice.h"

#include <QRegularExpression>

namespace printerchoice {
namespace {

// The largest paper a name in millimetres is taken for: beyond any printer's, so that a
// name someone typed wrongly is not laid out on a paper of a kilometre.
constexpr double LargestPaperMm = 10000;

QString millimetres(double value)
{
    return QString::number(value, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

} // namespace

QString paperName(const QPageSize &paper)
{
    if (!paper.isValid())
        return {};
    if (paper.id() != QPageSize::Custom)
        return QPageSize::key(paper.id());
    const QSizeF size = paper.size(QPageSize::Millimeter);
    return QStringLiteral("%1x%2mm").arg(millimetres(size.width()), millimetres(size.height()));
}

QPageSize paperNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto size = QPageSize::PageSizeId(id);
        if (size != QPageSize::Custom && QPageSize::key(size) == name)
            return QPageSize(size);
    }
    static const QRegularExpression custom(QStringLiteral("^([0-9]{1,5}(?:\\.[0-9])?)x([0-9]{1,5}(?:\\.[0-9])?)mm$"));
    const QRegularExpressionMatch match = custom.match(name);
    if (!match.hasMatch())
        return {};
    const QSizeF size(match.captured(1).toDouble(), match.captured(2).toDouble());
    if (size.width() <= 0 || size.height() <= 0 || size.width() > LargestPaperMm || size.height() > LargestPaperMm)
        return {};
    return QPageSize(size, QPageSize::Millimeter);
}

void keepPrinterSettings(settings::UserChoices &choices, const printout::PrinterSettings &settings)
{
    choices.paper = paperName(settings.paper);
    choices.printerName = choices.paper.isEmpty() || !settings.outputFileName.isEmpty() ? QString() : settings.printerName;
    choices.landscape = !choices.paper.isEmpty() && settings.orientation == QPageLayout::Landscape;
}

printout::PrinterSettings keptPrinterSettings(const settings::UserChoices &choices, const QStringList &installedPrinters)
{
    const QPageSize paper = paperNamed(choices.paper);
    if (!paper.isValid())
        return {};
    if (!choices.printerName.isEmpty() && !installedPrinters.contains(choices.printerName))
        return {};
    printout::PrinterSettings settings;
    settings.printerName = choices.printerName;
    settings.paper = paper;
    settings.orientation = choices.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return settings;
}

} // namespace printerchoice
