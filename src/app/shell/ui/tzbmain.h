#pragma once

#include "app/shell/childlist.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QEvent;
class QMenu;
class QMenuBar;
class QWidget;
class RightsSource;
class MessageSink;

// The child-window manager of the main window: the list of open function windows (newest
// first), the "打开的窗口" menu built from it, the show, hide and close notices of the windows'
// binding components, the exclusive-window flag of the old-data window, the browse-right check,
// the rule that keeps the main window open while a function window exists, and the background
// picture's workstation setting.
//
// The main window hands every event to noticeEvent() after its own handling (ChildHostWindow).
// One per main window: a second raises std::logic_error "TZBMain".
class TZBMain : public QObject
{
    Q_OBJECT
public:
    TZBMain(QWidget *mainWindow, RightsSource &rights, MessageSink &messages);
    ~TZBMain() override;

    // Published properties.
    QString DataBaseName = QStringLiteral("ZBCashDataBase");
    int MainMenuIndex = 4;
    bool IsHidePanel = false;
    bool HideToolBar = false;
    QString ImageFile = QStringLiteral("ZERade");
    // The menu bar whose item at MainMenuIndex is the "打开的窗口" menu.
    void setMainMenu(QMenuBar *menuBar);
    RightsSource &rights() const { return m_rights; }
    // The panels IsHidePanel hides; HideToolBar hides the one named "MainPanel" and tool bars.
    void addPanel(QWidget *panel);

    // Brings the newest open window of that name forward; false when none is open (a stale
    // entry found on the way is dropped).
    bool ActivateIfOpen(const QString &name);
    // The newest open window of that name, or nullptr.
    QWidget *openWindow(const QString &name);
    // Adds a newly shown window; its "打开的窗口" item runs handler (which brings it forward).
    void Register(const QString &name, QWidget *window, const std::function<void()> &handler, const QString &caption);
    bool CheckRight(const QString &groupName, const QString &functionName, const QString &userId);

    bool IsExclusiveOpen() const { return m_exclusive; }
    void setExclusiveOpen(bool on) { m_exclusive = on; }
    // Live function windows, after dropping stale entries (and the exclusive flag when none is
    // left).
    int openCount();
    const ChildList &children() const { return m_children; }
    // The "打开的窗口" menu.
    QMenu *openWindowsMenu() const;

    // Asked before the main window closes: false, after the warning "请先关闭打开的全部子程序后,
    // 才能退出系统", while any function window still exists.
    bool mayCloseMain();

    // A notice from a binding component: handled and true; anything else: false.
    bool noticeEvent(QEvent *event);

    // The background picture's path when the file exists, else empty.
    QString ReadPicture();
    // Asks for a picture file through choose (returns a path or empty); stores and returns it.
    QString ChoosePicture(const std::function<QString()> &choose);
    void ClearPicture();

    // The filter of the picture dialog: .bmp, .jpg and .jpeg in any case.
    static QString pictureFilter();

private:
    void rebuildMenu();
    void setPanelsHidden(bool hidden);

    QPointer<QWidget> m_main;
    RightsSource &m_rights;
    MessageSink &m_messages;
    QPointer<QMenuBar> m_menuBar;
    QList<QPointer<QWidget>> m_panels;
    ChildList m_children;
    QHash<const QObject *, std::function<void()>> m_handlers;
    bool m_exclusive = false;
};
