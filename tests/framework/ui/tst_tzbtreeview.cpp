/*
 * Qt Test cases for TZBTreeView, a tree that fills each level from the database only when a node
 * is opened. Fixture puts three rows in the category table, points the tree at the database with a
 * root code and caption, and installs an expanding handler that sets the children and count
 * statements. After setup it also records every statement the database runs, so a test can count
 * how often one node's children were read. Each test builds the tree, drives it through expanding,
 * adding, renaming, removing or selecting, and checks the items, recorded statements and
 * RecordingMessages texts.
 */
#include "framework/ui/tzbtreeview.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Statement 0 for every level; it ends at "PRIOR_ID = " and childrenReads looks for it followed by
// the quoted code, e.g. "...PRIOR_ID = '001'".
const QString childrenSql =
    "SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = ";
// Statement 1; with it the tests expect a node with rows under it (001) to show a placeholder and
// one without (002) to have no child.
const QString countSql = "SELECT Count(MONEY_TYPE_ID) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = ";

// Adds one category row through SqlStatement: text() for the three string values, integer() for
// the order, append() for the separators and closing bracket.
void addCategory(TestDatabase &t, const QString &code, const QString &parent, int order, const QString &name)
{
    SqlStatement s("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,ORDER_ID,MONEY_TYPE_NAME) VALUES(");
    t->exec(s.text(code).append(",").text(parent).append(",").integer(order).append(",").text(name).append(")"));
}

// A category tree as its window sets it up: both statements set again for every level.
struct Fixture
{
    TestDatabase t;
    RecordingMessages messages;
    // Declared after messages, so messages is built before the tree that is given it and is
    // destroyed after it.
    TZBTreeView tree{messages};
    QStringList statements;

    Fixture()
    {
        addCategory(t, "001", "G001", 1, "收入");
        addCategory(t, "002", "G001", 2, "支出");
        addCategory(t, "001001", "001", 1, "拨款");
        tree.setDatabase(&t.db());
        tree.RootCode = "G001";
        tree.RootCaption = "账款类别";
        // Runs on each expansion; it captures this, so it must not outlive the fixture.
        tree.setExpandingHandler([this](QTreeWidgetItem *, int) {
            tree.SetStatements(0, {}, 0, {}, {}, {});
            tree.SetStatements(1, {}, 0, {}, {}, {});
            tree.SetStatements(0, childrenSql, 0, {}, "C", " ORDER BY ORDER_ID");
            tree.SetStatements(1, countSql, 0, {}, "C", {});
        });
        // Set only after the inserts above, so childrenReads counts the tree's reads alone.
        t->setRecorder(&statements);
    }
    // The database member outlives statements, so the recorder is cleared here, before statements
    // is destroyed.
    ~Fixture() { t->setRecorder(nullptr); }

    // Walks every item the tree holds and returns the first whose code matches, or nullptr;
    // children of a node not read yet are not found.
    QTreeWidgetItem *node(const QString &code)
    {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (TZBTreeView::NodeCode(*it) == code)
                return *it;
        return nullptr;
    }
    int childrenReads(const QString &code) const
    {
        // filter() matches substrings, so this counts every recorded statement holding the
        // children query for that parent.
        return static_cast<int>(statements.filter(childrenSql + "'" + code + "'").size());
    }
};

// Column 0 text of the direct children, in tree order.
QStringList captions(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace

class TestTZBTreeView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Building reads the first level; a node shows an expand mark (the placeholder) only when it
    // has children, and expanding it again reads nothing more.
    void readsEachLevelOnce()
    {
        Fixture f;
        f.tree.BuildTree();
        QTreeWidgetItem *root = f.tree.rootNode();
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("账款类别"));
        QCOMPARE(captions(root), (QStringList{"收入", "支出"}));
        QVERIFY(TZBTreeView::HoldsPlaceholder(f.node("001")));
        QCOMPARE(f.node("002")->childCount(), 0);
        // Building the tree reads the root's level only; 001 is marked but its children are not
        // read yet.
        QCOMPARE(f.childrenReads("001"), 0);

        f.tree.expandNode(f.node("001"));
        f.node("001")->setExpanded(false);
        f.tree.expandNode(f.node("001"));
        f.node("001")->setExpanded(false);
        f.node("001")->setExpanded(true); // as the user opens it
        // Two expandNode calls, a collapse and a user-style reopen still give exactly one read of
        // 001's children.
        QCOMPARE(f.childrenReads("001"), 1);
        QCOMPARE(captions(f.node("001")), QStringList{"拨款"});
        QCOMPARE(TZBTreeView::NodeName(f.node("001001")), QStringLiteral("拨款"));
        // Per these checks a node with children shows image 1 and a leaf image 2.
        QCOMPARE(TZBTreeView::NodeImage(f.node("001")), 1);
        QCOMPARE(TZBTreeView::NodeImage(f.node("002")), 2);
    }

    // A leaf given its first child shows it and opens; a node not read yet takes none, and shows
    // the new row from the table when it is opened.
    void addingFollowsTheTable()
    {
        Fixture f;
        f.tree.BuildTree();
        // The row goes into the table first; AddNode only changes the tree.
        addCategory(f.t, "002001", "002", 1, "工资");
        QTreeWidgetItem *added = f.tree.AddNode(f.node("002"), "工资", "002001");
        QVERIFY(added);
        QVERIFY(f.node("002")->isExpanded());
        // 002 was a leaf with image 2; after its first child it is expanded and shows image 1.
        QCOMPARE(TZBTreeView::NodeImage(f.node("002")), 1);

        addCategory(f.t, "001002", "001", 2, "捐赠");
        // 001 was not read yet, so AddNode refuses with nullptr and the new row shows only through
        // the read below, in ORDER_ID order 1 then 2.
        QCOMPARE(f.tree.AddNode(f.node("001"), "捐赠", "001002"), nullptr);
        f.tree.expandNode(f.node("001"));
        QCOMPARE(captions(f.node("001")), (QStringList{"拨款", "捐赠"}));
    }

    void renamingAndRemoving()
    {
        Fixture f;
        f.tree.BuildTree();
        // Both calls are made; the checks below need the item text and the node name to read the
        // new caption.
        f.tree.RenameNodes("002", "费用");
        TZBTreeView::SetNodeName(f.node("002"), "费用");
        QCOMPARE(f.node("002")->text(0), QStringLiteral("费用"));
        QCOMPARE(TZBTreeView::NodeName(f.node("002")), QStringLiteral("费用"));

        // Not read yet, but it has children: its placeholder counts.
        QVERIFY(!f.tree.RemoveNode(f.node("001"), false));
        // The refusal is reported through the message sink with exactly this text.
        QCOMPARE(f.messages.texts(), QStringList{"请先删除该节点的子节点"});
        QVERIFY(f.node("001"));
        // With true the same node is removed along with its children.
        QVERIFY(f.tree.RemoveNode(f.node("001"), true));
        QCOMPARE(f.node("001"), nullptr);
        QVERIFY(f.tree.RemoveNode(f.node("002"), false));
        // Once 002 is also removed the root has no children and shows the leaf image 2.
        QCOMPARE(TZBTreeView::NodeImage(f.tree.rootNode()), 2);
        QVERIFY(!f.tree.RemoveNode(nullptr, true));
    }

    void refusals()
    {
        Fixture f;
        // A null parent gives nullptr.
        QCOMPARE(f.tree.AddNode(nullptr, "x", "001"), nullptr);
        f.tree.RootCaption.clear();
        // With no caption BuildTree makes no root; the two texts below are expected in this order.
        f.tree.BuildTree();
        QCOMPARE(f.tree.rootNode(), nullptr);
        QCOMPARE(f.messages.texts(),
                 (QStringList{"必须有头节点数据及未节点数据", "没有节点ID或没有节点名称，不能建立节点"}));
    }

    // A failed read leaves the node's placeholder, so the next expanding reads again.
    void failedReadKeepsThePlaceholder()
    {
        Fixture f;
        f.tree.BuildTree();
        bool fail = true;
        // Fails any statement naming '001' while fail is true; fail is captured by reference, so
        // clearing it below takes effect on the next read.
        f.t->setFaultInjector([&fail](const QString &s) { return fail && s.contains("'001'"); });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, f.tree.expandNode(f.node("001")));
        QVERIFY(TZBTreeView::HoldsPlaceholder(f.node("001")));
        fail = false;
        f.tree.expandNode(f.node("001"));
        QCOMPARE(captions(f.node("001")), QStringList{"拨款"});
    }

    void setColorSwallowsOneSelectionChange()
    {
        Fixture f;
        f.tree.BuildTree();
        // Counts nodeSelected emissions.
        QSignalSpy selected(&f.tree, &TZBTreeView::nodeSelected);
        f.tree.SetColor = true;
        f.tree.setCurrentItem(f.node("001"));
        QCOMPARE(selected.size(), 0);
        // SetColor suppressed one emission and was reset by it, so the next change below emits
        // again.
        QVERIFY(!f.tree.SetColor);
        f.tree.setCurrentItem(f.node("002"));
        QCOMPARE(selected.size(), 1);
        // The highlight colour is expected to be this exact RGB value.
        QCOMPARE(f.tree.palette().color(QPalette::Highlight), QColor(0, 128, 192));
    }

    // Children from the window's own list (statement "A"), every node marked without counting.
    void fixedChildren()
    {
        RecordingMessages messages;
        // No database is set; the children come from setFixedChildren below.
        TZBTreeView tree(messages);
        tree.RootCode = "0";
        tree.RootCaption = "全部";
        tree.SetStatements(0, "A", 2, "月", {}, {});
        tree.SetStatements(1, "x", 0, {}, "A", {});
        tree.setFixedChildren({{"01", "1"}, {"02", "2"}});
        tree.BuildTree();
        // Each caption is the pair's first string followed by the text given to statement 0, e.g.
        // "01" gives "01月".
        QCOMPARE(captions(tree.rootNode()), (QStringList{"01月", "02月"}));
        QVERIFY(TZBTreeView::HoldsPlaceholder(tree.rootNode()->child(0)));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestTZBTreeView)
#include "tst_tzbtreeview.moc"
