#include "framework/ui/childnotice.h"

#include <QCoreApplication>

ChildNoticeEvent::ChildNoticeEvent(Kind kind, QWidget *window)
    : QEvent(eventType())
    , m_kind(kind)
    , m_window(window)
{}

QEvent::Type ChildNoticeEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

const ChildNoticeEvent *ChildNoticeEvent::of(const QEvent *event)
{
    return event && event->type() == eventType() ? static_cast<const ChildNoticeEvent *>(event) : nullptr;
}

void ChildNoticeEvent::post(QObject *target, Kind kind, QWidget *window)
{
    if (target)
        QCoreApplication::postEvent(target, new ChildNoticeEvent(kind, window));
}
