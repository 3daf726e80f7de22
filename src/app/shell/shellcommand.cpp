#include "app/shell/shellcommand.h"

namespace {

using Kind = ShellCommand::Kind;
using Access = ShellCommand::Access;

ShellCommand window(int menu, const char *caption, const char *key, const char *windowCaption, const char *group,
                    const char *function, bool separatorBefore = false)
{
    ShellCommand c;
    c.menu = menu;
    c.caption = QString::fromUtf8(caption);
    c.key = QString::fromLatin1(key);
    c.windowCaption = QString::fromUtf8(windowCaption);
    c.group = QString::fromUtf8(group);
    c.function = QString::fromUtf8(function);
    c.access = Access::Rights;
    c.separatorBefore = separatorBefore;
    return c;
}

ShellCommand command(Kind kind, int menu, const char *caption, bool separatorBefore = false, bool hidden = false)
{
    ShellCommand c;
    c.kind = kind;
    c.menu = menu;
    c.caption = QString::fromUtf8(caption);
    c.separatorBefore = separatorBefore;
    c.hidden = hidden;
    return c;
}

QList<ShellCommand> buildTable()
{
    QList<ShellCommand> t;
    t << window(0, "单位收支数据录入编辑", "MoneyIntoOutForm", "单位收支资料管理窗口", "单位收支管理",
                "单位收支数据录入编辑")
      << window(0, "单位收支台账录入编辑", "IntoOutMoneyAccountForm", "单位收支台账录入编辑窗口", "单位收支管理",
                "单位收支台账录入编辑", true)
      << window(0, "单位收支数据统计报表", "MoneyIntoOutQueryForm", "单位收支数据统计报表窗口", "单位收支管理",
                "单位收支数据统计报表", true)
      << window(1, "单位账款类别录入编辑", "MoneyIntoOutTypeForm", "单位帐款类别资料录入编辑窗口", "基本数据录入编辑",
                "单位账款类别录入编辑")
      << window(1, "单位部门资料录入编辑", "DeptForm", "公司部门资料录入编辑窗口", "基本数据录入编辑",
                "单位部门资料录入编辑", true)
      << window(1, "单位员工资料录入编辑", "EmployeeForm", "员工资料录入编辑窗口", "基本数据录入编辑",
                "单位员工资料录入编辑", true);

    ShellCommand users = window(2, "用户管理", "UserForm", "用户管理", "", "用户管理");
    users.group.clear();
    users.access = Access::SystemUser;
    ShellCommand password = window(2, "用户口令修改", "PasswordChangeForm", "用户口令修改窗口", "", "用户口令修改");
    password.group.clear();
    password.access = Access::Everyone;
    t << users << password;

    ShellCommand backup = command(Kind::Backup, 2, "数据备份", true);
    backup.group = QStringLiteral("系统管理");
    backup.function = QStringLiteral("数据备份");
    backup.access = Access::Rights;
    ShellCommand restore = command(Kind::Restore, 2, "数据恢复");
    restore.access = Access::SystemUser;
    ShellCommand purge = window(2, "过时数据删除", "DeleteDataForm", "数据删除选择窗口", "系统管理", "过时数据删除");
    purge.kind = Kind::Purge;
    ShellCommand repair = command(Kind::Repair, 2, "数据修复");
    repair.function = QStringLiteral("数据修复");
    repair.access = Access::SystemUser;
    t << backup << restore << purge << repair;

    t << command(Kind::InputMethod, 2, "设置输入法", true, true)
      << command(Kind::Picture, 2, "设置窗口图像", false, true)
      << command(Kind::Colour, 2, "改变主窗口颜色", false, true);
    ShellCommand numbering = command(Kind::NumberSettings, 2, "编号方式设置修改", true);
    numbering.access = Access::SystemUser;
    t << numbering << command(Kind::Exit, 2, "退出[T]", true);

    ShellCommand help = command(Kind::Help, 3, "帮助");
    help.shortcut = QStringLiteral("F1");
    t << help << command(Kind::About, 3, "关于");
    return t;
}

} // namespace

namespace ShellCommands {

QStringList menuCaptions()
{
    return {QStringLiteral("单位收支管理"), QStringLiteral("基本数据录入编辑"), QStringLiteral("系统管理"),
            QStringLiteral("帮助[F1]"), QStringLiteral(" ")};
}

const QList<ShellCommand> &table()
{
    static const QList<ShellCommand> commands = buildTable();
    return commands;
}

const ShellCommand *find(const QString &caption)
{
    for (const ShellCommand &c : table()) {
        if (c.caption == caption)
            return &c;
    }
    return nullptr;
}

QString notProvidedTip()
{
    return QStringLiteral("此功能在本版本中尚未提供");
}

} // namespace ShellCommands
