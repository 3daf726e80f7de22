#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// The keys of a window, seen before its controls see them: a function key clicks the button
// bound to it (F3 OK, F4 cancel; only when the button is visible and enabled), and Enter moves
// the focus to the next control in tab order, or clicks the button that has the focus. A
// control's OnSelect handler (EditBehaviour) is asked first and may keep the focus. It watches
// the application's key presses for the window's own widgets, so that controls made later are
// covered too. Owned by the window.
class DialogKeys : public QObject
{
    Q_OBJECT
public:
    explicit DialogKeys(QWidget *window);

    void bind(int key, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool enter(QWidget *focus);

    QPointer<QWidget> m_window;
    QHash<int, QPointer<QAbstractButton>> m_buttons;
};
