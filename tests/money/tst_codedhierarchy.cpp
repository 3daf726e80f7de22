/*
 * Tests CodedHierarchy and HierarchyPrintList on a fresh TestDatabase for each case, covering both
 * the category kind and the department kind. Each case first writes tree rows straight into the
 * kind's table, using the table and column names the hierarchy itself reports. It then asks what
 * code and ORDER_ID a new child would get, why adding or deleting a node is refused, and what
 * insert defaults a TZBQuery stores. The print-list cases check the depth-first order, the
 * two-space indent per level and the padded position prefixes. addNodes wraps addNode in one
 * transaction, and serialChildren builds the long sibling lists for the capacity and padding
 * cases.
 */
#include "framework/query/tzbquery.h"
#include "framework/sql/transactionscope.h"
#include "money/codedhierarchy.h"
#include "money/hierarchyprintlist.h"
#include "support/attach.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Kind = CodedHierarchy::Kind;
// Registers Kind with the meta-type system so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CodedHierarchy::Kind)

namespace {

// Adds a node: code, parent, ORDER_ID, name (the code when empty), note, phone.
void addNode(TestDatabase &t, Kind kind, const QString &code, const QString &parent, int order,
             const QString &name = {}, const QString &note = {})
{
    // The hierarchy is built only for its table, code column and name column, so one helper fills
    // either kind's table.
    const CodedHierarchy h(kind);
    // Only the table and column names are spliced in with arg(); each value is appended afterwards
    // through the statement's typed appenders, in the column order listed here.
    SqlStatement s(QStringLiteral("INSERT INTO %1(%2,PRIOR_ID,ORDER_ID,%3,NOTE) VALUES(")
                       .arg(h.table(), h.codeColumn(), h.nameColumn()));
    // Code and parent both go through text(); the apostrophe case depends on this to store 0'1 as
    // a code and as a parent.
    s.text(code).append(",").text(parent).append(",").integer(order).append(",");
    // An empty name falls back to the code, which is why serialChildren rows print as their codes,
    // for example position 10 as 10. followed by 010.
    s.text(name.isEmpty() ? code : name).append(",").text(note).append(")");
    t->exec(s);
}

// Rows given as "code/parent/order" texts.
void addNodes(TestDatabase &t, Kind kind, const QStringList &rows)
{
    // One scope covers the whole list and is committed once after the loop, so the 999-row cases
    // go in as a single transaction.
    TransactionScope scope(t.db());
    for (const QString &row : rows) {
        // A row is split on '/', so codes may not contain '/'. A missing part makes at() fail, and
        // a non-numeric order becomes 0 through toInt().
        const QStringList parts = row.split(QLatin1Char('/'));
        addNode(t, kind, parts.at(0), parts.at(1), parts.at(2).toInt());
    }
    scope.commit();
}

// Builds count siblings under G001 whose code is the position padded to three digits and whose
// ORDER_ID is the position. Count 3 gives 001/G001/1, 002/G001/2 and 003/G001/3, and count 100
// ends with 100/G001/100.
QStringList serialChildren(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("%1/G001/%2").arg(i, 3, 10, QLatin1Char('0')).arg(i);
    return rows;
}

} // namespace

// Each _data slot feeds the test slot of the same name, one run per newRow; slots without a _data
// partner run once.
class TestCodedHierarchy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The code and ORDER_ID a new child draws, or the refusal before it is added.
    void newChildCodeAndOrder_data()
    {
        // Columns are fetched by name and type. order is declared qint64, so its rows stream 1LL
        // and the like, because a plain int would not match the declared column type.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("order");
        QTest::addColumn<QString>("refusal");
        const Kind c = Kind::Categories;
        // With no rows, the first child of the root G001 is 001 with ORDER_ID 1; the root code is
        // not a prefix of its children's codes.
        QTest::newRow("first under the root") << c << QStringList{} << ""
                                              << "G001"
                                              << "001" << 1LL << "";
        // One existing sibling, 001, leads to 002 and ORDER_ID 2.
        QTest::newRow("second under the root") << c << QStringList{"001/G001/1"} << ""
                                               << "G001"
                                               << "002" << 2LL << "";
        // A child's code is its parent's code plus a three-digit serial. 002 has no child yet, so
        // 001's child 001001 does not move it off 002001.
        QTest::newRow("first child of 002") << c << QStringList{"001/G001/1", "002/G001/2", "001001/001/1"} << ""
                                            << "002"
                                            << "002001" << 1LL << "";
        // Deleting 003 leaves 001 and 002. The highest code plus one gives 003 again, and the
        // highest ORDER_ID, 2, plus one gives 3.
        QTest::newRow("last one deleted: its code again")
            << c << QStringList{"001/G001/1", "002/G001/2", "003/G001/3"} << "003"
            << "G001"
            << "003" << 3LL << "";
        // Deleting 002 leaves 001 and 003. Counting the siblings and adding one would give 003,
        // which clashes, so the expected 004 shows the code follows the highest sibling code, and
        // the order follows the highest ORDER_ID, 3, plus one.
        QTest::newRow("earlier one deleted: not reused")
            << c << QStringList{"001/G001/1", "002/G001/2", "003/G001/3"} << "002"
            << "G001"
            << "004" << 4LL << "";
        // ORDER_ID follows the highest sibling order, 7, to 8, while the code still follows the
        // highest code, 002, to 003.
        QTest::newRow("order typed by the user counts on") << c << QStringList{"001/G001/7", "002/G001/2"} << ""
                                                           << "G001"
                                                           << "003" << 8LL << "";
        // 001005 with order 9 sits under 001, not under 002, so neither its serial nor its order
        // reaches 002's first child.
        QTest::newRow("cousins do not count") << c << QStringList{"001/G001/1", "001005/001/9", "002/G001/2"} << ""
                                              << "002"
                                              << "002001" << 1LL << "";
        // 0'1004 with order 4 is the only child, so the next is 0'1005 with order 5; the quote has
        // to survive both the lookup of the children and the code built from it.
        QTest::newRow("apostrophe in the parent stays in its literal")
            << c << QStringList{"0'1/G001/1", "0'1004/0'1/4"} << ""
            << "0'1"
            << "0'1005" << 5LL << "";
        // A parent code of four three-digit groups is on the fourth level. Adding below it is
        // refused, and the test then does not ask for a code or an order.
        QTest::newRow("parent on level 4") << c << QStringList{} << ""
                                           << "001001001001"
                                           << "" << 0LL << "账款类别只能有四级";
        // The same limit applies to departments, with the department wording.
        QTest::newRow("department on level 4") << Kind::Departments << QStringList{} << ""
                                               << "001001001001"
                                               << "" << 0LL << "部门只能有四级";
        // Here G001 is itself a stored node under G002, yet its children still start at 001, as
        // under a bare root.
        QTest::newRow("department below the organisation") << Kind::Departments << QStringList{"G001/G002/1"} << ""
                                                           << "G001"
                                                           << "001" << 1LL << "";
        // An empty parent is refused before any code is drawn.
        QTest::newRow("no node") << c << QStringList{} << ""
                                 << ""
                                 << "" << 0LL << "必须选择一个节点";
        // 998 children leave room for serial 999 with ORDER_ID 999.
        QTest::newRow("999th child") << c << serialChildren(998) << ""
                                     << "G001"
                                     << "999" << 999LL << "";
        // With 999 children every three-digit serial is taken, so the thousandth child is refused
        // instead of drawn.
        QTest::newRow("1000th child refused") << c << serialChildren(999) << ""
                                              << "G001"
                                              << "" << 0LL << "该账款类别已有999个下级账款类别，不能再增加";
    }
    void newChildCodeAndOrder()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, rows);
        QFETCH(QString, deleted);
        QFETCH(QString, parent);
        QFETCH(QString, refusal);
        TestDatabase t;
        // Rows are written before the deletion, so the removed sibling existed when the others
        // were numbered.
        addNodes(t, kind, rows);
        const CodedHierarchy h(kind);
        // A deleted sibling is simulated with a direct DELETE by code, outside the hierarchy.
        if (!deleted.isEmpty())
            t->exec(SqlStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = ").arg(h.table(), h.codeColumn()))
                        .text(deleted));

        // The refusal is checked first; code and order are only asked for in the rows where adding
        // is allowed.
        QCOMPARE(h.addRefusal(t.db(), parent), refusal);
        if (refusal.isEmpty()) {
            // nextChildCode returns an optional. An empty one becomes none, which matches no
            // expected code, so a missing code fails the comparison.
            QTEST(h.nextChildCode(t.db(), parent).value_or("none"), "code");
            QTEST(h.nextOrder(t.db(), parent), "order");
        }
    }

    // The query component, given the insert defaults, stores what the rules draw.
    void insertDefaultsDrawTheRulesCodes()
    {
        TestDatabase t;
        RecordingMessages messages;
        const CodedHierarchy h(Kind::Categories);
        TZBQuery query;
        // The query is wired to the test connection and to the recording sink, so any message it
        // raises lands in messages and fails the last check.
        attach(query, t.db(), messages);
        query.setTableName(h.table());
        // The table is opened once, before the first AddRecord.
        query.OpenData();
        const auto add = [&](const QString &parent, const QString &name) {
            // The defaults are set again for each record from its parent, so the second root child
            // sees the row saved first and gets 002/2.
            query.SetInsertData(h.insertDefaults(parent, "张三", "2026-01-05"));
            query.AddRecord();
            // Only the parent and the name are typed. MONEY_TYPE_ID and ORDER_ID come from the
            // defaults, and the returned code/order text shows what was stored.
            query.setValue("PRIOR_ID", parent);
            query.setValue("MONEY_TYPE_NAME", name);
            query.SaveRecord();
            return query.text("MONEY_TYPE_ID") + "/" + query.text("ORDER_ID");
        };
        QCOMPARE(add("G001", "收入"), QStringLiteral("001/1"));
        QCOMPARE(add("G001", "支出"), QStringLiteral("002/2"));
        // The first child of 002 gets 002001 with ORDER_ID 1, counted among 002's children only.
        QCOMPARE(add("002", "工资"), QStringLiteral("002001/1"));
        // The creator and the date passed to insertDefaults are stored on each of the three rows.
        QCOMPARE(t.count(h.table(), "CREATE_NAME = '张三' AND CREATE_DATE = '2026-01-05'"), 3);
        QCOMPARE(messages.texts(), QStringList{});
    }

    // The first rule that applies gives the message; the table is asked, not a loaded tree.
    void deleteGuards_data()
    {
        // child, entry, ledger and employee each add one referencing row to the tables the guards
        // read.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<bool>("employee");
        QTest::addColumn<QString>("refusal");
        const Kind c = Kind::Categories;
        const Kind d = Kind::Departments;
        QTest::newRow("leaf without references") << c << "002" << false << false << false << false << "";
        // With a child, an entry and a ledger row at once, the child message wins, so for
        // categories the order is children, then entries, then ledger rows.
        QTest::newRow("children not loaded anywhere")
            << c << "002" << true << true << true << false << "请先删除该账款类别的下级账款类别";
        // An entry outranks a ledger row.
        QTest::newRow("entry and ledger row: the entry's message")
            << c << "002" << false << true << true << false << "有该账款类别的收支记录，该账款类别不能删除";
        QTest::newRow("ledger row only") << c << "002" << false << false << true << false
                                         << "有该账款类别的收支台账记录，该账款类别不能删除";
        // The root is refused even without references.
        QTest::newRow("root") << c << "G001" << false << false << false << false << "根节点不能删除";
        QTest::newRow("no node") << c << "" << false << false << false << false << "必须选择一个节点";
        // A department is blocked by an employee row whose COMPANY_ID is its code.
        QTest::newRow("department with an employee")
            << d << "002" << false << false << false << true << "员工数据库中有对该记录的引用,记录不能删除";
        // The entry names 002 in MONEY_DEPT_NAME, which is department 002's name because addNodes
        // stores the code as the name. There is still no refusal, so entries do not guard
        // departments.
        QTest::newRow("department named only by entries") << d << "002" << false << true << false << false << "";
        QTest::newRow("department with a sub-department")
            << d << "002" << true << false << false << false << "请先删除该部门的下级部门";
        QTest::newRow("department root") << d << "G001" << false << false << false << false << "根节点不能删除";
    }
    void deleteGuards()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        QFETCH(bool, child);
        QFETCH(bool, entry);
        QFETCH(bool, ledger);
        QFETCH(bool, employee);
        TestDatabase t;
        // Two root children, each named by its code.
        addNodes(t, kind, {"001/G001/1", "002/G001/2"});
        if (child)
            addNode(t, kind, "002001", "002", 1);
        // The entry names the category and, by name, the department.
        if (entry)
            t->exec("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_TYPE_ID,MONEY_DEPT_NAME) "
                    "VALUES('1','002','002')");
        if (ledger)
            t->exec("INSERT INTO ZB_MONEY_MONTH_TABLE(MONEY_MONTH,MONEY_TYPE_ID) VALUES('202601','002')");
        if (employee)
            t->exec("INSERT INTO ZB_EMPLOYEE_TABLE(COMPANY_ID,EMPLOYEE_RECORD_ID,EMPLOYEE_ID) VALUES('002','1','1')");

        // Only the kind and the code are given; the reference rows written above are all the guard
        // has to find.
        QTEST(CodedHierarchy(kind).deleteRefusal(t.db(), code), "refusal");
    }

    void positionPrefixesLineUpTheNames_data()
    {
        // The prefix width follows the sibling count. With 10 siblings the widest prefix, 10., has
        // three characters, so 1. is padded with one space; with 100 siblings each prefix is four
        // characters.
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("prefixes"); // of positions 1, 9, 10, 99, 100 where they exist
        QTest::newRow("9 siblings") << 9 << QStringList{"1.", "9."};
        QTest::newRow("10 siblings") << 10 << QStringList{"1. ", "9. ", "10."};
        QTest::newRow("100 siblings") << 100 << QStringList{"1.  ", "9.  ", "10. ", "99. ", "100."};
    }
    void positionPrefixesLineUpTheNames()
    {
        QFETCH(int, count);
        QFETCH(QStringList, prefixes);
        // Only the first prefixes.size() positions are checked, so the 9-sibling row checks 1 and
        // 9 and no position past the count.
        const QList<int> positions{1, 9, 10, 99, 100};
        for (qsizetype i = 0; i < prefixes.size(); ++i)
            QCOMPARE(HierarchyPrintList::positionPrefix(positions.at(i), count), prefixes.at(i));
    }

    // Depth first in ORDER_ID order; the selected node's own row leads unless it is the root.
    void printRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("positions");
        QTest::addColumn<QStringList>("names");
        // From the root, the root row is absent. Top-level names have no indent, each lower level
        // adds two spaces, and positions restart at 1 under each parent.
        QTest::newRow("root with positions")
            << "G001" << true << QStringList{"1.收入", "  1.拨款", "    1.上级拨款", "  2.捐赠", "2.支出"};
        QTest::newRow("root without positions")
            << "G001" << false << QStringList{"收入", "  拨款", "    上级拨款", "  捐赠", "支出"};
        // The selected inner node leads without a position, and its children keep the indent of
        // their own level rather than one relative to the selection.
        QTest::newRow("inner node") << "001" << true << QStringList{"收入", "  1.拨款", "    1.上级拨款", "  2.捐赠"};
        QTest::newRow("leaf lists only itself") << "002" << true << QStringList{"支出"};
        // A code with no row yields an empty list.
        QTest::newRow("unknown node") << "404" << true << QStringList{};
    }
    void printRows()
    {
        QFETCH(QString, from);
        QFETCH(bool, positions);
        TestDatabase t;
        const Kind c = Kind::Categories;
        // Rows are inserted out of ORDER_ID order, 002 before 001 and 001002 before 001001, so the
        // listed order can only come from ORDER_ID.
        addNode(t, c, "002", "G001", 2, "支出");
        // The note is stored but only names are compared here.
        addNode(t, c, "001", "G001", 1, "收入", "备注一");
        addNode(t, c, "001002", "001", 2, "捐赠");
        addNode(t, c, "001001", "001", 1, "拨款");
        addNode(t, c, "001001001", "001001", 1, "上级拨款");
        QStringList names;
        for (const HierarchyPrintList::Row &row : HierarchyPrintList(c).rows(t.db(), from, positions))
            names << row.name;
        QTEST(names, "names");
    }

    void printRowsOfManySiblingsLineUp()
    {
        TestDatabase t;
        // 100 siblings, each named by its code.
        addNodes(t, Kind::Categories, serialChildren(100));
        const QList<HierarchyPrintList::Row> rows = HierarchyPrintList(Kind::Categories).rows(t.db(), "G001", true);
        // One row per sibling and none for the root.
        QCOMPARE(rows.size(), 100);
        QCOMPARE(rows.at(0).name, QStringLiteral("1.  001"));
        // Index 9 is position 10, padded to the four-character width that 100 needs.
        QCOMPARE(rows.at(9).name, QStringLiteral("10. 010"));
        QCOMPARE(rows.at(99).name, QStringLiteral("100.100"));
    }

    // Departments print their phone; the organisation row itself is not listed from the root.
    void departmentRowsCarryThePhone()
    {
        TestDatabase t;
        const Kind d = Kind::Departments;
        // The organisation G001 hangs under G002, as in the department row of the numbering cases.
        addNode(t, d, "G001", "G002", 1, "本单位");
        addNode(t, d, "001", "G001", 1, "财务部", "二楼");
        // addNode writes no phone, so it is set afterwards on the department row, found by
        // COMPANY_ID.
        t->exec("UPDATE SYS_COMPANY_TABLE SET COMPANY_PHONE = '8801' WHERE COMPANY_ID = '001'");
        const QList<HierarchyPrintList::Row> rows = HierarchyPrintList(d).rows(t.db(), "G001", false);
        // Exactly one row: the department, not the organisation it was listed from.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).name, QStringLiteral("财务部"));
        QCOMPARE(rows.at(0).note, QStringLiteral("二楼"));
        QCOMPARE(rows.at(0).phone, QStringLiteral("8801"));
    }
};

// Runs the slots under a QCoreApplication, since no case here needs widgets.
QTEST_GUILESS_MAIN(TestCodedHierarchy)
#include "tst_codedhierarchy.moc"
