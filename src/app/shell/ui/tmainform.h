#pragma once

#include "app/shell/safetyservices.h"
#include "app/shell/ui/childhostwindow.h"
#include "framework/forms/formcontext.h"

#include <QHash>
#include <QPixmap>

class Database;
class MessageSink;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class RightsSource;
class ShellCommandRunner;
class TZBMain;
struct AppState;
struct ShellCommand;

// The main window: the menus built from the command table, the tool bar, the icon panel, the
// status bar with the date, the client panel's colour and background picture, and the
// child-window manager. Closing is refused while a function window exists; closing closes every
// open data set.
class TMainForm : public ChildHostWindow
{
    Q_OBJECT
public:
    TMainForm(Database &db, AppState &state, MessageSink &messages, RightsSource &rights, QWidget *parent = nullptr);
    ~TMainForm() override;

    TZBMain &manager() const { return *m_manager; }
    ShellCommandRunner &commands() const { return *m_runner; }
    // What the function windows' bases are given: the connection, state and message boxes of
    // the main window (factories pass it to the windows they make).
    FormContext formContext() const { return {m_db, m_state, m_messages}; }
    // The menu action of a command (by its caption), or nullptr.
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    // The backup, restore and repair; commands without a service stay disabled.
    void setSafetyServices(const SafetyServices &services);
    // Enables the commands whose window or service is registered; the others get a status tip.
    void updateCommandStates();
    // The caption: the organisation's name (AppState::OrgName) followed by the system's title.
    void updateCaption();

    QListWidget *iconPanel() const { return m_icons; }
    // The status bar's two texts.
    QString footerText() const;
    QString dateText() const;
    QColor clientColour() const;

    // The picture of the workstation setting names with the size the icon panel and tool bar use.
    static QIcon icon(const QString &name);
    // Makes the Breeze icons of the program available, from the system theme or our resource.
    static void useIconTheme();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildClientArea();
    void buildStatusBar();
    void loadAppearance();
    void firstShow();
    void iconChosen(QListWidgetItem *item);
    void registerOwnServices();
    void closeAllDataSets();

    Database &m_db;
    AppState &m_state;
    MessageSink &m_messages;
    TZBMain *m_manager;
    ShellCommandRunner *m_runner;
    SafetyServices m_safety;
    QHash<QString, QAction *> m_actions;
    QWidget *m_client = nullptr;
    QListWidget *m_icons = nullptr;
    QLabel *m_footer = nullptr;
    QLabel *m_date = nullptr;
    QTimer *m_clock = nullptr;
    bool m_shown = false;
};
