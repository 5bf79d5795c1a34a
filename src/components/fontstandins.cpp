#include "fontstandins.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace {

struct StandIn
{
    const char *windowsFamily;
    const char *freeFamily;
};

constexpr StandIn StandIns[] = {
    {"System", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

void registerFontStandIns()
{
    static const bool registered = [] {
        // A substitution is only looked at when the family itself is not found; the
        // style hint alone would give whatever serif face the system has.
        for (const StandIn &standIn : StandIns)
            QFont::insertSubstitution(QLatin1StringView(standIn.windowsFamily), QLatin1StringView(standIn.freeFamily));
        // The system's own face for menus, tool bars and dialogs: where it is missing (a
        // Wine without Windows' fonts) Qt falls back to whatever face is there, often a
        // serif one. Then the stand-in of the window's font takes its place. A face that
        // shows as itself, or as one of the stand-ins, is kept.
        QFont ui = QGuiApplication::font();
        const QString shown = QFontInfo(ui).family();
        bool shownIsStandIn = false;
        for (const StandIn &standIn : StandIns)
            shownIsStandIn = shownIsStandIn || shown == QLatin1StringView(standIn.freeFamily);
        if (shown.compare(ui.family(), Qt::CaseInsensitive) != 0 && !shownIsStandIn) {
            ui.setFamily(QStringLiteral("DejaVu Sans"));
            QGuiApplication::setFont(ui);
        }
        return true;
    }();
    (void)registered;
}

QString designFamily(const char *family)
{
    const QString asked = QString::fromLatin1(family);
    for (const StandIn &standIn : StandIns) {
        if (asked != QLatin1StringView(standIn.windowsFamily))
            continue;
        // Asking for a family that is not installed costs Qt a search through every
        // fallback font for each size before the substitution is tried, milliseconds
        // per font while the window is being built; so the stand-in is named at once.
        static const QStringList installed = QFontDatabase::families();
        return installed.contains(asked, Qt::CaseInsensitive) ? asked : QString::fromLatin1(standIn.freeFamily);
    }
    return asked;
}
