#include "registertext.h"

#include "casetext.h"

namespace registertext {

QString momentText(const QDateTime &utc)
{
    if (!utc.isValid())
        return {};
    const QDateTime local = utc.toLocalTime();
    return chart::dateText(local.date()) + u' ' + local.toString(u"HH:mm");
}

QString momentInSentence(const QDateTime &utc)
{
    if (!utc.isValid())
        return {};
    const QDateTime local = utc.toLocalTime();
    return chart::dateText(local.date()) + QStringLiteral(" в ") + local.toString(u"HH:mm");
}

QString caseTitle(chart::ChartKind kind, const QString &caseNumber)
{
    const QString title = QStringLiteral("Дело %1").arg(caseNumber);
    if (kind == chart::ChartKind::AnteMortem)
        return title + QStringLiteral(", прижизненная карта");
    return title;
}

QString footerLine(const QString &caseNumber, const chartregister::VersionInfo &version, bool changed)
{
    QString line = QStringLiteral("Дело %1, версия %2, сохранена %3")
                       .arg(caseNumber)
                       .arg(version.version)
                       .arg(momentText(version.savedAt));
    // A page printed from a changed chart must not pass for that version.
    if (changed)
        line += QStringLiteral("; изменения после неё не сохранены");
    return line;
}

} // namespace registertext
