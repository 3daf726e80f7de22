#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

// The notice a function window's binding component posts to the main window: the window was
// shown or restored, minimised, or is closing. Posted, never sent, so that the main window
// handles it after the action that caused it, in posting order.
class ChildNoticeEvent : public QEvent
{
public:
    enum class Kind { Show, Hide, Close };

    ChildNoticeEvent(Kind kind, QWidget *window);

    static QEvent::Type eventType();
    // The notice carried by event, or nullptr when it is none.
    static const ChildNoticeEvent *of(const QEvent *event);
    // Posts a notice to target (nothing when target is gone).
    static void post(QObject *target, Kind kind, QWidget *window);

    Kind kind() const { return m_kind; }
    // The window; null when it has been destroyed meanwhile.
    QWidget *window() const { return m_window; }

private:
    Kind m_kind;
    QPointer<QWidget> m_window;
};
