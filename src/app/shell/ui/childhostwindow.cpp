#include "app/shell/ui/childhostwindow.h"

#include "app/shell/ui/tzbmain.h"

bool ChildHostWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (m_manager && m_manager->noticeEvent(event))
        return true;
    return handled;
}

void ChildHostWindow::setManager(TZBMain *manager)
{
    m_manager = manager;
}
