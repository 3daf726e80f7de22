/*
 * Tests FooterValues::footer, which takes a footer item and an opened TZBQuery and returns a Cell
 * with a kind, a text and a right-alignment flag. Each test seeds a fresh TestDatabase through
 * JournalFixture, then configures and opens a query over the journal table. It compares the cell
 * with values worked out separately, either from the table's own SQL aggregates or from the number
 * of rows it inserted. init and cleanup rebuild the database and the message sink for every test
 * function and data row, so no row sees another's data or messages.
 */
#include "framework/grid/footervalues.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/numbertext.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Cell = FooterValues::Cell;

namespace {

// Builds the smallest TFieldsData a footer needs. valueKind defaults to "N", which the sum rows
// use, while counts and plain text columns pass "C"; the format stays empty unless a count format
// is under test.
TFieldsData footerItem(const QString &field, const QString &kind, const QString &valueKind = "N",
                       const QString &format = {})
{
    TFieldsData d;
    d.FieldName = field;
    d.FooterKind = kind;
    d.ValueKind = valueKind;
    d.FooterFormat = format;
    return d;
}

} // namespace

class TestFooterValues : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sumsAgreeWithTheTableThroughChanges_data();
    void sumsAgreeWithTheTableThroughChanges();
    void sumsAreRoundedByTheColumnsMode_data();
    void sumsAreRoundedByTheColumnsMode();
    void fixedTextsAndCounts_data();
    void fixedTextsAndCounts();

private:
    // Created fresh by init for every data row, so each row starts with an empty journal table.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestFooterValues::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestFooterValues::cleanup()
{
    // The sink is released before the database, the reverse of the order init created them in.
    m_messages.reset();
    m_db.reset();
}

void TestFooterValues::sumsAgreeWithTheTableThroughChanges_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("whole journal") << "";
    QTest::newRow("one category") << " WHERE MONEY_TYPE_ID = 'G001002'";
}

// Given a journal of 700 entries (more than the rows held in memory at once) shown with footers,
// when rows are edited, added and deleted through the component, then the footer sums, the
// computed balance's sum and the count equal the table's own aggregates over the rows shown.
void TestFooterValues::sumsAgreeWithTheTableThroughChanges()
{
    QFETCH(QString, condition);
    {
        TransactionScope transaction(m_db->db());
        for (int i = 1; i <= 700; ++i) {
            // Ids are zero-padded to six digits, e.g. 7 becomes "000007", so ORDER BY MONEY_ID
            // sorts them in numeric order.
            const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            // The into amount is i*0.1+0.005 (for i=3 that is 0.305), so the half cents make
            // rounding matter. The out amount cycles 0, 0.7, 1.4 by i%3. Odd i go to G001001 and
            // even i to G001002, so the "one category" row holds 350 entries.
            JournalFixture::insertEntry(*m_db, "R" + id, id, "未审核", i * 0.1 + 0.005, i % 3 * 0.7,
                                        i % 2 ? "G001001" : "G001002");
        }
        transaction.commit();
    }
    TZBQuery query;
    JournalFixture::configure(query);
    query.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE" + condition + " ORDER BY MONEY_ID");
    // An amount left empty counts 0 in the row's balance, and so in its sum.
    const QString balance = "COALESCE(MONEY_INTO_NUMBER, 0) - COALESCE(MONEY_OUT_NUMBER, 0)";
    // The calculated balance has two forms: a C++ lambda for rows held in memory and the SQL
    // expression balance. The footer sum must match SQL SUM over that expression, so the two forms
    // have to agree, including an empty amount counting as 0.
    query.addCalculatedField(
        "MONEY_SUM_NUMBER", FieldKind::Float,
        [](const DataSet &s, const RowValues &row) {
            return s.valueIn(row, "MONEY_INTO_NUMBER").toDouble() - s.valueIn(row, "MONEY_OUT_NUMBER").toDouble();
        },
        balance);
    query.OpenData();
    const auto expectFooters = [&](const char *step) {
        const QString where = condition.isEmpty() ? QString() : condition;
        for (const QString expression : {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER", "MONEY_SUM_NUMBER"}) {
            // MONEY_SUM_NUMBER is only a calculated field, so the table-side SUM uses the balance
            // expression in its place.
            const QString column = expression == "MONEY_SUM_NUMBER" ? balance : expression;
            const double table =
                m_db->scalar("SELECT SUM(" + column + ") FROM ZB_INTO_OUT_MONEY_TABLE" + where).toDouble();
            const QString footer = FooterValues::footer(footerItem(expression, "@Sum"), query).text;
            // The expected text is the SQL sum passed through RoundText with two decimals and an
            // empty mode, so the footer must round exactly as RoundText does.
            QVERIFY2(footer == RoundText(2, {}, table),
                     qPrintable(QStringLiteral("%1, %2: %3").arg(step, expression, footer)));
        }
        // For the whole journal the condition is empty, and mid(7) of it is also empty, so count()
        // runs without a predicate.
        const int rows = m_db->count("ZB_INTO_OUT_MONEY_TABLE", condition.mid(7));
        QVERIFY2(FooterValues::footer(footerItem("MONEY_ID", "@Count", "C"), query).text == QString::number(rows),
                 step);
    };
    expectFooters("opened");

    // One edit lands near the start and one near the end of a result larger than what is held in
    // memory, so both rows that are loaded and rows further on must be reflected in the sums.
    QVERIFY(query.moveTo(5));
    query.EditRecord();
    query.setValue("MONEY_INTO_NUMBER", 1000.555);
    query.SaveRecord();
    QVERIFY(query.moveTo(query.recordCount() - 3));
    query.EditRecord();
    // The out amount is set as text rather than a number; the sum must still take its numeric
    // value.
    query.setValue("MONEY_OUT_NUMBER", "12.5");
    query.SaveRecord();
    expectFooters("edited");

    query.AddRecord();
    // The added row is placed in G001002, so it also falls inside the "one category" condition,
    // and both data rows must see it in their sums and counts.
    query.setValue("MONEY_INTO_NUMBER", 0.335);
    query.setValue("MONEY_TYPE_ID", "G001002");
    query.SaveRecord();
    expectFooters("added");

    QVERIFY(query.moveTo(300));
    // The silent delete asks nothing; the check that follows confirms that no step raised any
    // message at all.
    query.DeleteRecord(DeleteOption::Silent);
    expectFooters("deleted");
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestFooterValues::sumsAreRoundedByTheColumnsMode_data()
{
    QTest::addColumn<double>("into");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    // With an empty mode, 1.235 at two decimals gives 1.24. The "五舍六入" mode gives 1.23 for 1.235
    // but 1.24 for 1.236. "一舍二入" turns 1.02 at one decimal into 1.1. At zero decimals with an
    // empty mode, 2.5 gives 3.
    QTest::newRow("two decimals, plain") << 1.235 << 2 << ""
                                         << "1.24";
    QTest::newRow("five drops") << 1.235 << 2 << "五舍六入"
                                << "1.23";
    QTest::newRow("six rounds up") << 1.236 << 2 << "五舍六入"
                                   << "1.24";
    QTest::newRow("one decimal") << 1.02 << 1 << "一舍二入"
                                 << "1.1";
    QTest::newRow("no decimals") << 2.5 << 0 << ""
                                 << "3";
}

void TestFooterValues::sumsAreRoundedByTheColumnsMode()
{
    QFETCH(double, into);
    QFETCH(int, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    JournalFixture::insertEntry(*m_db, "R1", "000001", "未审核", into, 0);
    // A second row of zeros leaves the sum equal to into, while the footer still has to add up
    // more than one row.
    JournalFixture::insertEntry(*m_db, "R2", "000002", "未审核", 0, 0);
    TZBQuery query;
    JournalFixture::configure(query);
    query.OpenData();
    QCOMPARE(FooterValues::footer(footerItem("MONEY_INTO_NUMBER", "@Sum"), query, {decimals, mode}).text, text);
}

void TestFooterValues::fixedTextsAndCounts_data()
{
    QTest::addColumn<TFieldsData>("item");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Cell::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");
    // An empty FooterKind gives Kind::None. A fixed text is shown as written and is right-aligned
    // only under a column whose value kind is "N". Counts are always right-aligned and formatted
    // by FooterFormat: "'共'000'条'" with 7 gives "共007条", "#,##0条" with 1234 gives "1,234条", and
    // "#" with 0 gives empty text.
    QTest::newRow("no footer") << footerItem("NOTE", "", "C") << 3 << Cell::Kind::None << "" << false;
    QTest::newRow("text under text") << footerItem("STATUS", "合计", "C") << 3 << Cell::Kind::Text << "合计" << false;
    QTest::newRow("text under number") << footerItem("MONEY_INTO_NUMBER", "合计:") << 3 << Cell::Kind::Text
                                       << "合计:" << true;
    QTest::newRow("count") << footerItem("MONEY_ID", "@Count", "C") << 3 << Cell::Kind::Count << "3" << true;
    QTest::newRow("count, empty") << footerItem("MONEY_ID", "@Count", "C", "#,##0") << 0 << Cell::Kind::Count << "0"
                                  << true;
    QTest::newRow("count with thousands and text")
        << footerItem("MONEY_ID", "@Count", "C", "#,##0条") << 1234 << Cell::Kind::Count << "1,234条" << true;
    QTest::newRow("count in quotes") << footerItem("MONEY_ID", "@Count", "C", "'共'000'条'") << 7 << Cell::Kind::Count
                                     << "共007条" << true;
    QTest::newRow("count, only when not zero")
        << footerItem("MONEY_ID", "@Count", "C", "#") << 0 << Cell::Kind::Count << "" << true;
    QTest::newRow("count with decimals") << footerItem("MONEY_ID", "@Count", "C", "0.00") << 12 << Cell::Kind::Count
                                         << "12.00" << true;
}

void TestFooterValues::fixedTextsAndCounts()
{
    QFETCH(TFieldsData, item);
    QFETCH(int, rows);
    QFETCH(Cell::Kind, kind);
    QFETCH(QString, text);
    QFETCH(bool, right);
    {
        TransactionScope transaction(m_db->db());
        for (int i = 1; i <= rows; ++i)
            JournalFixture::insertEntry(*m_db, QString::number(i), QString::number(i), "未审核", 1, 0);
        transaction.commit();
    }
    TZBQuery query;
    JournalFixture::configure(query);
    query.OpenData();
    // No rounding argument is passed, so the cell depends only on the item and the query.
    const Cell cell = FooterValues::footer(item, query);
    QCOMPARE(cell.kind, kind);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.alignRight, right);
}

QTEST_GUILESS_MAIN(TestFooterValues)
#include "tst_footervalues.moc"
