#include "app/shell/ui/shellcommandrunner.h"

#include "app/shell/commandgate.h"
#include "app/shell/ui/tzbmain.h"
#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/widgetfunctions.h"

#include <QWidget>

ShellCommandRunner::ShellCommandRunner(TZBMain &manager, AppState &state, MessageSink &messages, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_manager(manager)
    , m_state(state)
    , m_messages(messages)
    , m_main(mainWindow)
{}

void ShellCommandRunner::registerFactory(const QString &key, Factory factory)
{
    m_factories.insert(key, std::move(factory));
}

void ShellCommandRunner::registerService(ShellCommand::Kind kind, std::function<void()> service)
{
    m_services.insert(static_cast<int>(kind), std::move(service));
}

bool ShellCommandRunner::isProvided(const ShellCommand &command) const
{
    if (command.opensWindow())
        return static_cast<bool>(m_factories.value(command.key));
    return static_cast<bool>(m_services.value(static_cast<int>(command.kind)));
}

void ShellCommandRunner::run(const ShellCommand &command)
{
    if (!isProvided(command))
        return;
    CommandGate::State state;
    state.openChildren = m_manager.openCount(); // drops stale entries, and a stale exclusive flag
    state.exclusiveOpen = m_manager.IsExclusiveOpen();
    state.windowOpen = command.opensWindow() && m_manager.openWindow(command.key);
    state.isSystemUser = m_state.IsSystemUser;
    state.userId = m_state.CurrentUserId;
    state.serverInstallation = Database::primary() && Database::primary()->backend() != Database::Backend::Sqlite;
    const CommandGate::Decision decision = CommandGate::decide(command, state, m_manager.rights());
    switch (decision.action) {
    case CommandGate::Decision::Action::Refuse:
        m_messages.warningFor(m_main, decision.message);
        return;
    case CommandGate::Decision::Action::BringForward:
        bringForward(m_manager.openWindow(command.key));
        return;
    case CommandGate::Decision::Action::Open:
        open(command, decision.setsExclusive);
        return;
    case CommandGate::Decision::Action::Run:
        m_services.value(static_cast<int>(command.kind))();
        return;
    }
}

void ShellCommandRunner::bringForward(QWidget *window)
{
    if (!window)
        return;
    if (TZBChild *child = TZBChild::of(window))
        child->Show(m_state.ChildTopLimit);
    BringToFront(window);
}

void ShellCommandRunner::open(const ShellCommand &command, bool exclusive)
{
    QPointer<QWidget> window = m_factories.value(command.key)(m_main);
    if (!window)
        return;
    try {
        // A window of its own over the main window, also when the factory made a plain child.
        if (window->parentWidget() != m_main || !window->isWindow())
            window->setParent(m_main, window->windowFlags() | Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        TZBChild *child = TZBChild::of(window);
        if (!child)
            child = new TZBChild(window);
        // Unattached, the window would post no notices: its entry would outlive it.
        if (!child->isRegistered())
            child->Attach();
        child->NotTopShow = true;
        if (!child->Show(m_state.ChildTopLimit)) {
            delete window;
            return;
        }
    } catch (...) {
        delete window;
        throw;
    }
    m_manager.Register(
        command.key, window, [this, command] { run(command); }, command.caption);
    if (exclusive)
        m_manager.setExclusiveOpen(true);
}
