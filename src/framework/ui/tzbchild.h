#pragma once

#include "framework/system/appstate.h"
#include "framework/system/rights.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// The binding component of a function window. It ties the window to the main window's
// child-window manager with the show, hide and close notices (ChildNoticeEvent, posted to the
// main window, which is the window's parent), places the window over the main window, gives its
// controls the system's colours and fonts by their "tag" property, moves the focus with Enter
// and the arrow keys, refuses to close while a data set with tag 0 holds unsaved changes, and
// closes the data sets and stores the layouts (StoredLayout) of the window when it is destroyed.
//
// Keys reach the binding before the focused control through one application-wide event filter,
// so controls made at run time are covered. The window's own handlers are the functions
// OnKeyDown, OnShow (run at the first showing only), OnCloseQuery and OnDestroy.
//
// Owned by its window; one per window (a second raises std::logic_error "TZBChild控件只能有一个").
class TZBChild : public QObject
{
    Q_OBJECT
public:
    explicit TZBChild(QWidget *window);
    ~TZBChild() override;

    // The binding of the window that holds widget, or nullptr.
    static TZBChild *of(const QWidget *widget);

    // Published properties. Colours are 0xBBGGRR values.
    bool EnterMove = true;
    int Options = 3; // bit 0: Enter moves; bit 1: the down and up arrows move
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    quint32 Color = 0xFFFFFF;
    quint32 LabelColor = 0xFFFFFF;
    quint32 EditColor = 0xFFFFFF;
    quint32 ColorOnFocus = 0xFFFF00;
    QString Language = QStringLiteral("GB");
    TSqlType SqlType = TSqlType::urStandard;

    // The window's own handlers. OnKeyDown runs after the binding's handling of every key down
    // and returns true when it used the key; OnCloseQuery returns false to keep the window open.
    std::function<bool(QKeyEvent *)> OnKeyDown;
    std::function<void()> OnShow;
    std::function<bool()> OnCloseQuery;
    std::function<void()> OnDestroy;

    // Registers the window with the main window (the notices start), turns on the key preview
    // and applies the appearance. Called once, after the properties are set.
    void Attach();
    // Places and shows the window; returns it, or nullptr after a failure (the close notice has
    // then been posted instead).
    QWidget *Show(int topLimit);

    QWidget *window() const { return m_window; }
    // The main window the notices go to: the window's parent unless set otherwise.
    QWidget *mainWindow() const;
    void setMainWindow(QWidget *mainWindow) { m_main = mainWindow; }
    bool isRegistered() const { return m_registered; }
    bool isMinimised() const { return m_minimised; }

    // The window's key preview: true when the key was used here (the control then does not
    // see it). Public for the application-wide filter.
    bool previewKey(QKeyEvent *event);
    // Closes every data set of the window and stores the layouts; then runs OnDestroy. Runs once,
    // when the window is about to be deleted; a window deleted directly calls it first.
    void Destroying();

    // The font the system uses where the designer named 宋体 (a Chinese font Debian ships).
    static QString chineseFontFamily();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool closeQuery(class QCloseEvent *event);
    void windowStateChanged();
    void applyAppearance();
    void post(int kind);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_main;
    bool m_registered = false;
    bool m_firstShowDone = false;
    bool m_minimised = false;
    bool m_inClose = false;
    bool m_destroyed = false;
};
