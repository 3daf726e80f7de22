#include "framework/ui/guardedapplication.h"

#include "framework/messages/errorhandler.h"

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A window whose closing failed stays open: what it holds is not thrown away unasked.
        if (event->type() == QEvent::Close)
            event->ignore();
        HandleCurrentError(receiver);
        return false;
    }
}
