/*
 * Tests the picker rules without showing any dialog: the statements EmployeePickerList builds and
 * when it reads them again, its caption fallbacks, the department picker's condition entry point
 * through ScriptedPickers, and PickerRules' root-category statement. Statements are compared as
 * rendered for SqlDialect::local(), spacing included, so any change to how they are assembled
 * shows here. The database's recorder collects executed statements so that reads can be counted.
 */
#include "framework/system/appstate.h"
#include "money/employeepickerlist.h"
#include "money/pickerrules.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QTest>

class TestPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void employeeStatements_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QString>("statement");
        const QString base = "SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM ZB_EMPLOYEE_TABLE ";
        // The organisation code G001 adds no WHERE clause, so everyone is listed.
        QTest::newRow("organisation: everyone") << "G001" << true << base + " ORDER BY EMPLOYEE_ID";
        QTest::newRow("own employees") << "001002" << true
                                       << base + " WHERE  COMPANY_ID = '001002'  ORDER BY EMPLOYEE_ID";
        // Without own-only, the department matches on a prefix as long as its code: six characters
        // for 001002.
        QTest::newRow("with sub-departments")
            << "001002" << false
            << base + " WHERE  SUBSTRING(COMPANY_ID FROM 1  FOR  6) = '001002' ORDER BY EMPLOYEE_ID";
        // The apostrophe is doubled inside the quoted literal, so "0'1" becomes '0''1'.
        QTest::newRow("apostrophe stays in its literal")
            << "0'1" << true << base + " WHERE  COMPANY_ID = '0''1'  ORDER BY EMPLOYEE_ID";
    }
    void employeeStatements()
    {
        QFETCH(QString, department);
        QFETCH(bool, ownOnly);
        QTEST(EmployeePickerList::statement(department, ownOnly).render(SqlDialect::local()), "statement");
    }

    // Read again only for another department or a click on the check box, never while opening.
    void employeeListIsReadWhenItsChoiceChanges()
    {
        TestDatabase t;
        t->exec("INSERT INTO SYS_COMPANY_TABLE(COMPANY_ID,PRIOR_ID,COMPANY_NAME) VALUES('001','G001','财务部'),"
                "('001001','001','出纳组')");
        t->exec("INSERT INTO ZB_EMPLOYEE_TABLE(COMPANY_ID,EMPLOYEE_RECORD_ID,EMPLOYEE_ID,EMPLOYEE_NAME) VALUES"
                "('001001','1','E2','李四'),('001','2','E1','张三'),('404','3','E3','王五')");
        QStringList statements;
        t->setRecorder(&statements);
        EmployeePickerList list;
        // While opening, refresh reads nothing and reports false.
        list.setOpening(true);
        QVERIFY(!list.refresh(t.db(), "001", false));
        list.setOpening(false);
        QVERIFY(list.refresh(t.db(), "001", false));
        QCOMPARE(list.rows().size(), 2);
        // Rows follow EMPLOYEE_ID, so E1 张三 comes before E2 李四.
        QCOMPARE(list.rows().at(0).employeeName, QStringLiteral("张三"));
        QCOMPARE(list.rows().at(1).departmentName, QStringLiteral("出纳组"));
        // The same department and flag again: nothing is read.
        QVERIFY(!list.refresh(t.db(), "001", false));
        // Own-only for 001 keeps just 张三.
        QVERIFY(list.refresh(t.db(), "001", true, true));
        QCOMPARE(list.rows().size(), 1);
        // Under G001 all three are read; E3's department 404 has no company row, so its name is
        // empty.
        QVERIFY(list.refresh(t.db(), "G001", false));
        QCOMPARE(list.rows().size(), 3);
        QCOMPARE(list.rows().at(2).departmentName, QString());
        // Three reads: the first refresh after opening, the own-only one and the G001 one.
        QCOMPARE(statements.filter("ZB_EMPLOYEE_TABLE").size(), 3);
        t->setRecorder(nullptr);
    }

    void employeeCaptionsFallBack()
    {
        AppState state;
        // With no caption in the state the fixed defaults are used; a set caption replaces them.
        QCOMPARE(EmployeePickerList::idCaption(state), QStringLiteral("员工编号"));
        QCOMPARE(EmployeePickerList::nameCaption(state), QStringLiteral("员工姓名"));
        state.EmployeeIdCaption = "工号";
        QCOMPARE(EmployeePickerList::idCaption(state), QStringLiteral("工号"));
    }

    // The second entry point of the department picker: the name and the subtree condition.
    void departmentConditions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("condition");
        // The prefix length is the code's length: 3 for 001, 6 for 001002; an alias qualifies the
        // column, and G001 gives an empty condition.
        QTest::newRow("department") << "001"
                                    << ""
                                    << " SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001'";
        QTest::newRow("with alias") << "001002"
                                    << "B"
                                    << " SUBSTRING(B.COMPANY_ID FROM  1  FOR  6) = '001002'";
        QTest::newRow("organisation: every row") << "G001"
                                                 << ""
                                                 << "";
    }
    void departmentConditions()
    {
        QFETCH(QString, code);
        QFETCH(QString, alias);
        ScriptedPickers pickers;
        // Queues one scripted answer for the next pick.
        pickers.departments << PickedNode{code, "名"};
        const auto picked = pickers.pickDeptCondition("G001", "本单位", alias);
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("名"));
        QTEST(picked->condition.render(SqlDialect::local()), "condition");
        // The picker was opened once with the start code and its name.
        QCOMPARE(pickers.opened, QStringList{"Dept G001 本单位"});
        // With the queue used up, the pick yields nothing.
        QVERIFY(!pickers.pickDeptCondition("G001", "本单位"));
    }

    void rootCategoriesStatement()
    {
        QCOMPARE(PickerRules::rootCategoriesStatement().render(SqlDialect::local()),
                 QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE "
                                "WHERE PRIOR_ID = 'G001' ORDER BY ORDER_ID"));
        // An empty start name falls back to 公司名称.
        QCOMPARE(PickerRules::departmentRootCaption(""), QStringLiteral("公司名称"));
    }
};

QTEST_GUILESS_MAIN(TestPickers)
#include "tst_pickers.moc"
