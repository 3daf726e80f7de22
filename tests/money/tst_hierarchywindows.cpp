#include "framework/forms/formcontext.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbtreeview.h"
#include "money/ui/tmoneyintoouttypeform.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

QStringList captions(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace

class TestHierarchyWindows : public QObject
{
    Q_OBJECT
private slots:
    // Adds a category under a category, renames it and deletes it, as a user does from the root.
    void categoryUnderCategory();
    // A typed order that clashes with a sibling's, or is no number, is refused; the record stays
    // in edit and nothing is stored.
    void clashingOrderRefused();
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
    QCOMPARE(root->text(0), QStringLiteral("账款类别"));

    form->AddClick();
    QVERIFY(!form->TreePanel->isEnabled());
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("收入"));
    form->SaveClick();
    QVERIFY(form->TreePanel->isEnabled());
    QCOMPARE(captions(root).size(), 1);
    QTreeWidgetItem *income = root->child(0);
    QCOMPARE(TZBTreeView::NodeCode(income), QStringLiteral("001"));

    tree->setCurrentItem(income);
    QCOMPARE(form->Query->text(QStringLiteral("MONEY_TYPE_NAME")), QStringLiteral("收入"));
    form->AddClick();
    form->Query->setValue(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("工资"));
    form->SaveClick();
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
    QCOMPARE(TZBTreeView::NodeName(wages), QStringLiteral("奖金"));
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE"), QStringLiteral("MONEY_TYPE_NAME = '奖金'")), 1);

    // The parent with its child is kept; the child goes after the confirmation.
    tree->setCurrentItem(income);
    form->DeleteClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先删除该账款类别的下级账款类别")});
    messages.clear();
    tree->setCurrentItem(wages);
    messages.answer({true});
    form->DeleteClick();
    QCOMPARE(db.count(QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE")), 1);
    QCOMPARE(income->childCount(), 0);
    QCOMPARE(tree->currentItem(), income);
    delete form;
}

void TestHierarchyWindows::clashingOrderRefused()
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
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
                 {QStringLiteral("abc"), QStringLiteral("纪录编号是错误的数据")}};
    for (const auto &c : cases) {
        form->Tree->setCurrentItem(form->Tree->rootNode()->child(1));
        form->EditClick();
        form->Query->setValue(QStringLiteral("ORDER_ID"), c.typed);
        messages.clear();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, form->SaveClick());
        QCOMPARE(messages.texts(), QStringList{c.message});
        QVERIFY(form->Query->isEditing());
        form->CancelClick();
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '002'"))
                 .toInt(),
             2);
    delete form;
}

QTEST_MAIN(TestHierarchyWindows)
#include "tst_hierarchywindows.moc"
