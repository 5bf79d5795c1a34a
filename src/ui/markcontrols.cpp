#include "markcontrols.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "glyphbutton.h"
#include "windowdesign.h"

QString markActionName(const chart::MarkCommand &command)
{
    QString name = QLatin1StringView(command.id);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("action") + name;
}

QString markButtonName(const chart::MarkCommand &command)
{
    return QLatin1StringView(command.id) + QStringLiteral("Button");
}

QList<QAction *> createMarkActions(QWidget *window, QMenu *menu, QAction *before)
{
    QList<QAction *> actions;
    for (const chart::MarkCommand &command : chart::markCommands()) {
        auto *action = new QAction(command.menuCaption.toString(), window);
        action->setObjectName(markActionName(command));
        action->setShortcut(QKeySequence(command.key));
        actions.append(action);
    }
    menu->insertActions(before, actions);
    return actions;
}

QList<GlyphButton *> dressMarkButtons(QWidget *window)
{
    QList<GlyphButton *> buttons;
    for (const chart::MarkCommand &command : chart::markCommands()) {
        auto *button = window->findChild<GlyphButton *>(markButtonName(command));
        if (button) {
            button->setText(command.buttonCaption.toString());
            if (command.glyph)
                button->setGlyph(designPicture(command.glyph));
        }
        buttons.append(button);
    }
    return buttons;
}
