#include "framework/ui/commandkeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

void CommandKeys::bind(int key, QObject *button)
{
    m_buttons.insert(key, button);
}

bool CommandKeys::runs(const QObject *button)
{
    if (const auto *action = qobject_cast<const QAction *>(button)) {
        if (!action->isEnabled() || !action->isVisible())
            return false;
        // An action shown on tool bars is hidden with them: it runs while one of its buttons is on
        // the screen (an action on no widget follows its own visibility).
        bool placed = false;
        for (const QObject *object : action->associatedObjects()) {
            if (const auto *widget = qobject_cast<const QWidget *>(object);
                widget && !qobject_cast<const QMenu *>(widget)) {
                placed = true;
                if (widget->isVisibleTo(widget->window()))
                    return true;
            }
        }
        return !placed;
    }
    if (const auto *widget = qobject_cast<const QAbstractButton *>(button))
        return widget->isEnabled() && widget->isVisibleTo(widget->window());
    return false;
}

bool CommandKeys::press(int key) const
{
    const auto found = m_buttons.constFind(key);
    if (found == m_buttons.constEnd() || !*found)
        return false;
    QObject *button = *found;
    if (!runs(button))
        return true;
    if (auto *action = qobject_cast<QAction *>(button))
        action->trigger();
    else if (auto *widget = qobject_cast<QAbstractButton *>(button))
        widget->click();
    return true;
}
