/*
 * Tests the shell's command table, the gate that decides what a menu command does, and the list of
 * open child windows, each against fixed expectations. tableHoldsTheMenusCommands walks
 * ShellCommands::table() once for ordering, unique window keys and required rights fields, then
 * compares captions, hidden entries and some looked-up fields. gate and
 * fileOperationsRefusedOnAServer are data-driven: each row builds a CommandGate::State and a
 * FakeRights that answers only for the command's own function, calls CommandGate::decide and
 * checks the Decision. The child-list test drives one ChildList through adding, lookup, stale
 * cleanup, visibility and removal, in an order the later steps depend on.
 */
#include "app/shell/childlist.h"
#include "app/shell/commandgate.h"
#include "app/shell/shellcommand.h"

#include <QSet>
#include <QTest>

namespace {

// Grants the browse right on the functions listed, to every user.
class FakeRights final : public RightsSource
{
public:
    // Functions that are answered with true. The set is empty by default, so every question is
    // refused unless the test fills it.
    QSet<QString> granted;
    // One entry per question, in the form group/function/user, so gate() can check what the gate
    // passed in.
    QStringList asked;
    // The answer depends on the function alone and ignores group and user. The full question is
    // still recorded, so a test can see that the gate asked with the command's group and function
    // and the state's user id.
    bool CheckRight(const QString &group, const QString &function, const QString &userId) override
    {
        asked << group + QLatin1Char('/') + function + QLatin1Char('/') + userId;
        return granted.contains(function);
    }
};

// Refusal text for a command that needs every other window closed. It is shared by the purge,
// repair and numbering rows of gate_data.
const QString closeOthers = QStringLiteral("请先关闭其它的窗口");
// Refusal text expected when exclusiveOpen is set and another window is asked for.
const QString exclusive = QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口");

} // namespace

// Registers the Action enum with the meta-type system, so QTest can store it in a data column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(CommandGate::Decision::Action)

class TestShellRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableHoldsTheMenusCommands()
    {
        // Taken by reference. Every check below reads the table itself and not a copy.
        const QList<ShellCommand> &table = ShellCommands::table();
        QStringList captions;
        QSet<QString> keys;
        int lastMenu = 0;
        for (const ShellCommand &c : table) {
            captions << c.caption;
            // Menu numbers must not decrease along the table, so each menu's commands sit
            // together. The first caption out of order is named in the failure.
            QVERIFY2(c.menu >= lastMenu, qPrintable(c.caption)); // menu order
            lastMenu = c.menu;
            // Only commands that open a window need a key and a window caption. A key seen twice
            // fails with that key in the message.
            if (c.opensWindow()) {
                QVERIFY2(!keys.contains(c.key), qPrintable(c.key));
                keys.insert(c.key);
                QVERIFY(!c.windowCaption.isEmpty());
            }
            // A command gated by rights needs both a group and a function, because these two make
            // up the question put to the rights source.
            if (c.access == ShellCommand::Access::Rights)
                QVERIFY2(!c.group.isEmpty() && !c.function.isEmpty(), qPrintable(c.caption));
        }
        // Exact captions in table order. Adding, removing or reordering a command means this list
        // must change with it.
        QCOMPARE(captions,
                 (QStringList{"单位收支数据录入编辑", "单位收支台账录入编辑", "单位收支数据统计报表",
                              "单位账款类别录入编辑", "单位部门资料录入编辑", "单位员工资料录入编辑", "用户管理",
                              "用户口令修改", "数据备份", "数据恢复", "过时数据删除", "数据修复", "设置输入法",
                              "设置窗口图像", "改变主窗口颜色", "编号方式设置修改", "退出[T]", "帮助", "关于"}));
        // Five menu captions. The one at openWindowsMenuIndex is a single blank.
        QCOMPARE(ShellCommands::menuCaptions().size(), 5);
        QCOMPARE(ShellCommands::menuCaptions().at(ShellCommands::openWindowsMenuIndex), QStringLiteral(" "));

        // Collected in table order, so the comparison below also checks the order of the three
        // hidden commands.
        QStringList hidden;
        for (const ShellCommand &c : table) {
            if (c.hidden)
                hidden << c.caption;
        }
        QCOMPARE(hidden, (QStringList{"设置输入法", "设置窗口图像", "改变主窗口颜色"}));
        // find looks a command up by its caption. The pointer is checked here; the two lookups
        // below dereference it directly.
        const ShellCommand *statistics = ShellCommands::find(QStringLiteral("单位收支数据统计报表"));
        QVERIFY(statistics);
        QCOMPARE(statistics->key, QStringLiteral("MoneyIntoOutQueryForm"));
        QCOMPARE(statistics->windowCaption, QStringLiteral("单位收支数据统计报表窗口"));
        QCOMPARE(statistics->group, QStringLiteral("单位收支管理"));
        QCOMPARE(ShellCommands::find(QStringLiteral("单位账款类别录入编辑"))->windowCaption,
                 QStringLiteral("单位帐款类别资料录入编辑窗口"));
        QCOMPARE(ShellCommands::find(QStringLiteral("帮助"))->shortcut, QStringLiteral("F1"));
    }

    // Columns follow the State fields used in gate(): exclusive window open, count of open
    // children, the command's own window open, administrator, right granted. After them come the
    // expected action and message. The message is empty unless the row is refused.
    void gate_data()
    {
        using Action = CommandGate::Decision::Action;
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("exclusiveOpen");
        QTest::addColumn<int>("openChildren");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<bool>("systemUser");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("message");

        const QString statistics = QStringLiteral("单位收支数据统计报表");
        const QString purge = QStringLiteral("过时数据删除");
        const QString repair = QStringLiteral("数据修复");
        const QString numbering = QStringLiteral("编号方式设置修改");
        // %1 takes the command's caption, as in noRight.arg(statistics).
        const QString noRight = QStringLiteral("您没有在程序\"%1\"中的权限");

        // function windows
        QTest::newRow("window granted") << statistics << false << 2 << false << false << true << Action::Open << "";
        // Being administrator is not enough here: without the right the window is refused with the
        // caption filled in.
        QTest::newRow("window refused") << statistics << false << 0 << false << true << false << Action::Refuse
                                        << noRight.arg(statistics);
        // An open window is brought forward even though the user is not administrator and has no
        // right.
        QTest::newRow("window open: brought forward")
            << statistics << false << 1 << true << false << false << Action::BringForward << "";
        // An open exclusive window refuses even an administrator who has the right.
        QTest::newRow("window while exclusive")
            << statistics << true << 1 << false << true << true << Action::Refuse << exclusive;
        // For user management only administrator status counts: an administrator without the right
        // opens it.
        QTest::newRow("users: administrator")
            << "用户管理" << false << 0 << false << true << false << Action::Open << "";
        // A non-administrator is refused here even though the right is granted.
        QTest::newRow("users: not administrator")
            << "用户管理" << false << 0 << false << false << true << Action::Refuse << noRight.arg("用户管理");
        // Password change opens with no right, no administrator and three children open.
        QTest::newRow("password: everyone")
            << "用户口令修改" << false << 3 << false << false << false << Action::Open << "";
        // old data: exclusive
        QTest::newRow("purge alone granted") << purge << false << 0 << false << false << true << Action::Open << "";
        // One other child is enough to refuse purge, even for an administrator with the right.
        QTest::newRow("purge with others open")
            << purge << false << 1 << false << true << true << Action::Refuse << closeOthers;
        // With the purge window itself open, exclusiveOpen does not refuse it; the window is
        // brought forward.
        QTest::newRow("purge open: brought forward")
            << purge << true << 1 << true << false << true << Action::BringForward << "";
        // With nothing open, an administrator without the right is still refused.
        QTest::newRow("purge refused") << purge << false << 0 << false << true << false << Action::Refuse
                                       << noRight.arg(purge);
        // repair: only with no window open at all
        QTest::newRow("repair alone") << repair << false << 0 << false << true << false << Action::Run << "";
        // The open exclusive window counts as a window and blocks repair.
        QTest::newRow("repair with the old-data window")
            << repair << true << 1 << false << true << false << Action::Refuse << closeOthers;
        // Repair needs administrator status: the right alone is refused with the rights message.
        QTest::newRow("repair not administrator")
            << repair << false << 0 << false << false << true << Action::Refuse << noRight.arg(repair);
        // backup and restore
        QTest::newRow("backup granted") << "数据备份" << false << 1 << false << false << true << Action::Run << "";
        // An administrator without the backup right is refused.
        QTest::newRow("backup refused") << "数据备份" << false << 0 << false << true << false << Action::Refuse
                                        << noRight.arg("数据备份");
        // Restore depends on administrator status only, with its own refusal text instead of the
        // rights message.
        QTest::newRow("restore administrator")
            << "数据恢复" << false << 0 << false << true << false << Action::Run << "";
        QTest::newRow("restore not administrator") << "数据恢复" << false << 0 << false << false << true
                                                   << Action::Refuse << "只有系统管理员才能有恢复数据库的权限";
        // numbering settings: administrator first, then no window open
        QTest::newRow("numbering alone") << numbering << false << 0 << false << true << false << Action::Run << "";
        // Administrator status is checked first. With two children open, a non-administrator still
        // gets the administrator message, not closeOthers.
        QTest::newRow("numbering not administrator") << numbering << false << 2 << false << false << true
                                                     << Action::Refuse << "只有系统管理员才能有设置修改编号方式的权限";
        // An administrator with one window open gets closeOthers.
        QTest::newRow("numbering with a window")
            << numbering << false << 1 << false << true << false << Action::Refuse << closeOthers;
        // About runs whatever the state, even with the exclusive window open.
        QTest::newRow("about always") << "关于" << true << 3 << false << false << false << Action::Run << "";
    }
    void gate()
    {
        using Action = CommandGate::Decision::Action;
        QFETCH(QString, command);
        QFETCH(bool, exclusiveOpen);
        QFETCH(int, openChildren);
        QFETCH(bool, windowOpen);
        QFETCH(bool, systemUser);
        QFETCH(bool, granted);
        QFETCH(Action, action);
        QFETCH(QString, message);

        const ShellCommand *c = ShellCommands::find(command);
        QVERIFY(c);
        FakeRights rights;
        // Only this command's function is granted. A row that passes with granted false shows the
        // decision did not rest on that right.
        if (granted)
            rights.granted = {c->function};
        // The user id contains a quote. The recorded questions compared below must carry it
        // exactly.
        const CommandGate::State state{exclusiveOpen, openChildren, windowOpen, systemUser, QStringLiteral("U'1")};
        const CommandGate::Decision d = CommandGate::decide(*c, state, rights);
        QCOMPARE(d.action, action);
        QCOMPARE(d.message, message);
        // setsExclusive is expected exactly when a purge command opens its window. Every other
        // outcome expects it false.
        QCOMPARE(d.setsExclusive, d.action == Action::Open && c->kind == ShellCommand::Kind::Purge);
        // A row whose decision never asks for rights leaves asked empty and skips this loop. Any
        // question that is asked must use the command's group, function and the state's user id.
        for (const QString &asked : std::as_const(rights.asked))
            QCOMPARE(asked, c->group + QLatin1Char('/') + c->function + QStringLiteral("/U'1"));
    }

    // The file's repair, backup and restore say that they do not apply to a server's database,
    // also to an administrator with every right and no window open.
    void fileOperationsRefusedOnAServer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<ShellCommand::Kind>("kind");
        // One row per command that works on files, each with the Kind that serverMessage is called
        // with.
        QTest::newRow("repair") << "数据修复" << ShellCommand::Kind::Repair;
        QTest::newRow("backup") << "数据备份" << ShellCommand::Kind::Backup;
        QTest::newRow("restore") << "数据恢复" << ShellCommand::Kind::Restore;
    }
    void fileOperationsRefusedOnAServer()
    {
        QFETCH(QString, command);
        QFETCH(ShellCommand::Kind, kind);
        const ShellCommand *c = ShellCommands::find(command);
        QVERIFY(c);
        FakeRights rights;
        rights.granted = {c->function};
        // An administrator, nothing open, the right granted. serverInstallation is set apart from
        // the five listed fields and is the only reason left to refuse.
        CommandGate::State state{false, 0, false, true, QStringLiteral("U1")};
        state.serverInstallation = true;
        const CommandGate::Decision d = CommandGate::decide(*c, state, rights);
        QCOMPARE(d.action, CommandGate::Decision::Action::Refuse);
        // The message must be exactly what serverMessage gives for this kind, and must contain the
        // server wording.
        QCOMPARE(d.message, CommandGate::serverMessage(kind));
        QVERIFY(d.message.contains(QStringLiteral("数据库服务器")));
    }

    void childListKeepsNewestFirstAndDropsStaleEntries()
    {
        ChildList list;
        auto older = std::make_unique<QObject>();
        auto newer = std::make_unique<QObject>();
        auto other = std::make_unique<QObject>();
        // Two entries named A around one named B. The one added last must be first in entries()
        // and be what find returns.
        list.add(QStringLiteral("A"), older.get(), QStringLiteral("a1"));
        list.add(QStringLiteral("B"), other.get(), QStringLiteral("b"));
        list.add(QStringLiteral("A"), newer.get(), QStringLiteral("a2"));
        QCOMPARE(list.entries().first().window.data(), newer.get());
        QCOMPARE(list.find(QStringLiteral("A")), newer.get());
        // A name never added gives a null pointer.
        QCOMPARE(list.find(QStringLiteral("C")), nullptr);

        // a destroyed newest window: its entry goes, the older one of that name is not looked at
        newer.reset();
        QCOMPARE(list.find(QStringLiteral("A")), nullptr);
        // Three entries before the lookup, two after: only the dead one was dropped.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.find(QStringLiteral("A")), older.get());

        // visibility
        QVERIFY(list.setVisible(older.get(), false));
        QVERIFY(list.anyVisible());
        QVERIFY(list.setVisible(other.get(), false));
        QVERIFY(!list.anyVisible());
        // After reset, newer.get() is null, so no entry matches and setVisible reports false.
        QVERIFY(!list.setVisible(newer.get(), true));

        // purge and remove
        other.reset();
        // The first pass finds other's dead entry and reports a removal. The second finds nothing
        // and reports false.
        QVERIFY(list.purgeStale());
        QVERIFY(!list.purgeStale());
        QCOMPARE(list.size(), 1);
        // older is the last entry. Removing it empties the list.
        QVERIFY(list.remove(older.get()));
        QVERIFY(list.isEmpty());
    }
};

// Runs the tests without a GUI application object; only QObject is needed here.
QTEST_GUILESS_MAIN(TestShellRules)
#include "tst_shellrules.moc"
