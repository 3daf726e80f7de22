#pragma once

#include <QList>
#include <QString>

// The commands of the main window as data: one row per command of the menus, with what it opens
// and who may run it. The windows and the rules read this table; nothing else lists commands.
struct ShellCommand
{
    // What choosing the command does.
    enum class Kind {
        Window,         // opens a function window (key, window caption, rights below)
        Backup,         // the backup, after the rights check
        Restore,        // the restore; system administrators only
        Purge,          // the old-data window, opened exclusively
        Repair,         // the table repair dialog; system administrators only
        NumberSettings, // the numbering settings dialog; system administrators only
        InputMethod,    // hidden: the input method choice
        Picture,        // hidden: the background picture
        Colour,         // hidden: the main colour
        Exit,           // closes the main window
        Help,           // opens the help file
        About,          // the about window
    };
    // Who may run it.
    enum class Access { Rights, SystemUser, Everyone };

    Kind kind = Kind::Window;
    int menu = 0;    // index of its top-level menu (0-3)
    QString caption; // the menu item's caption, which also names the command
    QString key;     // the window's key in the child-window list (window commands)
    QString windowCaption;
    QString group;    // rights group and function (Access::Rights)
    QString function; // also the name in the no-right warning
    Access access = Access::Everyone;
    bool hidden = false;
    bool separatorBefore = false;
    QString shortcut; // a key sequence in portable text, e.g. "F1"

    bool opensWindow() const { return kind == Kind::Window || kind == Kind::Purge; }
};

namespace ShellCommands {

// The captions of the top-level menus, in order; the last is the "打开的窗口" menu.
QStringList menuCaptions();
constexpr int openWindowsMenuIndex = 4;

// Every command, in menu order.
const QList<ShellCommand> &table();
// The command of that caption, or nullptr.
const ShellCommand *find(const QString &caption);

// The status tip of a command whose window or service this build does not have yet.
QString notProvidedTip();

} // namespace ShellCommands
