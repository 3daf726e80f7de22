#include "framework/ui/commandkeys.h"

#include <QAbstractButton>
#include <QAction>

void CommandKeys::bind(int key, QObject *button)
{
    m_buttons.insert(key, button);
}

bool CommandKeys::runs(const QObject *button)
{
    if (const auto *action = qobject_cast<const QAction *>(button))
        return action->isEnabled() && action->isVisible();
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
