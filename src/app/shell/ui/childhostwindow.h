#pragma once

#include <QMainWindow>
#include <QPointer>

class TZBMain;

// A main window that hands the notices of its function windows to its child-window manager
// after its own handling of every event.
class ChildHostWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    void setManager(TZBMain *manager);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<TZBMain> m_manager;
};
