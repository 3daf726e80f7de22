#pragma once

#include "app/shell/shellcommand.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class MessageSink;
class QWidget;
class TZBMain;
struct AppState;

// Runs the main window's commands: asks CommandGate, then brings an open window forward,
// creates, shows and registers a new one through the factory registered for its key, or runs
// the command's service. A command whose factory or service is not registered is not provided
// (its menu item is disabled with a status tip). A window whose creation or showing fails is
// destroyed and never registered; the exclusive flag is set only once the old-data window is
// shown and registered.
class ShellCommandRunner : public QObject
{
    Q_OBJECT
public:
    // Creates a function window owned by owner (a top-level window with a TZBChild, or the
    // runner attaches one); nullptr or an exception means it could not be made.
    using Factory = std::function<QWidget *(QWidget *owner)>;

    ShellCommandRunner(TZBMain &manager, AppState &state, MessageSink &messages, QWidget *mainWindow);

    void registerFactory(const QString &key, Factory factory);
    // The service behind a command that opens no window (backup, restore, repair, help, ...).
    void registerService(ShellCommand::Kind kind, std::function<void()> service);
    bool isProvided(const ShellCommand &command) const;

    // Runs the command; errors escape to the caller's guard.
    void run(const ShellCommand &command);

private:
    void open(const ShellCommand &command, bool exclusive);
    void bringForward(QWidget *window);

    TZBMain &m_manager;
    AppState &m_state;
    MessageSink &m_messages;
    QPointer<QWidget> m_main;
    QHash<QString, Factory> m_factories;
    QHash<int, std::function<void()>> m_services;
};
