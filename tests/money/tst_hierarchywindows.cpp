/*
 * Qt Test cases that drive the money category window and the department window through their
 * button handlers, checking the tree nodes, the stored rows and the messages each step produces.
 * Each case builds its own test database, message recorder and application state, hands them to
 * the form through a FormContext, and gives the form a plain QWidget owner. Confirmations are
 * answered by queuing replies with answer() before the click that asks. A refused save shows up as
 * a SilentAbort exception, with the query left in edit. Other workstations are imitated by writing
 * through a second connection or from a hook that runs while a message is shown.
 */
#include "framework/forms/formcontext.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbtreeview.h"
#include "money/ui/tdeptform.h"
#include "money/ui/tmoneyintoouttypeform.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// Returns the first-column text of each direct child of the node, in tree order, so that a test
// can compare what a level shows in one call.
QStringList captions(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace

// QTest runs each private slot as its own case, and each case sets up its database and form from
// scratch.
class TestHierarchyWindows : public QObject
{
    Q_OBJECT
private slots:
    // Adds a category under a category, renames it and deletes it, as a user does from the root.
    void categoryUnderCategory();
    // A typed order that clashes with a sibling's, or is no number, is refused; the record stays
    // in edit and nothing is stored.
    void clashingOrderRefused();
    // A child added elsewhere while the user is asked to confirm still keeps the row.
    void childAddedWhileAskingKeepsTheRow();
    // Another workstation deletes rows this window still shows: deleting a parent whose loaded
    // child is gone removes the node, and a child of a parent that is gone is refused at saving.
    void rowsDeletedElsewhere();
    // Enters the organisation's data on the root (its row made at the first save), then adds a
    // department under a department, renames it and deletes it.
    void departmentUnderDepartment();
};

void TestHierarchyWindows::categoryUnderCategory()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2026-12-13");
    QWidget owner;
    auto *form = new TMoneyIntoOutTypeForm(FormContext{db.db(), state, messages}, &owner);
    form->show();
    TZBTreeView *tree = form->Tree;
    QTreeWidgetItem *root = tree->rootNode();
    // With no rows stored, the root node still shows the fixed caption of the category tree.
    QCOMPARE(root->text(0), QStringLiteral("账款类别"));

    form->AddClick();
    // The tree panel is disabled while a record is being added and enabled again once the save
    // finishes, so the selection cannot move away from an unsaved record.
    QVERIFY(!form->TreePanel->isEnabled());
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("收入"));
    form->SaveClick();
    QVERIFY(form->TreePanel->isEnabled());
    QCOMPARE(captions(root).size(), 1);
    QTreeWidgetItem *income = root->child(0);
    // The first child of the root gets the three-digit code 001.
    QCOMPARE(TZBTreeView::NodeCode(income), QStringLiteral("001"));

    tree->setCurrentItem(income);
    // Selecting a node loads that node's record into the query.
    QCOMPARE(form->Query->text(QStringLiteral("MONEY_TYPE_NAME")), QStringLiteral("收入"));
    form->AddClick();
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("工资"));
    form->SaveClick();
    // A child's code is its parent's code followed by three digits. Here PRIOR_ID is 001, ORDER_ID
    // is 1 as the first child, and CREATE_NAME comes from state.CurrentUserName.
    QCOMPARE(db.scalar(QStringLiteral("SELECT PRIOR_ID||'/'||ORDER_ID||'/'||CREATE_NAME FROM "
                                      "ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '001001'"))
                 .toString(),
             QStringLiteral("001/1/张三"));
    QCOMPARE(income->childCount(), 1);
    QTreeWidgetItem *wages = income->child(0);

    tree->setCurrentItem(wages);
    form->EditClick();
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("奖金"));
    form->SaveClick();
    QCOMPARE(wages->text(0), QStringLiteral("奖金"));
    // Renaming updates both the visible caption and the name stored on the node.
    QCOMPARE(TZBTreeView::NodeName(wages), QStringLiteral("奖金"));
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE"), QStringLiteral("MONEY_TYPE_NAME = '奖金'")), 1);

    // The parent with its child is kept; the child goes after the confirmation.
    tree->setCurrentItem(income);
    form->DeleteClick();
    // A node that still has a child is refused with a single message, before any confirmation is
    // asked.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先删除该账款类别的下级账款类别")});
    messages.clear();
    tree->setCurrentItem(wages);
    // The reply is queued before the click, because the confirmation is asked inside DeleteClick.
    messages.answer({true});
    form->DeleteClick();
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE")), 1);
    QCOMPARE(income->childCount(), 0);
    // After the child is deleted, the selection moves back to its parent.
    QCOMPARE(tree->currentItem(), income);
    delete form;
}

void TestHierarchyWindows::clashingOrderRefused()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    // Two siblings with orders 1 and 2 are stored under PRIOR_ID G001. The form then shows them as
    // children of the root.
    for (int order : {1, 2})
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, ORDER_ID, "
                                "MONEY_TYPE_NAME) VALUES (?, 'G001', ?, ?)"),
                 {QStringLiteral("00%1").arg(order), order, QStringLiteral("类别%1").arg(order)});
    QWidget owner;
    auto *form = new TMoneyIntoOutTypeForm(FormContext{db.db(), state, messages}, &owner);
    form->show();
    const struct
    {
        QString typed;
        QString message;
    } cases[] = {{QStringLiteral("1"), QStringLiteral("序号重复")},
                 {QStringLiteral("0.6"), QStringLiteral("序号重复")},
                 {QStringLiteral("abc"), QStringLiteral("纪录编号是错误的数据")}};
    for (const auto &c : cases) {
        // child(1) is the sibling stored with order 2 and code 002.
        form->Tree->setCurrentItem(form->Tree->rootNode()->child(1));
        form->EditClick();
        form->Query->setValue(QStringLiteral("ORDER_ID"), c.typed);
        // The messages are cleared after EditClick, so that only what the save reports is
        // compared.
        messages.clear();
        // "0.6" is refused with the same clash message as "1". A fractional entry is therefore
        // compared with the siblings' orders rather than rejected as not a number, while "abc"
        // gets the not-a-number message.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, form->SaveClick());
        QCOMPARE(messages.texts(), QStringList{c.message});
        QVERIFY(form->Query->isEditing());
        // Cancelling returns the form to browsing, so the next case starts from the same state.
        form->CancelClick();
    }
    // Order 2 is still stored after all three refused saves.
    QCOMPARE(db.scalar(QStringLiteral("SELECT ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '002'"))
                 .toInt(),
             2);
    delete form;
}

void TestHierarchyWindows::childAddedWhileAskingKeepsTheRow()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    const QString insert =
        QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, ORDER_ID, "
                       "MONEY_TYPE_NAME) VALUES (?, ?, 1, ?)");
    db->exec(insert, {QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("收入")});
    QWidget owner;
    auto *form = new TMoneyIntoOutTypeForm(FormContext{db.db(), state, messages}, &owner);
    form->show();
    form->Tree->setCurrentItem(form->Tree->rootNode()->child(0));
    messages.answer({true});
    // The hook runs while a message is shown. On the first message, the delete confirmation, it
    // inserts a child of 001, so the child appears after the user was asked but before the row is
    // deleted.
    messages.whileShown = [&] {
        if (messages.shown.size() == 1)
            db->exec(insert, {QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("工资")});
    };
    form->DeleteClick();
    // After the confirmation the form checks again for children, finds the new one and refuses the
    // delete.
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("请确认是否删除"), QStringLiteral("请先删除该账款类别的下级账款类别")}));
    // Both the parent and the new child are still stored, and the tree still shows the parent.
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE")), 2);
    QCOMPARE(form->Tree->rootNode()->childCount(), 1);
    delete form;
}

void TestHierarchyWindows::rowsDeletedElsewhere()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2026-12-13");
    const QString insert =
        QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, ORDER_ID, "
                       "MONEY_TYPE_NAME) VALUES (?, ?, ?, ?)");
    db->exec(insert, {QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("收入")});
    db->exec(insert, {QStringLiteral("001001"), QStringLiteral("001"), 1, QStringLiteral("工资")});
    db->exec(insert, {QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("支出")});
    // A second connection named "other" writes as another workstation would, outside the form's
    // view.
    std::unique_ptr<Database> other = db.connect(QStringLiteral("other"));
    QWidget owner;
    auto *form = new TMoneyIntoOutTypeForm(FormContext{db.db(), state, messages}, &owner);
    form->show();
    QTreeWidgetItem *root = form->Tree->rootNode();
    QTreeWidgetItem *income = root->child(0);
    // Expanding the node loads its child into the tree, so the form still shows a child that is
    // later deleted elsewhere.
    income->setExpanded(true);
    QCOMPARE(income->childCount(), 1);

    other->exec(QStringLiteral("DELETE FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '001001'"));
    form->Tree->setCurrentItem(income);
    messages.answer({true});
    // Only the confirmation is shown. The check for children follows the stored rows, not the
    // child node still loaded in the tree, so the delete goes ahead.
    form->DeleteClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请确认是否删除")});
    QCOMPARE(captions(root), QStringList{QStringLiteral("支出")});

    form->Tree->setCurrentItem(root->child(0));
    // A new record is started under 002, and then 002 is deleted through the other connection
    // before the save.
    form->AddClick();
    other->exec(QStringLiteral("DELETE FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '002'"));
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("办公"));
    messages.clear();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, form->SaveClick());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("上级账款类别已被删除，不能增加")});
    QVERIFY(form->Query->isEditing());
    // A count of 0 shows that 001 was deleted, that 002 went through the other connection, and
    // that the refused add stored nothing.
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE")), 0);
    form->CancelClick();
    delete form;
}

void TestHierarchyWindows::departmentUnderDepartment()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2026-12-13");
    // With the company table empty, the root has no row until the first save creates one.
    db->exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    QWidget owner;
    auto *form = new TDeptForm(FormContext{db.db(), state, messages}, &owner);
    // The spy counts organisationRenamed emissions, which should come only from saving the root's
    // data.
    QSignalSpy renamed(form, &TDeptForm::organisationRenamed);
    form->show();
    QTreeWidgetItem *root = form->Tree->rootNode();
    QCOMPARE(root->text(0), QStringLiteral("公司名称"));
    // While the root is selected, the company panel is the page shown.
    QCOMPARE(form->Panels->currentWidget(), form->CompanyPanel);

    form->EditClick();
    form->Query->setValue(QStringLiteral("COMPANY_ADDRESS"), QStringLiteral("北京"));
    // The company name is typed into its own edit, not set through the query.
    form->CompanyNameEdit->setText(QStringLiteral("东方公司"));
    form->SaveClick();
    QCOMPARE(db.scalar(QStringLiteral("SELECT PRIOR_ID||'/'||COMPANY_NAME||'/'||COMPANY_ADDRESS FROM "
                                      "SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"))
                 .toString(),
             QStringLiteral("G002/东方公司/北京"));
    // Saving the root updates the organisation name in the application state, the root caption and
    // the rename signal.
    QCOMPARE(state.OrgName, QStringLiteral("东方公司"));
    QCOMPARE(root->text(0), QStringLiteral("东方公司"));
    QCOMPARE(renamed.size(), 1);

    form->AddClick();
    // Adding a child switches to the department page.
    QCOMPARE(form->Panels->currentWidget(), form->DeptPanel);
    form->Query->setValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("财务部"));
    form->SaveClick();
    QCOMPARE(root->childCount(), 1);
    // The root stays selected after adding under it: its own data show again, not the new child's page.
    QCOMPARE(form->Panels->currentWidget(), form->CompanyPanel);
    QCOMPARE(form->CompanyNameEdit->text(), QStringLiteral("东方公司"));
    QTreeWidgetItem *finance = root->child(0);
    QCOMPARE(TZBTreeView::NodeCode(finance), QStringLiteral("001"));
    form->Tree->setCurrentItem(finance);
    QCOMPARE(form->Panels->currentWidget(), form->DeptPanel);
    form->AddClick();
    form->Query->setValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("出纳组"));
    form->SaveClick();
    QCOMPARE(finance->childCount(), 1);
    QTreeWidgetItem *cashier = finance->child(0);
    // A department under 001 gets the code 001001, the same rule as for categories.
    QCOMPARE(TZBTreeView::NodeCode(cashier), QStringLiteral("001001"));

    form->Tree->setCurrentItem(cashier);
    form->EditClick();
    form->Query->setValue(QStringLiteral("COMPANY_NAME"), QStringLiteral("会计组"));
    form->SaveClick();
    QCOMPARE(cashier->text(0), QStringLiteral("会计组"));
    // Renaming a department leaves the rename signal count at 1.
    QCOMPARE(renamed.size(), 1);

    form->Tree->setCurrentItem(root);
    form->DeleteClick();
    // The root is refused at once, with no confirmation asked.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("根节点不能删除")});
    form->Tree->setCurrentItem(cashier);
    messages.answer({true});
    form->DeleteClick();
    // The company row and the finance department remain after the child is deleted.
    QCOMPARE(db.count(QStringLiteral("SYS_COMPANY_TABLE")), 2);
    QCOMPARE(finance->childCount(), 0);
    delete form;
}

QTEST_MAIN(TestHierarchyWindows)
#include "tst_hierarchywindows.moc"
