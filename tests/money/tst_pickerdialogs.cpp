/*
 * Tests the category, root-category, department and employee picker dialogs against a database
 * seeded in init. init runs before each test and fills the category and department tables with the
 * same three codes and orders, where department names add "部" to the category name, and adds two
 * employees. cleanup drops both fixtures, so each test starts from the same data. Each test calls
 * prepare, moves the current item in a tree or list, then checks what ok() refuses (with its
 * recorded message) and what picked() returns.
 */
#include "framework/system/appstate.h"
#include "framework/ui/tzbtreeview.h"
#include "money/ui/tselectdeptform.h"
#include "money/ui/tselectemployeeform.h"
#include "money/ui/tselectmoneytypeform.h"
#include "money/ui/tselectmoneytyperootform.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

// The picker dialogs, driven without being shown: what OK refuses and what it returns.
class TestPickerDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // The category tree: no node refused, the root yields "G001", a child its code and name.
    void moneyType();
    // The top-level categories in their order, with their index.
    void moneyTypeRoot();
    // The subtree below the start node; rebuilt only when the start code changes.
    void dept();
    // Employees of the selected department, with or without its sub-departments; a department
    // is enough when only a department is asked for.
    void employee();

private:
    // Held by pointer so that init and cleanup can build and drop a fresh database and message log
    // for every test function.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestPickerDialogs::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
    Database &db = m_db->db();
    // The category and department tables share the PRIOR_ID and ORDER_ID columns, so one template
    // serves both; %1 to %3 name the table, code column and name column.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, ORDER_ID, %3) VALUES (?, ?, ?, ?)");
    // Listed out of code order, so that ORDER_ID decides.
    const QList<QStringList> rows{
        {"002", "G001", "1", "支出"}, {"001", "G001", "2", "收入"}, {"001001", "001", "1", "工资"}};
    // Emptied first so that only the three rows inserted below are departments.
    db.exec(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    for (const QStringList &row : rows) {
        db.exec(insert.arg("ZB_MONEY_INTO_OUT_TYPE_TABLE", "MONEY_TYPE_ID", "MONEY_TYPE_NAME"),
                {row[0], row[1], row[2].toInt(), row[3]});
        db.exec(insert.arg("SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME"),
                {row[0], row[1], row[2].toInt(), row[3] + QStringLiteral("部")});
    }
    const QString employee =
        QStringLiteral("INSERT INTO ZB_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                       "VALUES (?, ?, ?, ?)");
    // E1 is in 001 and E2 in its sub-department 001001, so 001 with sub-departments lists two
    // people and on its own lists one.
    db.exec(employee, {QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("E1"), QStringLiteral("李四")});
    db.exec(employee, {QStringLiteral("001001"), QStringLiteral("2"), QStringLiteral("E2"), QStringLiteral("王五")});
}

void TestPickerDialogs::cleanup()
{
    // The messages go first and the database last, reversing the order in which init created them.
    m_messages.reset();
    m_db.reset();
}

void TestPickerDialogs::moneyType()
{
    TSelectMoneyTypeForm form(m_db->db(), *m_messages, nullptr);
    form.prepare();
    QTreeWidgetItem *root = form.Tree->rootNode();
    QCOMPARE(root->text(0), QStringLiteral("账款类别"));
    // 支出 (code 002, ORDER_ID 1) comes before 收入 (001, ORDER_ID 2), so children follow ORDER_ID
    // rather than code.
    QCOMPARE(root->child(0)->text(0), QStringLiteral("支出"));
    // With no current item, ok() refuses and records its message.
    form.Tree->setCurrentItem(nullptr);
    QVERIFY(!form.ok());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须选择一个账款类别节点")});
    form.Tree->setCurrentItem(root);
    QVERIFY(form.ok());
    QCOMPARE(form.picked().code, QStringLiteral("G001"));
    form.Tree->setCurrentItem(root->child(1));
    QCOMPARE(form.picked().code, QStringLiteral("001"));
    QCOMPARE(form.picked().name, QStringLiteral("收入"));
    // Kept for the next showing: the tree is not read again.
    QTreeWidgetItem *kept = form.Tree->rootNode();
    form.prepare();
    // The same root pointer shows that the second prepare left the tree unbuilt again.
    QCOMPARE(form.Tree->rootNode(), kept);
}

void TestPickerDialogs::moneyTypeRoot()
{
    TSelectMoneyTypeRootForm form(m_db->db(), *m_messages, nullptr);
    form.prepare();
    // Only the two children of G001 are listed; 001001 sits one level lower.
    QCOMPARE(form.List->count(), 2);
    QVERIFY(!form.ok());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须选择一个收支类别节点")});
    // Row 1 is 收入 because ORDER_ID 2 places it second.
    form.List->setCurrentRow(1);
    QVERIFY(form.ok());
    const PickedRootCategory picked = form.picked();
    QCOMPARE(picked.index, 1);
    QCOMPARE(picked.code, QStringLiteral("001"));
    QCOMPARE(picked.name, QStringLiteral("收入"));
}

void TestPickerDialogs::dept()
{
    TSelectDeptForm form(m_db->db(), *m_messages, nullptr);
    form.prepare(QStringLiteral("001"), QStringLiteral("收入部"));
    QTreeWidgetItem *root = form.Tree->rootNode();
    QCOMPARE(root->text(0), QStringLiteral("收入部"));
    // Only 001001 lies below 001.
    QCOMPARE(root->childCount(), 1);
    form.Tree->setCurrentItem(nullptr);
    QVERIFY(!form.ok());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须选择一个业务单位节点")});
    form.Tree->setCurrentItem(root->child(0));
    QVERIFY(form.ok());
    QCOMPARE(form.picked().code, QStringLiteral("001001"));
    QCOMPARE(form.picked().name, QStringLiteral("工资部"));
    form.prepare(QStringLiteral("001"), QStringLiteral("收入部"));
    // Preparing with the same start code keeps the existing tree.
    QCOMPARE(form.Tree->rootNode(), root);
    // The organisation code with an empty name gives the 公司名称 caption and both top-level
    // departments as children.
    form.prepare(QStringLiteral("G001"), QString());
    QCOMPARE(form.Tree->rootNode()->text(0), QStringLiteral("公司名称"));
    QCOMPARE(form.Tree->rootNode()->childCount(), 2);
}

void TestPickerDialogs::employee()
{
    AppState state;
    state.OrgName = QStringLiteral("东方公司");
    TSelectEmployeeForm form(m_db->db(), *m_messages, state, nullptr);
    form.prepare(false);
    QTreeWidgetItem *root = form.Tree->rootNode();
    QCOMPARE(root->text(0), QStringLiteral("东方公司"));
    // Before any selection, both employees are listed.
    QCOMPARE(form.Grid->rowCount(), 2);
    // Child 1 is 收入部, code 001, by ORDER_ID.
    QTreeWidgetItem *income = root->child(1);
    form.Tree->setCurrentItem(income);
    QCOMPARE(form.Grid->rowCount(), 2); // with its sub-department
    // Own-only drops 王五, who belongs to the sub-department 001001.
    form.OwnOnlyBox->click();
    QCOMPARE(form.Grid->rowCount(), 1);
    QVERIFY(form.ok());
    const PickedEmployee picked = form.picked();
    QCOMPARE(picked.employeeName, QStringLiteral("李四"));
    QCOMPARE(picked.departmentName, QStringLiteral("收入部"));

    // Child 0 is 支出部 (002), which has no employees, so OK has no row to return.
    form.Tree->setCurrentItem(root->child(0)); // nobody in it
    QCOMPARE(form.Grid->rowCount(), 0);
    QVERIFY(!form.ok());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须选择一个人员记录")});

    // Cleared so that the next comparison sees only the department-mode message.
    m_messages->clear();
    // With true only a department is asked for, so a selected node is enough and the employee name
    // stays empty.
    form.prepare(true);
    form.Tree->setCurrentItem(nullptr);
    QVERIFY(!form.ok());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须选择一个部门[节点]")});
    form.Tree->setCurrentItem(income);
    QVERIFY(form.ok());
    QCOMPARE(form.picked().departmentCode, QStringLiteral("001"));
    QVERIFY(form.picked().employeeName.isEmpty());
}

QTEST_MAIN(TestPickerDialogs)
#include "tst_pickerdialogs.moc"
