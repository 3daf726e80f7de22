// The journal window offscreen: it opens on an empty list, a category is picked, an entry is
// added through the entry editor and audited, and the grid and its footers follow.
#include "framework/grid/selectiondialogs.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbtreeview.h"
#include "money/moneyfielddesigner.h"
#include "money/moneyfieldtable.h"
#include "money/ui/teditintooutmoneyform.h"
#include "money/ui/tmoneyintooutform.h"
#include "money/ui/tselectshowintooutmoneyaccountform.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

// Every picker dialog declines; chooseItem stands for the sort dialog in these tests, counted and
// answered with sortChoice.
struct NoDialogs final : SelectionDialogs
{
    int sortDialogs = 0;
    int sortChoice = 0; // the item the sort dialog gives (1-based); 0 cancels
    std::optional<QString> selectValue(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QDate> pickDate(QDate) override { return std::nullopt; }
    int chooseItem(const QString &, const QStringList &, int) override
    {
        ++sortDialogs;
        return sortChoice;
    }
    std::optional<QString> editLookupValues(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// The current user may add and audit in the journal window.
void grantJournalRights(TestDatabase &t)
{
    // Clears G001's rights, then grants add and audit on the one program found by its group and
    // program name; keepsTheBooksOfACategory checks that exactly one row results.
    t->exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'"));
    t->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(COMPOSE_ID,PROGRAM_ID,USE_ID,ADD_RIGHT,VERIFY_RIGHT) "
                           "SELECT p.COMPOSE_ID,p.PROGRAM_ID,'G001','是','是' FROM SYS_PROGRAM_TABLE p "
                           "JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
                           "WHERE c.COMPOSE_NAME = '单位收支管理' AND p.PROGRAM_NAME = '单位收支数据录入编辑'"));
}

// Entries all go to category 001 with MONEY_ID equal to the record id and no expense, so income
// alone is the net.
void addEntry(TestDatabase &t, const QString &id, const QString &date, double income, const QString &status)
{
    t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                           "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) VALUES (?, ?, '001', ?, ?, 0, ?)"),
            {id, id, date, income, status});
}

// Walks the query row by row and leaves its cursor on the last row; an empty query gives an empty
// list.
QStringList listedIds(TZBQuery &query)
{
    QStringList ids;
    for (int row = 0; row < query.recordCount(); ++row) {
        query.moveTo(row);
        ids << query.value(QStringLiteral("MONEY_RECORD_ID")).toString();
    }
    return ids;
}

// A designer that renames the income column, as a user would in its slot dialog.
struct RenamingDesigner final : MoneyFieldDesigner::Window
{
    // Must be set before the designer runs, since showDesigner writes through it.
    Database *db = nullptr;
    void showDesigner(MoneyFieldDesigner &designer) override
    {
        (void)designer.openSlot(5);
        db->exec(QStringLiteral("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_DISPLAY_NAME = '收入金额' "
                                "WHERE FIELD_NAME = 'MONEY_INTO_NUMBER'"));
    }
};

QTreeWidgetItem *nodeOf(TZBTreeView &tree, const QString &code)
{
    // Visits every item of the tree and returns the first whose node code matches, or nullptr if
    // none does.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (TZBTreeView::NodeCode(*it) == code)
            return *it;
    }
    return nullptr;
}

} // namespace

class TestJournalWindow : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheBooksOfACategory();
    void plainUserMayNeitherAuditNorDesign();
    void ledgerDetailListsAuditedEntriesReadOnly();
    // The _data slot feeds its rows to the slot of the same name.
    void sortDialogOnlyWithTwoChoices_data();
    void sortDialogOnlyWithTwoChoices();
    void deletesOnlyUnauditedEntries();
    void designerChangeRebuildsColumns();
};

void TestJournalWindow::keepsTheBooksOfACategory()
{
    TestDatabase t;
    // Two top-level categories under the root G001.
    for (const auto &[code, parent, name] : {std::tuple{"001", "G001", "收入"}, std::tuple{"002", "G001", "支出"}})
        t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                               "VALUES(?,?,?)"),
                {QString::fromUtf8(code), QString::fromUtf8(parent), QString::fromUtf8(name)});
    // An entry of the other category, already in the books, stays out of the first one's list.
    t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                           "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
                           "VALUES ('r0', '200703000099', '002', '2007-03-01', 0, 30, '未审核')"));
    // The user may add and audit in this window.
    grantJournalRights(t);
    // The grant's join must match exactly one program.
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'")).toInt(), 1);
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2007-03-15");
    state.IsSystemUser = true;
    // The clock is fixed to the same day as TodayText.
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    // finds counts how often the find dialog opened; while confirmFind is false, every opening
    // acts as a closed dialog.
    int finds = 0;
    bool confirmFind = false;
    QStringList proposed;

    TMoneyIntoOutForm::Setup setup;
    setup.autoNumber = true;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [&](auto &) {
        ++finds;
        return confirmFind;
    };
    // Records the status offered to the audit dialog and always answers audited.
    setup.chooseStatus = [&](const QString &current) {
        proposed << current;
        return std::optional(QStringLiteral("已审核"));
    };
    // The editor gets 100 typed into income and saved with F8, the toolbar's save key.
    setup.runEditor = [&](TEditIntoOutMoneyForm &editor) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QLineEdit *income = editor.control(QStringLiteral("MONEY_INTO_NUMBER"));
        QVERIFY(income);
        income->setFocus();
        QTest::keyClicks(income, QStringLiteral("100"));
        QTest::keyClick(income, Qt::Key_F8);
        QCOMPARE(messages.texts(), QStringList{});
        editor.close();
    };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The find dialog opens at once; closed, it leaves an empty list.
    QCOMPARE(form.windowTitle(), QStringLiteral("单位收支资料管理窗口"));
    QStringList captions;
    for (QAction *action : form.ToolBar->actions()) {
        if (action->isVisible())
            captions << action->text();
    }
    // Exact captions, including the trailing space of 前一条 and the space inside 设 置.
    QCOMPARE(captions, (QStringList{"增加F5", "编辑F6", "删除F7", "保存F8", "取消F9", "查找F10", "头一条", "前一条 ",
                                    "下一条", "末一条", "移动", "审核", "打印F11", "设 置", "关闭F12"}));
    // The find dialog ran once while the window opened.
    QCOMPARE(finds, 1);
    QCOMPARE(form.SearchLabel->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(form.Query->recordCount(), 0);
    // Printing stays off while nothing is listed, but adding is allowed.
    QVERIFY(!form.PrintButton->isEnabled());
    QVERIFY(form.AddButton->isEnabled());

    // A confirmed search without conditions lists everything; picking 收入 narrows it.
    confirmFind = true;
    // Only r0 is listed: income 0, expense 30, net −3000 cents.
    form.FindButton->trigger();
    QCOMPARE(form.Query->recordCount(), 1);
    QCOMPARE(form.totals().net(), -3000);
    QTreeWidgetItem *income = nodeOf(*form.Tree, QStringLiteral("001"));
    QVERIFY(income);
    // Picking 001 selects its subtree, where r0 of 002 is absent.
    form.Tree->setCurrentItem(income);
    QCOMPARE(form.SelectedCode(), QStringLiteral("001"));
    QCOMPARE(form.Query->recordCount(), 0);

    // Added through the editor, the entry lands in the picked category, unaudited.
    form.AddButton->trigger();
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(form.Query->recordCount(), 1);
    QCOMPARE(form.Query->value(QStringLiteral("MONEY_TYPE_ID")).toString(), QStringLiteral("001"));
    QCOMPARE(form.Query->value(QStringLiteral("STATUS")).toString(), QStringLiteral("未审核"));
    QCOMPARE(form.Query->value(QStringLiteral("MONEY_SUM_NUMBER")).toDouble(), 100.0);
    // Income 100 becomes 10000 cents; the footer text may carry thousands separators, removed
    // before parsing.
    QCOMPARE(form.totals().income, 10000);
    QCOMPARE(form.Grid->footerText(QStringLiteral("MONEY_SUM_NUMBER")).remove(QLatin1Char(',')).toDouble(), 100.0);

    // Audited from the window: the status dialog is asked, the row shows 已审核, the ledger agrees.
    QVERIFY(form.ConfirmButton->isEnabled());
    // The status dialog was offered the current status once, and the auditor name is the current
    // user.
    form.ConfirmButton->trigger();
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(proposed, QStringList{QStringLiteral("未审核")});
    QCOMPARE(form.Query->value(QStringLiteral("STATUS")).toString(), QStringLiteral("已审核"));
    QCOMPARE(form.Query->value(QStringLiteral("VERIFY_NAME")).toString(), QStringLiteral("张三"));
    // An empty list from ledgerViolations means the database passes its checks after the audit.
    QCOMPARE(ledgerViolations(t.db()), QStringList{});

    // The root again lists both entries; the footers cover both, net to the cent.
    form.Tree->setCurrentItem(form.Tree->rootNode());
    QCOMPARE(form.Query->recordCount(), 2);
    QCOMPARE(form.totals().net(), 7000);
    QCOMPARE(form.Grid->footerText(QStringLiteral("MONEY_SUM_NUMBER")).remove(QLatin1Char(',')).toDouble(), 70.0);
    QCOMPARE(form.Grid->footerText(QStringLiteral("STATUS")), QStringLiteral("合计"));

    // Moving: the audited entry stays; the other refuses the root, then moves with its number.
    const auto goTo = [&](const char *field, const QString &value) {
        for (int row = 0; row < form.Query->recordCount(); ++row) {
            form.Query->moveTo(row);
            if (form.Query->value(QString::fromLatin1(field)).toString() == value)
                return true;
        }
        return false;
    };
    QVERIFY(goTo("MONEY_RECORD_ID", QStringLiteral("r0")));
    // The category picker answers G001 on the first move and 001 on the second.
    pickers.moneyTypes = {PickedNode{QStringLiteral("G001"), QStringLiteral("账款类别")},
                          PickedNode{QStringLiteral("001"), QStringLiteral("收入")}};
    form.MoveButton->trigger();
    // Moving to the root is refused with a message and the entry stays.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("必须选择账款类别")});
    QVERIFY(goTo("MONEY_RECORD_ID", QStringLiteral("r0")));
    form.MoveButton->trigger();
    // After the second move r0 is in 001 and keeps its original MONEY_ID.
    QCOMPARE(t.scalar(QStringLiteral("SELECT MONEY_TYPE_ID||' '||MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE "
                                     "WHERE MONEY_RECORD_ID = 'r0'"))
                 .toString(),
             QStringLiteral("001 200703000099"));
    // goTo runs again so the check does not rely on where the move left the cursor; the row shows
    // the new category's name.
    QVERIFY(goTo("MONEY_RECORD_ID", QStringLiteral("r0")));
    QCOMPARE(form.Query->value(QStringLiteral("MONEY_TYPE_NAME")).toString(), QStringLiteral("收入"));
    // The audited entry is refused with its own message.
    QVERIFY(goTo("STATUS", QStringLiteral("已审核")));
    form.MoveButton->trigger();
    QCOMPARE(messages.texts().last(), QStringLiteral("状态是\"已审核\"的记录不能移动"));
}

void TestJournalWindow::plainUserMayNeitherAuditNorDesign()
{
    TestDatabase t;
    RecordingMessages messages;
    AppState state;
    // A user with an id, not a system user, and no rights granted by this test.
    state.CurrentUserId = QStringLiteral("A01");
    state.CurrentUserName = QStringLiteral("李四");
    FormContext context{t.db(), state, messages};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    TMoneyIntoOutForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [](auto &) { return true; };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Without rights, audit, add and move are disabled and settings hidden.
    QVERIFY(!form.ConfirmButton->isEnabled());
    QVERIFY(!form.AddButton->isEnabled());
    QVERIFY(!form.MoveButton->isEnabled());
    QVERIFY(!form.SettingsButton->isVisible());
    // Calling the slot directly is still refused, with a message.
    form.SettingsClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
    // The default field definitions were written for the window's first opening.
    QVERIFY(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_MONEY_FIELD_TABLE")).toInt() > 0);
    // The columns are built from those defaults, status first.
    QCOMPARE(form.columns().columns.first().FieldName, QStringLiteral("STATUS"));
}

void TestJournalWindow::ledgerDetailListsAuditedEntriesReadOnly()
{
    TestDatabase t;
    // Definitions are written first so the window's columns exist before it opens.
    MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    for (const auto &[code, parent] : {std::pair{"001", "G001"}, std::pair{"001001", "001"}, std::pair{"002", "G001"}})
        t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                               "VALUES(?,?,?)"),
                {QString::fromUtf8(code), QString::fromUtf8(parent), QStringLiteral("类") + QString::fromUtf8(code)});
    // a (001001, audited, income 100.1) and b (001, audited, expense 30.05) belong to the ledger;
    // c is unaudited and d is in 002.
    for (const auto &[id, type, status, into, out] :
         {std::tuple{"a", "001001", "已审核", 100.1, 0.0}, std::tuple{"b", "001", "已审核", 0.0, 30.05},
          std::tuple{"c", "001", "未审核", 7.0, 0.0}, std::tuple{"d", "002", "已审核", 9.0, 0.0}})
        t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                               "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,'2007-03-15',?,?,?)"),
                {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(type), into, out,
                 QString::fromUtf8(status)});
    RecordingMessages messages;
    AppState state;
    FormContext context{t.db(), state, messages};
    NoDialogs dialogs;
    QWidget owner;
    TSelectShowIntoOutMoneyAccountForm window(context, &owner, &dialogs);

    // The root is refused with a message and opens nothing.
    QVERIFY(!window.OpenOnLedgerRow(QStringLiteral("G001"), {}, QStringLiteral("2007-03-01"),
                                    QStringLiteral("2007-03-31")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("错误的账款类别")});
    QVERIFY(window.OpenOnLedgerRow(QStringLiteral("001"), QStringLiteral("类001"), QStringLiteral("2007-03-01"),
                                   QStringLiteral("2007-03-31")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("单位收支明细记录窗口"));
    QCOMPARE(window.TitleLabel->text(), QStringLiteral("类001  2007-03-01<--->2007-03-31"));
    // The sort dialog is shown once if the defaults give two or more sort columns, otherwise
    // never.
    QCOMPARE(dialogs.sortDialogs, window.columns().sortColumns.size() >= 2 ? 1 : 0);
    QCOMPARE(window.Query->recordCount(), 2);
    // a and b only: income 100.10, net 100.10 − 30.05 = 70.05, with two decimals.
    QCOMPARE(window.Grid->footerText(QStringLiteral("MONEY_SUM_NUMBER")), QStringLiteral("70.05"));
    QCOMPARE(window.Grid->footerText(QStringLiteral("MONEY_INTO_NUMBER")), QStringLiteral("100.10"));
    QCOMPARE(window.Grid->footerText(QStringLiteral("STATUS")), QStringLiteral("合计"));

    // Only printing (off until the report templates come) and closing; F5 to F9 change nothing.
    QVERIFY(window.CloseButton->isVisible());
    QVERIFY(window.PrintButton->isVisible() && !window.PrintButton->isEnabled());
    // All editing and finding buttons are hidden, and their keys on the grid start no edit and
    // write nothing: two rows listed and four still in the table.
    for (QPushButton *gone : {window.AddButton, window.EditButton, window.DeleteButton, window.SaveButton,
                              window.CancelButton, window.FindButton, window.OKButton})
        QVERIFY(!gone->isVisible());
    for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
        QTest::keyClick(window.Grid, static_cast<Qt::Key>(key));
    QVERIFY(!window.Query->isEditing());
    QCOMPARE(window.Query->recordCount(), 2);
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE")).toInt(), 4);
}

void TestJournalWindow::sortDialogOnlyWithTwoChoices_data()
{
    // sortable fields get FIELD_ORDER_TYPE '是'; choice is the sort dialog's 1-based answer, 0
    // cancelling; dialogs is how often it must open at first.
    QTest::addColumn<QStringList>("sortable");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QStringList>("listed");
    const QStringList byDate{"r1", "r2", "r3"};
    // One sortable field: no dialog, whatever the answer, and the date order r1, r2, r3.
    QTest::newRow("one choice: by date, no dialog") << QStringList{"MONEY_INTO_NUMBER"} << 2 << 0 << byDate;
    // Choice 2 is income, ascending: r2 10, r3 20, r1 30.
    QTest::newRow("two choices, income chosen")
        << QStringList{"MONEY_DATE", "MONEY_INTO_NUMBER"} << 2 << 1 << QStringList{"r2", "r3", "r1"};
    // Cancelling keeps the date order.
    QTest::newRow("two choices, cancelled") << QStringList{"MONEY_DATE", "MONEY_INTO_NUMBER"} << 0 << 1 << byDate;
}

void TestJournalWindow::sortDialogOnlyWithTwoChoices()
{
    QFETCH(QStringList, sortable);
    QFETCH(int, choice);
    QFETCH(int, dialogs);
    QFETCH(QStringList, listed);
    TestDatabase t;
    MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    // All sort flags are cleared first, so only the listed fields become sort choices.
    t->exec(QStringLiteral("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_ORDER_TYPE = '否'"));
    for (const QString &field : sortable)
        t->exec(QStringLiteral("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = ?"),
                {field});
    // Inserted out of date order so that the date order shows in the result.
    addEntry(t, QStringLiteral("r3"), QStringLiteral("2007-03-03"), 20, QStringLiteral("未审核"));
    addEntry(t, QStringLiteral("r1"), QStringLiteral("2007-03-01"), 30, QStringLiteral("未审核"));
    addEntry(t, QStringLiteral("r2"), QStringLiteral("2007-03-02"), 10, QStringLiteral("未审核"));
    RecordingMessages messages;
    AppState state;
    FormContext context{t.db(), state, messages};
    ScriptedPickers pickers;
    NoDialogs sortDialog;
    sortDialog.sortChoice = choice;
    TMoneyIntoOutForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &sortDialog;
    setup.runFind = [](auto &) { return true; };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The opening search asks the dialog only when there are two choices.
    QCOMPARE(sortDialog.sortDialogs, dialogs);
    QCOMPARE(listedIds(*form.Query), listed);
    // Another search forgets the order and offers the dialog again.
    form.FindButton->trigger();
    QCOMPARE(sortDialog.sortDialogs, 2 * dialogs);
    QCOMPARE(listedIds(*form.Query), listed);
}

void TestJournalWindow::deletesOnlyUnauditedEntries()
{
    TestDatabase t;
    grantJournalRights(t);
    addEntry(t, QStringLiteral("open"), QStringLiteral("2007-03-01"), 30, QStringLiteral("未审核"));
    addEntry(t, QStringLiteral("done"), QStringLiteral("2007-03-02"), 12.5, QStringLiteral("已审核"));
    RecordingMessages messages;
    AppState state;
    FormContext context{t.db(), state, messages};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    TMoneyIntoOutForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [](auto &) { return true; };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 30 + 12.5 = 42.50 in income.
    QCOMPARE(form.Grid->footerText(QStringLiteral("MONEY_INTO_NUMBER")), QStringLiteral("42.50"));

    // The audited entry is refused and stays.
    form.Query->moveTo(1);
    QCOMPARE(form.Query->value(QStringLiteral("MONEY_RECORD_ID")).toString(), QStringLiteral("done"));
    // A yes is queued, but the refusal comes before any question: none is asked and exactly one
    // message is shown.
    messages.answer({true});
    form.DeleteButton->trigger();
    QCOMPARE(messages.texts(RecordingMessages::Kind::Question), QStringList{});
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().first().contains(QStringLiteral("已审核")));
    QVERIFY(messages.texts().first().contains(QStringLiteral("不能删除")));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE")).toInt(), 2);

    // The unaudited one goes once confirmed, and the footers follow.
    messages.clear();
    form.Query->moveTo(0);
    form.DeleteButton->trigger();
    QCOMPARE(messages.texts(RecordingMessages::Kind::Question).size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("done"));
    // Only done remains: 1250 cents in income, shown as 12.50.
    QCOMPARE(listedIds(*form.Query), QStringList{"done"});
    QCOMPARE(form.totals().income, 1250);
    QCOMPARE(form.Grid->footerText(QStringLiteral("MONEY_INTO_NUMBER")), QStringLiteral("12.50"));
}

void TestJournalWindow::designerChangeRebuildsColumns()
{
    TestDatabase t;
    addEntry(t, QStringLiteral("r1"), QStringLiteral("2007-03-01"), 30, QStringLiteral("未审核"));
    RecordingMessages messages;
    AppState state;
    // A system user, so the settings are allowed.
    state.IsSystemUser = true;
    FormContext context{t.db(), state, messages};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    RenamingDesigner designer;
    // The designer writes to the same database the window reads.
    designer.db = &t.db();
    TMoneyIntoOutForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.designer = &designer;
    setup.runFind = [](auto &) { return true; };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Caption of a field in a column list, empty if the field is absent.
    const auto captionOf = [](const TFieldsDataArray &columns, const QString &field) {
        for (const TFieldsData &column : columns) {
            if (column.FieldName == field)
                return column.DisplayName;
        }
        return QString();
    };
    const QString income = QStringLiteral("MONEY_INTO_NUMBER");
    // The default caption before the designer runs.
    QCOMPARE(captionOf(form.columns().columns, income), QStringLiteral("资金收入"));

    // Once the designer returns, the window's columns and the grid's both carry the new caption,
    // the data is listed again and the busy panel is gone.
    form.SettingsButton->trigger();
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(captionOf(form.columns().columns, income), QStringLiteral("收入金额"));
    QCOMPARE(captionOf(form.Grid->FieldsData(), income), QStringLiteral("收入金额"));
    QCOMPARE(form.Query->recordCount(), 1);
    QVERIFY(form.Grid->isVisible());
    QVERIFY(!form.BusyPanel->isVisible());
}

// QTEST_MAIN provides the QApplication the shown windows need.
QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
