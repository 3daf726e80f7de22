#pragma once

#include <QHash>
#include <QPointer>

class QObject;

// The function keys of a window's command buttons. A key runs its button's command only while
// the button is enabled and not hidden; buttons may be widgets (QAbstractButton) or tool bar
// actions (QAction).
class CommandKeys
{
public:
    void bind(int key, QObject *button);
    QObject *button(int key) const { return m_buttons.value(key); }
    // True when the key belongs to a button (it is used then, whether the command ran or not).
    bool press(int key) const;
    // Whether the button would run now.
    static bool runs(const QObject *button);

private:
    QHash<int, QPointer<QObject>> m_buttons;
};
