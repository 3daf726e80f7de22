#pragma once

#include "app/shell/shellcommand.h"

#include <QString>

// Where the browse right of a function comes from (Rights on the program's connection; tests
// give their own).
class RightsSource
{
public:
    virtual ~RightsSource() = default;
    virtual bool CheckRight(const QString &groupName, const QString &functionName, const QString &userId) = 0;
};

// Whether a command of the main window may run now, and how: the exclusive-window rule, the
// "close the other windows first" rule, the rights and the administrator-only commands. The
// decision is made before anything is created; refusals carry their warning.
namespace CommandGate {

struct State
{
    bool exclusiveOpen = false; // the old-data window is open
    int openChildren = 0;       // live function windows (stale entries already dropped)
    bool windowOpen = false;    // the command's own window is open
    bool isSystemUser = false;
    QString userId;
    bool serverInstallation = false; // the database is on a server, not a file of this workstation
};

struct Decision
{
    enum class Action { Refuse, BringForward, Open, Run };
    Action action = Action::Refuse;
    QString message;            // the warning of a refusal
    bool setsExclusive = false; // Open: the window is the exclusive one
};

Decision decide(const ShellCommand &command, const State &state, RightsSource &rights);

// "您没有在程序" + the name in ASCII double quotes + "中的权限".
QString noRightMessage(const QString &name);
// Why the repair (Repair) or the backup and restore (the other kinds) of the database file does
// not apply to a server installation.
QString serverMessage(ShellCommand::Kind kind);

} // namespace CommandGate
