#include "framework/messages/conversionerror.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "money/categorystatistics.h"
#include "money/journalstatement.h"
#include "money/journaltotals.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using Search = JournalStatement::Search;
using Row = CategoryStatistics::Row;

namespace {

void addCategory(Database &db, const QString &code, const QString &parent, int order)
{
    db.exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,ORDER_ID) "
                           "VALUES(?,?,?,?)"),
            {code, parent, QStringLiteral("类") + code, order});
}

void addEntry(Database &db, const QString &recordId, const QString &type, const QString &status, const QVariant &into,
              const QVariant &out)
{
    db.exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                           "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,'2007-03-15',?,?,?)"),
            {recordId, QStringLiteral("M") + recordId, type, into, out, status});
}

// The search as the window gives it: what the find dialog left, for the root.
SqlStatement searchOf(Search search, const QStringList &pieces = {})
{
    JournalStatement s;
    s.setSearch(search, pieces);
    s.setCategory(JournalStatement::rootCode());
    return s.condition();
}

// Each row as "code income expense" in cents, the own row marked with "*".
QStringList described(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << QStringLiteral("%1%2 %3 %4")
                   .arg(r.own ? QStringLiteral("*") : QString(), r.code)
                   .arg(r.income)
                   .arg(r.expense);
    return out;
}

QStringList recordIds(Database &db, const SqlStatement &condition)
{
    SqlStatement s("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    QSqlQuery q = db.exec(s.append(condition).append(" ORDER BY MONEY_RECORD_ID"));
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(Search)

class TestStatistics : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_t;

private Q_SLOTS:
    // Two top-level categories listed out of code order; 001 holds entries of its own and three
    // children, one of them empty, one with a grandchild, one whose expenses are all empty. An
    // entry on a code that is no category but begins with 002 counts in 002's subtree, as the
    // subtree condition has it.
    void initTestCase()
    {
        m_t = std::make_unique<TestDatabase>();
        Database &db = m_t->db();
        addCategory(db, QStringLiteral("001"), QStringLiteral("G001"), 2);
        addCategory(db, QStringLiteral("002"), QStringLiteral("G001"), 1);
        addCategory(db, QStringLiteral("001001"), QStringLiteral("001"), 2);
        addCategory(db, QStringLiteral("001002"), QStringLiteral("001"), 1);
        addCategory(db, QStringLiteral("001003"), QStringLiteral("001"), 3);
        addCategory(db, QStringLiteral("001001001"), QStringLiteral("001001"), 1);
        const QString audited = QStringLiteral("已审核");
        const QString unaudited = QStringLiteral("未审核");
        addEntry(db, QStringLiteral("01"), QStringLiteral("001"), unaudited, 10.10, 0.05);
        addEntry(db, QStringLiteral("02"), QStringLiteral("001001"), unaudited, 1.10, QVariant());
        addEntry(db, QStringLiteral("03"), QStringLiteral("001001001"), audited, 5.55, QVariant());
        addEntry(db, QStringLiteral("04"), QStringLiteral("001002"), audited, 2.00, 3.33);
        addEntry(db, QStringLiteral("05"), QStringLiteral("001002"), unaudited, 0.10, 0.20);
        addEntry(db, QStringLiteral("06"), QStringLiteral("002"), audited, 7.00, 1.00);
        addEntry(db, QStringLiteral("07"), QStringLiteral("0020"), audited, 100.00, 0);
    }

    void cleanupTestCase() { m_t.reset(); }

    void rows_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<Search>("search");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("root, all data: one row per top-level category in ORDER_ID order")
            << "G001" << Search::AllData << QStringList() << QStringList{"002 10700 100", "001 1885 358"};
        QTest::newRow("own entries first, children by ORDER_ID, an empty child with zeros")
            << "001" << Search::AllData << QStringList()
            << QStringList{"*001 1010 5", "001002 210 353", "001001 665 0", "001003 0 0"};
        QTest::newRow("leaf with entries")
            << "001002" << Search::AllData << QStringList() << QStringList{"*001002 210 353"};
        QTest::newRow("leaf without entries") << "001003" << Search::AllData << QStringList() << QStringList();
        QTest::newRow("find dialog closed: zeros")
            << "001" << Search::Closed << QStringList() << QStringList{"001002 0 0", "001001 0 0", "001003 0 0"};
        QTest::newRow("search for unaudited entries")
            << "001" << Search::Conditions << QStringList{"STATUS = '未审核'"}
            << QStringList{"*001 1010 5", "001002 10 20", "001001 110 0", "001003 0 0"};
        QTest::newRow("search matching none of the own entries")
            << "001" << Search::Conditions << QStringList{"STATUS = '已审核'"}
            << QStringList{"001002 200 333", "001001 555 0", "001003 0 0"};
    }

    void rows()
    {
        QFETCH(QString, node);
        QFETCH(Search, search);
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, rows);
        const SqlStatement condition = searchOf(search, pieces);
        const CategoryStatistics::Result result = CategoryStatistics(m_t->db()).compute(node, condition);
        QVERIFY(!result.error);
        QVERIFY(!result.stopped);
        QCOMPARE(described(result.rows), rows);
        // Every figure is exactly the entries its detail condition lists.
        for (const Row &row : result.rows) {
            const JournalTotals::Footers f =
                JournalTotals::read(m_t->db(), CategoryStatistics::detailCondition(row, condition));
            QCOMPARE(f.income, row.income);
            QCOMPARE(f.expense, row.expense);
        }
    }

    // Without a search the root's rows add up to the journal's own net, and a subtree whose
    // expenses are all empty nets its income.
    void totalsAgreeWithTheJournal()
    {
        const CategoryStatistics::Result root = CategoryStatistics(m_t->db()).compute("G001", {});
        const JournalTotals::Footers journal = JournalTotals::read(m_t->db(), {});
        QCOMPARE(root.totals().net(), journal.net());
        QCOMPARE(root.totals().income, journal.income);
        const CategoryStatistics::Result node = CategoryStatistics(m_t->db()).compute("001", {});
        QCOMPARE(node.rows.at(2).code, QStringLiteral("001001"));
        QCOMPARE(node.rows.at(2).net(), 665);
        QCOMPARE(node.rows.at(0).name, QStringLiteral("类001"));
        QCOMPARE(node.rows.at(1).name, QStringLiteral("类001002"));
    }

    // The own row's details are the node's own entries, not its subtree; a child's are its
    // whole subtree.
    void detailsListTheEntriesBehindEachRow()
    {
        const CategoryStatistics::Result r = CategoryStatistics(m_t->db()).compute("001", {});
        QCOMPARE(recordIds(m_t->db(), CategoryStatistics::detailCondition(r.rows.at(0), {})), QStringList{"01"});
        QCOMPARE(recordIds(m_t->db(), CategoryStatistics::detailCondition(r.rows.at(2), {})),
                 (QStringList{"02", "03"}));
        const SqlStatement closed = searchOf(Search::Closed);
        QCOMPARE(recordIds(m_t->db(), CategoryStatistics::detailCondition(r.rows.at(2), closed)), QStringList());
    }

    // Amounts far beyond what a double adds to the cent: each figure is still its detail
    // list's footer to the cent, and a sum beyond any whole number of cents fails as the journal's
    // footers do instead of showing a figure capped at the largest.
    void hugeAmountsAddToTheCent()
    {
        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"), 1);
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"), 2);
        const QString unaudited = QStringLiteral("未审核");
        addEntry(t.db(), QStringLiteral("a"), QStringLiteral("001"), unaudited, 1e15, QVariant());
        addEntry(t.db(), QStringLiteral("b"), QStringLiteral("001"), unaudited, 0.01, -0.01);
        const CategoryStatistics::Result r = CategoryStatistics(t.db()).compute("G001", {});
        QVERIFY(!r.error);
        QCOMPARE(described(r.rows), (QStringList{"001 100000000000000001 -1", "002 0 0"}));
        const JournalTotals::Footers f =
            JournalTotals::read(t.db(), CategoryStatistics::detailCondition(r.rows.at(0), {}));
        QCOMPARE(f.income, r.rows.at(0).income);

        for (int i = 0; i < 100; ++i)
            addEntry(t.db(), QStringLiteral("c%1").arg(i), QStringLiteral("002"), unaudited, 1e15, QVariant());
        const CategoryStatistics::Result over = CategoryStatistics(t.db()).compute("G001", {});
        QVERIFY(over.error);
        QCOMPARE(described(over.rows), QStringList{"001 100000000000000001 -1"});

        // Rows that each fit but whose totals do not: the figures so far stay, with a message.
        t->exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = '002'"));
        for (int i = 0; i < 50; ++i) {
            addEntry(t.db(), QStringLiteral("d%1").arg(i), QStringLiteral("001"), unaudited, 1e15, QVariant());
            addEntry(t.db(), QStringLiteral("e%1").arg(i), QStringLiteral("002"), unaudited, 1e15, QVariant());
        }
        const CategoryStatistics::Result totals = CategoryStatistics(t.db()).compute("G001", {});
        QVERIFY(totals.error);
        QCOMPARE(described(totals.rows), QStringList{"001 5100000000000000001 -1"});
        QVERIFY_THROWS_EXCEPTION(ConversionError, std::rethrow_exception(totals.error));
    }

    // Stopping keeps the rows done so far; so does a statement that fails midway, with its error.
    void stopAndFailureKeepTheRowsSoFar()
    {
        QList<int> asked;
        const CategoryStatistics::Result stopped =
            CategoryStatistics(m_t->db()).compute("001", {}, [&asked](int child, int children) {
                asked << child << children;
                return child < 1;
            });
        QVERIFY(stopped.stopped);
        QVERIFY(!stopped.error);
        QCOMPARE(described(stopped.rows), (QStringList{"*001 1010 5", "001002 210 353"}));
        QCOMPARE(asked, (QList<int>{0, 3, 1, 3}));

        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"), 1);
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"), 2);
        addEntry(t.db(), QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("未审核"), 1, 0);
        const CategoryStatistics::Result failed = CategoryStatistics(t.db()).compute("G001", {}, [&t](int child, int) {
            if (child == 1)
                t->exec(QStringLiteral("ALTER TABLE ZB_INTO_OUT_MONEY_TABLE RENAME TO ZB_GONE_TABLE"));
            return true;
        });
        QVERIFY(failed.error);
        QVERIFY(!failed.stopped);
        QCOMPARE(described(failed.rows), QStringList{"001 100 0"});
        QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(failed.error));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
