#include "app/shell/commandgate.h"

namespace CommandGate {

namespace {

using Action = Decision::Action;
using Kind = ShellCommand::Kind;

Decision refuse(const QString &message)
{
    return {Action::Refuse, message, false};
}

Decision act(Action action)
{
    return {action, {}, false};
}

const QString kCloseOthers = QStringLiteral("请先关闭其它的窗口");

bool allowed(const ShellCommand &command, const State &state, RightsSource &rights)
{
    switch (command.access) {
    case ShellCommand::Access::Rights:
        return rights.CheckRight(command.group, command.function, state.userId);
    case ShellCommand::Access::SystemUser:
        return state.isSystemUser;
    case ShellCommand::Access::Everyone:
        return true;
    }
    return false;
}

} // namespace

QString serverMessage(Kind kind)
{
    if (kind == Kind::Repair)
        return QStringLiteral("本系统的数据库在数据库服务器上，数据表文件的检查、重建和压缩只用于本机的数据库文件，"
                              "服务器上的数据库由服务器维护");
    return QStringLiteral("本系统的数据库在数据库服务器上，本机的数据备份和恢复只用于本机的数据库文件，"
                          "服务器上的数据库请用服务器的备份");
}

QString noRightMessage(const QString &name)
{
    return QStringLiteral("您没有在程序\"") + name + QStringLiteral("\"中的权限");
}

Decision decide(const ShellCommand &command, const State &state, RightsSource &rights)
{
    switch (command.kind) {
    case Kind::Window:
        if (state.exclusiveOpen)
            return refuse(QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
        if (state.windowOpen)
            return act(Action::BringForward);
        if (!allowed(command, state, rights))
            return refuse(noRightMessage(command.function));
        return act(Action::Open);
    case Kind::Purge:
        if (!state.exclusiveOpen && state.openChildren > 0)
            return refuse(kCloseOthers);
        if (state.windowOpen)
            return act(Action::BringForward);
        if (!allowed(command, state, rights))
            return refuse(noRightMessage(command.function));
        return {Action::Open, {}, true};
    case Kind::Repair:
        if (state.serverInstallation)
            return refuse(serverMessage(command.kind));
        // Never while any window is open, the old-data window included: the repair rebuilds
        // tables under the data sets of open windows.
        if (state.openChildren > 0)
            return refuse(kCloseOthers);
        if (!state.isSystemUser)
            return refuse(noRightMessage(command.function));
        return act(Action::Run);
    case Kind::Backup:
        if (state.serverInstallation)
            return refuse(serverMessage(command.kind));
        if (!allowed(command, state, rights))
            return refuse(noRightMessage(command.function));
        return act(Action::Run);
    case Kind::Restore:
        if (state.serverInstallation)
            return refuse(serverMessage(command.kind));
        if (!state.isSystemUser)
            return refuse(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
        return act(Action::Run);
    case Kind::NumberSettings:
        if (!state.isSystemUser)
            return refuse(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        if (state.openChildren > 0)
            return refuse(kCloseOthers);
        return act(Action::Run);
    case Kind::InputMethod:
    case Kind::Picture:
    case Kind::Colour:
    case Kind::Exit:
    case Kind::Help:
    case Kind::About:
        return act(Action::Run);
    }
    return refuse({});
}

} // namespace CommandGate
