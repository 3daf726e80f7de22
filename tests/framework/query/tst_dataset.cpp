/*
 * Tests DataSet and its subclasses PlainDataSet and TZBQuery, together with DataSetModel, against
 * the test database. The tests check that statements that can be paged are read by pages of row
 * ids (statements containing ".ZB_ROW_ID IN (") and that other statements are read whole, with the
 * same rows in the same order either way. They also cover lookup and calculated fields, sums over
 * the rows shown, parameter binding, integer rounding and text cut to a field's byte width. Other
 * tests check that the field list is applied on opening, that handlers run in order, and that the
 * model and a table view follow every change of the cursor. init and cleanup give each test a new
 * database and message recorder. The database's recorder captures the statements sent to it, and
 * its fault injector makes chosen statements fail.
 */
#include "framework/messages/conversionerror.h"
#include "framework/messages/errorhandler.h"
#include "framework/messages/silentabort.h"
#include "framework/query/datasetmodel.h"
#include "framework/query/fieldvalue.h"
#include "framework/query/plaindataset.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/datafunctions.h"
#include "schema/tables.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

namespace {

// n journal entries with ids 000001.. in MONEY_ID order, income i and expense 1 for entry i.
void fillJournal(TestDatabase &db, int n)
{
    // The inserts share one transaction, committed only after the loop.
    TransactionScope transaction(db.db());
    for (int i = 1; i <= n; ++i) {
        // Zero-padding to six digits makes text order match numeric order, so ORDER BY MONEY_ID
        // follows i.
        const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        // Odd entries get G001001 and even ones G001002. For 100 entries the odd incomes sum to 1
        // + 3 + ... + 99 = 2500, the figure the sum tests expect.
        JournalFixture::insertEntry(db, id, id, QStringLiteral("未审核"), i, 1, i % 2 ? "G001001" : "G001002");
    }
    transaction.commit();
}

// n journal entries written out of MONEY_ID order (so that table order differs from every
// ordering a statement asks for), with notes that are NULL, empty, or hold apostrophes and
// keywords.
void fillShuffledJournal(TestDatabase &db, int n)
{
    // The first note is a null string, and the others cycle by i % 6.
    const QVariant notes[] = {QVariant(QMetaType::fromType<QString>()), "", "it's", "x ORDER BY y", "b", "a"};
    TransactionScope transaction(db.db());
    for (int k = 0; k < n; ++k) {
        // Because 7 shares no factor with 450, (k * 7) % n + 1 visits each id from 1 to n exactly
        // once, in a scattered order: 1, 8, 15, and so on.
        const int i = (k * 7) % n + 1;
        const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        // Incomes repeat every five entries, so ordering by amount produces ties that MONEY_ID
        // must break.
        JournalFixture::insertEntry(db, id, id, QStringLiteral("未审核"), i % 5, 1, i % 3 ? "G001001" : "G001002");
        db->exec("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = ? WHERE MONEY_ID = ?", {notes[i % 6], id});
    }
    transaction.commit();
}

// Statements that read a page of rows (not the single row that the fields are typed from).
int pageReads(const QStringList &statements)
{
    // The pattern requires a comma after the first id, so a single-row read such as "IN (5)" is
    // not counted.
    static const QRegularExpression page(QStringLiteral("\\.ZB_ROW_ID IN \\(\\d+,"));
    int reads = 0;
    for (const QString &statement : statements)
        reads += statement.contains(page) ? 1 : 0;
    return reads;
}

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithoutReadingEveryRow();
    void statementsThatCannotBePagedAreReadWhole();
    void rowsAsReadWhole_data();
    void rowsAsReadWhole();
    void orderIsKept_data();
    void orderIsKept();
    void lookedUpAndCalculatedFields();
    void calculatedFieldsFollowPostedValues();
    void aFailedCalculationEmptiesOnlyItsCell_data();
    void aFailedCalculationEmptiesOnlyItsCell();
    void sumsCoverTheRowsShown();
    void parametersArePlacedWhereTheEngineReadsThem_data();
    void parametersArePlacedWhereTheEngineReadsThem();
    void integersAreBoundRounded_data();
    void integersAreBoundRounded();
    void sumsOverRunsAndScatteredRows_data();
    void sumsOverRunsAndScatteredRows();
    void calculatedSumsOverEitherColumns_data();
    void calculatedSumsOverEitherColumns();
    void sumOnlyFieldsComeFromTheStatement_data();
    void sumOnlyFieldsComeFromTheStatement();
    void textIsCutAtAWholeCharacter_data();
    void textIsCutAtAWholeCharacter();
    void fieldListAppliedOnOpening();
    void handlersRunComponentFirst();
    void modelFollowsEveryChange();
    void viewAndCursorMoveTogether();

private:
    // Both objects are recreated for every test in init, so no test sees another's rows or
    // messages.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestDataSet::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestDataSet::cleanup()
{
    // The recorder is dropped before the database, the reverse of the order in which they were
    // made.
    m_messages.reset();
    m_db.reset();
}

void TestDataSet::opensWithoutReadingEveryRow()
{
    // 1000 entries; the condition keeps ids above 000010, which leaves 990 rows.
    fillJournal(*m_db, 1000);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE J WHERE J.MONEY_ID > '000010' ORDER BY MONEY_ID DESC");
    QStringList statements;
    m_db->db().setRecorder(&statements);
    // Opening reads only the first page; the assertion below counts one page read.
    set.open();
    QCOMPARE(set.recordCount(), 990);
    QCOMPARE(set.text("MONEY_ID"), "001000");
    QCOMPARE(pageReads(statements), 1);
    // Moving to the last row reads a second page instead of every row in between.
    QVERIFY(set.last());
    QCOMPARE(set.text("MONEY_ID"), "000011");
    QCOMPARE(set.value("MONEY_INTO_NUMBER").toDouble(), 11.0);
    QCOMPARE(pageReads(statements), 2);
    // In descending order, row 500 holds id 1000 - 500 = 000500.
    QVERIFY(set.moveTo(500));
    QCOMPARE(set.text("MONEY_ID"), "000500");
    // Valid rows are 0 to 989, so 990 is refused.
    QVERIFY(!set.moveTo(990));
    m_db->db().setRecorder(nullptr);

    // A page that cannot be read leaves the cursor where it was, and views see empty cells.
    m_db->db().setFaultInjector([](const QString &s) { return s.contains(".ZB_ROW_ID IN ("); });
    DataSetModel model(&set);
    // Row 750 is not yet read, so the view gets an empty cell instead of an exception.
    QVERIFY(!model.index(750, 0).data().isValid());
    // The failed page read throws DatabaseError, and the cursor stays on row 500.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, set.moveTo(750));
    QCOMPARE(set.currentRow(), 500);
    QCOMPARE(set.text("MONEY_ID"), "000500");
    m_db->db().setFaultInjector(nullptr);
    QCoreApplication::processEvents(); // the next paint reads the row again
    // Once page reads work again, the model's cell matches the data set's value.
    QCOMPARE(model.index(750, 0).data().toString(), set.valueAt(750, 0).toString());
}

void TestDataSet::statementsThatCannotBePagedAreReadWhole()
{
    // A single type row and a single month row make the join return exactly one row.
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                                   "MONEY_TYPE_NAME, ORDER_ID) VALUES ('G001', 'G', '收入', 1)"));
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_TYPE_ID, STATUS) "
                                   "VALUES ('2007年03月', 'G001', '未审核')"));
    TZBQuery ledger;
    attach(ledger, m_db->db(), *m_messages);
    ledger.setTableName("ZB_MONEY_MONTH_TABLE");
    // DISTINCT over a join is the kind of statement that is read whole instead of being paged.
    ledger.setSql("SELECT DISTINCT B.ORDER_ID,B.MONEY_TYPE_NAME,A.* FROM ZB_MONEY_MONTH_TABLE A,"
                  "ZB_MONEY_INTO_OUT_TYPE_TABLE B WHERE A.MONEY_TYPE_ID = B.MONEY_TYPE_ID ORDER BY A.MONEY_MONTH");
    // Updates go to the month table alone, keyed by month and type.
    ledger.setUpdateSql(JournalFixture::updateSql("ZB_MONEY_MONTH_TABLE", {"MONEY_MONTH", "MONEY_TYPE_ID"}));
    ledger.OpenData();
    QCOMPARE(ledger.recordCount(), 1);
    QCOMPARE(ledger.text("MONEY_TYPE_NAME"), "收入");
    // Field names are matched without regard to case.
    QCOMPARE(ledger.fieldIndex("money_type_id"), ledger.fieldIndex("MONEY_TYPE_ID"));
    // The joined statement is written back to its one table.
    ledger.EditRecord();
    ledger.setValue("INTO_MONEY", 12.5);
    ledger.SaveRecord();
    // The edit reached the stored row through the update statement.
    QCOMPARE(m_db->scalar("SELECT INTO_MONEY FROM ZB_MONEY_MONTH_TABLE").toDouble(), 12.5);
}

void TestDataSet::rowsAsReadWhole_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("all columns") << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID";
    // The ORDER BY inside the quoted text must not be taken as the statement's ordering.
    QTest::newRow("keyword inside quoted text")
        << "SELECT MONEY_ID, MONEY_TEXT_NOTE FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TEXT_NOTE <> 'x ORDER BY y' "
           "ORDER BY MONEY_ID DESC";
    QTest::newRow("apostrophe in a condition")
        << "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TEXT_NOTE = 'it''s' ORDER BY MONEY_ID";
    QTest::newRow("NULLs in a descending order")
        << "SELECT MONEY_ID, MONEY_TEXT_NOTE FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_TEXT_NOTE DESC, MONEY_ID";
    QTest::newRow("alias and correlated sub-select")
        << "SELECT J.MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE J WHERE EXISTS (SELECT 1 FROM ZB_INTO_OUT_MONEY_TABLE K "
           "WHERE K.MONEY_ID < J.MONEY_ID AND K.MONEY_TYPE_ID = 'G001002') ORDER BY J.MONEY_DATE, J.MONEY_ID DESC";
    // Ordering by position, with NULLs placed last, must survive paging.
    QTest::newRow("by position, NULLs last")
        << "SELECT MONEY_TEXT_NOTE, MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1 DESC NULLS LAST, MONEY_ID";
    QTest::newRow("by a bracketed position") << "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY (1) DESC";
    // The trailing line comment is the reason readWhole closes its sub-select on a new line.
    QTest::newRow("by position, then a comment")
        << "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1 -- oldest first";
    // The alias MONEY_INTO_NUMBER shadows the column of the same name, so ORDER BY must sort by
    // the negated value.
    QTest::newRow("by a result alias that is also a column")
        << "SELECT -MONEY_INTO_NUMBER AS MONEY_INTO_NUMBER, MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE "
           "ORDER BY MONEY_INTO_NUMBER, MONEY_ID";
    QTest::newRow("amounts computed in the statement")
        << "SELECT MONEY_ID, MONEY_INTO_NUMBER * 1000000 AS BIG, MONEY_INTO_NUMBER - MONEY_OUT_NUMBER AS NET "
           "FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID";
    // Aggregates give a single row and have no row ids to page by.
    QTest::newRow("sum over all rows") << "SELECT SUM(MONEY_INTO_NUMBER) AS S FROM ZB_INTO_OUT_MONEY_TABLE";
    QTest::newRow("count with a condition")
        << "SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001002'";
    QTest::newRow("totals as the statistics read them")
        << "SELECT SUM(MONEY_INTO_NUMBER) AS MONEY_INTO_NUMBER,SUM(MONEY_OUT_NUMBER) AS MONEY_OUT_NUMBER, "
           "(SUM(MONEY_INTO_NUMBER) - SUM(MONEY_OUT_NUMBER)) AS MONEY_SUM_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE WHERE  "
           "MONEY_TYPE_ID = 'G001001'";
    QTest::newRow("largest in lower case") << "select max(money_id) from zb_into_out_money_table";
    // Row numbers computed over the whole table must match whether or not the rows are paged.
    QTest::newRow("numbered over all rows")
        << "SELECT MONEY_ID, row_number() OVER (ORDER BY MONEY_ID DESC) AS N FROM ZB_INTO_OUT_MONEY_TABLE "
           "ORDER BY MONEY_ID";
}

// The data set shows the rows the statement gives when it is run as it stands, in its order, and
// shows them as it does when it reads the statement whole (a sub-select is never paged).
void TestDataSet::rowsAsReadWhole()
{
    QFETCH(QString, statement);
    // Shuffled rows make table order differ from every requested order.
    fillShuffledJournal(*m_db, 450);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql(statement);
    set.open();
    DataSet readWhole;
    attach(readWhole, m_db->db(), *m_messages);
    // The newline before the closing parenthesis keeps a trailing line comment from swallowing ")
    // W".
    readWhole.setSql("SELECT * FROM (" + statement + "\n) W");
    readWhole.open();
    // Renders every model cell as text, joined into one '|' line per row, so both data sets are
    // compared as a view shows them.
    auto cells = [](DataSet &shown) {
        DataSetModel model(&shown);
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList values;
            for (int column = 0; column < model.columnCount(); ++column)
                values.append(model.index(row, column).data().toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    };
    // The paged data set and the data set read whole must show identical cells.
    QCOMPARE(cells(set), cells(readWhole));

    QStringList shown;
    for (int row = 0; row < set.recordCount(); ++row) {
        QStringList values;
        for (int i = 0; i < set.fieldCount(); ++i)
            values.append(set.valueAt(row, i).toString());
        shown.append(values.join(QLatin1Char('|')));
    }
    QStringList whole;
    // The statement run directly on the connection gives the reference rows.
    QSqlQuery query = m_db->db().exec(statement);
    // Every column but the row id, which comes last.
    const bool withRowId = Schema::isRowIdColumn(query.record().fieldName(query.record().count() - 1));
    QCOMPARE(query.record().count() - (withRowId ? 1 : 0), set.fieldCount());
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < set.fieldCount(); ++i)
            values.append(set.field(i).fromDatabase(query.value(i)).toString());
        whole.append(values.join(QLatin1Char('|')));
    }
    QCOMPARE(shown, whole);
}

void TestDataSet::orderIsKept_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // All expenses are 1, so MONEY_ID DESC decides the order: 000012 comes first and 000001 last.
    QTest::newRow("by column") << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_OUT_NUMBER, MONEY_ID DESC"
                               << "000012"
                               << "000001";
    QTest::newRow("by position") << "SELECT MONEY_ID, MONEY_DATE FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1 DESC"
                                 << "000012"
                                 << "000001";
    // Column 0 is the negated income, ascending, so -12 comes first.
    QTest::newRow("by position of an expression")
        << "SELECT -MONEY_INTO_NUMBER AS N, MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1"
        << "-12"
        << "-1";
    QTest::newRow("by result alias") << "SELECT MONEY_ID AS X FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY X DESC"
                                     << "000012"
                                     << "000001";
    // Ids above 000005 leave 000006 to 000012 in ascending order.
    QTest::newRow("sub-select in the condition")
        << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_ID IN (SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE "
           "WHERE MONEY_ID > '000005') ORDER BY MONEY_ID"
        << "000006"
        << "000012";
}

void TestDataSet::orderIsKept()
{
    QFETCH(QString, statement);
    QFETCH(QString, first);
    QFETCH(QString, last);
    fillJournal(*m_db, 12);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql(statement);
    set.open();
    // value(0) reads the first result column of the current row.
    QCOMPARE(set.value(0).toString(), first);
    QVERIFY(set.last());
    QCOMPARE(set.value(0).toString(), last);
}

void TestDataSet::lookedUpAndCalculatedFields()
{
    fillJournal(*m_db, 3);
    m_db->db().exec(
        QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                       "MONEY_TYPE_NAME) VALUES ('G001001', 'G001', '办公费'), ('G001002', 'G001', '差旅费')"));
    TZBQuery query;
    JournalFixture::configure(query);
    // MONEY_TYPE_NAME is looked up by MONEY_TYPE_ID through the given two-column statement.
    query.addLookupField("MONEY_TYPE_NAME", FieldKind::Text, 20, "MONEY_TYPE_ID",
                         "SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE");
    query.addCalculatedField(
        "MONEY_SUM_NUMBER", FieldKind::Float,
        [](const DataSet &set, const RowValues &row) {
            return ReadNumber(set.valueIn(row, "MONEY_INTO_NUMBER").toString()) -
                   ReadNumber(set.valueIn(row, "MONEY_OUT_NUMBER").toString());
        },
        "MONEY_INTO_NUMBER - MONEY_OUT_NUMBER");
    query.OpenData();
    // Row 1 is entry 000002: even, so G001002, with income 2 and expense 1, giving a net of 1.
    QVERIFY(query.moveTo(1));
    QCOMPARE(query.text("MONEY_TYPE_NAME"), "差旅费");
    QCOMPARE(query.value("MONEY_SUM_NUMBER").toDouble(), 1.0);
    query.EditRecord();
    query.setValue("MONEY_TYPE_ID", "G001001");
    query.setValue("MONEY_OUT_NUMBER", 5);
    // The lookup and the calculation follow the edited values before the record is saved: 2 - 5 =
    // -3.
    QCOMPARE(query.text("MONEY_TYPE_NAME"), "办公费");
    QCOMPARE(query.value("MONEY_SUM_NUMBER").toDouble(), -3.0);
    query.SaveRecord();
    // Reopening keeps the declared fields.
    query.CloseData();
    query.OpenData();
    QVERIFY(query.moveTo(1));
    // The saved type id now gives the other name through the lookup.
    QCOMPARE(query.text("MONEY_TYPE_NAME"), "办公费");
}

// Saving gives typed numbers their stored form; what is calculated from them follows.
void TestDataSet::calculatedFieldsFollowPostedValues()
{
    fillJournal(*m_db, 1);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.addCalculatedField("NET", FieldKind::Float, [](const DataSet &set, const RowValues &row) {
        return set.valueIn(row, "MONEY_INTO_NUMBER").toDouble() - set.valueIn(row, "MONEY_OUT_NUMBER").toDouble();
    });
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE");
    set.open();
    set.edit();
    // The typed text carries a currency sign and a thousands separator; posting stores it as
    // 1000.5.
    set.setValue("MONEY_INTO_NUMBER", QStringLiteral("￥1,000.50"));
    set.post();
    QCOMPARE(set.value("MONEY_INTO_NUMBER").toDouble(), 1000.5);
    // The net is recalculated from the posted value: 1000.5 - 1 = 999.5.
    QCOMPARE(set.value("NET").toDouble(), 999.5);
    // The stored row is updated too, not only the current record's buffer.
    QCOMPARE(set.valueAt(0, set.fieldIndex("NET")).toDouble(), 999.5);
}

void TestDataSet::aFailedCalculationEmptiesOnlyItsCell_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("read by pages") << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID";
    // DISTINCT forces the whole read, so both reading paths are checked.
    QTest::newRow("read whole") << "SELECT DISTINCT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID";
}

// Given a calculated field that cannot be worked out for one row (bad data in that row), the
// data set still opens, the rows read with that row and the row's other values show, the cursor
// moves onto it, the value reads null there and a view learns why; a new record can be added.
void TestDataSet::aFailedCalculationEmptiesOnlyItsCell()
{
    QFETCH(QString, statement);
    fillJournal(*m_db, 5);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.addCalculatedField("RATE", FieldKind::Float, [](const DataSet &set, const RowValues &row) -> QVariant {
        const QString id = set.valueIn(row, "MONEY_ID").toString();
        // The calculation also fails for an empty id, the state of a freshly appended record.
        if (id == "000002" || id.isEmpty())
            throw ConversionError(ConversionError::Kind::Other, QStringLiteral("汇率无法换算"));
        return id.toInt() * 0.5;
    });
    set.setSql(statement);
    set.open();
    const int rate = set.fieldIndex("RATE");
    // Row 2 is 000003, so the rate is 3 * 0.5 = 1.5.
    QCOMPARE(set.valueAt(2, rate).toDouble(), 1.5);
    QCOMPARE(set.valueAt(1, set.fieldIndex("MONEY_ID")).toString(), "000002");
    // The failed cell holds the exception, which calculationFailure gets back and presentError
    // turns into the warning text.
    const std::exception_ptr failure = DataSet::calculationFailure(set.valueAt(1, rate));
    QVERIFY(failure);
    QCOMPARE(presentError(failure).warning, "汇率无法换算");
    QVERIFY(!DataSet::calculationFailure(set.valueAt(2, rate)));

    QVERIFY(set.moveTo(1));
    QCOMPARE(set.text("MONEY_ID"), "000002");
    QVERIFY(!set.value("RATE").isValid());
    QVERIFY(!set.valueIn(set.currentValues(), "RATE").isValid());
    // The new record has no id yet, so its rate fails and reads as null.
    set.append();
    QVERIFY(set.isEditing());
    QVERIFY(!set.value("RATE").isValid());
    set.setValue("MONEY_ID", "000004");
    // Setting the id recalculates the rate: 4 * 0.5 = 2.0.
    QCOMPARE(set.value("RATE").toDouble(), 2.0);
}

void TestDataSet::parametersArePlacedWhereTheEngineReadsThem_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("rows");
    // The head matches only 000001. The quoted alias "ID:P" also contains the parameter's name,
    // yet it must not take the value.
    const QString head = "SELECT MONEY_ID AS \"ID:P\" FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '000001'";
    // If the value were pasted into the comment, its newline would end the comment and OR 1 = 1
    // would return all three rows.
    QTest::newRow("line comment") << head + " -- for :p\n" << QVariant("\n OR 1 = 1 --") << 1;
    QTest::newRow("block comment") << head + " /* for :p */" << QVariant("*/ OR 1 = 1 --") << 1;
    QTest::newRow("quoted name") << "SELECT MONEY_ID AS \":p\" FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '000001'"
                                 << QVariant("\" FROM ZB_INTO_OUT_MONEY_TABLE --") << 1;
    // A double would round this number to a neighbouring value, making the comparison false and
    // the count 0.
    QTest::newRow("whole number beyond a double's digits")
        << head + " AND :p = 9007199254740993" << QVariant(qint64(9007199254740993)) << 1;
    // The apostrophe inside the comment must not open a string, so the later :p is bound and
    // matches 000002 as well.
    QTest::newRow("apostrophe in a comment")
        << head + " -- isn't :p\n OR MONEY_ID = :p OR MONEY_ID = 'x'" << QVariant("000002") << 2;
}

// A parameter's value goes where the engine reads a value, never into a comment or a quoted name,
// where its text would end them and be read as statement text; a whole number keeps every digit.
void TestDataSet::parametersArePlacedWhereTheEngineReadsThem()
{
    QFETCH(QString, statement);
    QFETCH(QVariant, value);
    QFETCH(int, rows);
    fillJournal(*m_db, 3);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql(statement);
    // The parameter is set as "P", while the statement writes ":p".
    set.setParameter("P", value);
    set.open();
    QCOMPARE(set.recordCount(), rows);
}

void TestDataSet::integersAreBoundRounded_data()
{
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QVariant>("bound"); // null: bound as no number
    // A null qint64 value; only its nullness is compared.
    const QVariant none(QMetaType::fromType<qint64>());
    QTest::newRow("whole") << QVariant("12") << QVariant(qint64(12));
    QTest::newRow("fraction up") << QVariant("12.7") << QVariant(qint64(13));
    // The tie is rounded away from zero, to -3.
    QTest::newRow("negative tie") << QVariant("-2.5") << QVariant(qint64(-3));
    QTest::newRow("typed as a double") << QVariant(99.6) << QVariant(qint64(100));
    QTest::newRow("largest") << QVariant("9223372036854774784") << QVariant(qint64(9223372036854774784));
    QTest::newRow("beyond 64 bits") << QVariant("99999999999999999999") << none;
    // The smallest qint64 itself is refused and bound as no number.
    QTest::newRow("at the 64-bit limit") << QVariant("-9223372036854775808") << none;
    QTest::newRow("not a number") << QVariant("12a") << none;
}

void TestDataSet::integersAreBoundRounded()
{
    QFETCH(QVariant, typed);
    QFETCH(QVariant, bound);
    // Converts the typed value to what is bound for an integer field.
    const QVariant actual = FieldValue::forBinding(FieldKind::Integer, typed);
    QCOMPARE(actual.isNull(), bound.isNull());
    if (!bound.isNull())
        QCOMPARE(actual.toLongLong(), bound.toLongLong());
}

void TestDataSet::sumsCoverTheRowsShown()
{
    // The condition keeps the 50 odd entries: incomes sum to 2500, expenses to 50, and the net to
    // 2450.
    fillJournal(*m_db, 100);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.addCalculatedField(
        "MONEY_SUM_NUMBER", FieldKind::Float,
        [](const DataSet &set, const RowValues &row) {
            return ReadNumber(set.valueIn(row, "MONEY_INTO_NUMBER").toString()) -
                   ReadNumber(set.valueIn(row, "MONEY_OUT_NUMBER").toString());
        },
        "MONEY_INTO_NUMBER - MONEY_OUT_NUMBER");
    // With neither a function nor a sum expression, the field has no sum, and sum returns null.
    set.addCalculatedField("NO_SQL", FieldKind::Float, nullptr);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001001' ORDER BY MONEY_ID");
    set.open();
    QCOMPARE(set.sum("MONEY_INTO_NUMBER").toDouble(), 2500.0);
    QCOMPARE(set.sum("MONEY_SUM_NUMBER").toDouble(), 2450.0);
    QVERIFY(set.sum("NO_SQL").isNull());

    // A row another connection adds is not shown until the data set opens again.
    JournalFixture::insertEntry(*m_db, "900001", "900001", QStringLiteral("未审核"), 1000, 0);
    // The sum still covers only the rows read when the data set opened.
    QCOMPARE(set.sum("MONEY_INTO_NUMBER").toDouble(), 2500.0);

    // A record added here counts as shown, although the table does not hold it (a work table
    // filled in memory) and it does not meet the statement's condition.
    set.append();
    set.setValue("MONEY_TYPE_ID", "G001002");
    set.setValue("MONEY_INTO_NUMBER", "7");
    set.setValue("MONEY_OUT_NUMBER", 2);
    // The new record adds income 7 and a net of 7 - 2 = 5, giving 2507 and 2455 over 51 rows.
    set.post();
    QCOMPARE(set.recordCount(), 51);
    QCOMPARE(set.sum("MONEY_INTO_NUMBER").toDouble(), 2507.0);
    QCOMPARE(set.sum("MONEY_SUM_NUMBER").toDouble(), 2455.0);

    // Rows changed or taken out here count as shown.
    QVERIFY(set.first());
    set.edit();
    // Row 0 is 000001, so its income rises by 100.
    set.setValue("MONEY_INTO_NUMBER", 101);
    set.post();
    // Row 1 is 000003, with income 3 and net 2: 2507 + 100 - 3 = 2604, and 2455 + 100 - 2 = 2553.
    set.removeRow(1);
    QCOMPARE(set.sum("MONEY_INTO_NUMBER").toDouble(), 2604.0);
    QCOMPARE(set.sum("MONEY_SUM_NUMBER").toDouble(), 2553.0);
}

// Stored rows are summed by their ids, runs of consecutive ids as ranges, a statement taking a
// limited number of terms; every row shown must count exactly once.
void TestDataSet::sumsOverRunsAndScatteredRows_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("one run") << "1 = 1";
    QTest::newRow("scattered rows") << "ZB_ROW_ID % 2 = 0";
    QTest::newRow("short runs") << "ZB_ROW_ID % 3 <> 0";
    QTest::newRow("runs and single rows") << "ZB_ROW_ID % 5 IN (0, 1, 3)";
}

void TestDataSet::sumsOverRunsAndScatteredRows()
{
    QFETCH(QString, condition);
    // 3000 entries, ordered by date rather than by row id, so the rows shown are not in id order.
    fillJournal(*m_db, 3000);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE " + condition + " ORDER BY MONEY_DATE DESC, MONEY_ID");
    set.open();
    QStringList recorded;
    m_db->db().setRecorder(&recorded);
    // Statements are recorded only around the sum, so they can be counted.
    const double sum = set.sum("MONEY_INTO_NUMBER").toDouble();
    m_db->db().setRecorder(nullptr);
    QCOMPARE(sum,
             m_db->scalar("SELECT SUM(MONEY_INTO_NUMBER) FROM ZB_INTO_OUT_MONEY_TABLE WHERE " + condition).toDouble());
    // When every row is shown, a single SUM statement is expected.
    if (condition == "1 = 1")
        QCOMPARE(recorded.filter("SUM(").size(), 1);
}

// A calculated field's sum expression may name the statement's columns or its table's.
void TestDataSet::calculatedSumsOverEitherColumns_data()
{
    QTest::addColumn<QString>("sumExpression");
    QTest::newRow("columns of the statement") << "INTO_N - OUT_N";
    QTest::newRow("columns of the table") << "MONEY_INTO_NUMBER - MONEY_OUT_NUMBER";
}

void TestDataSet::calculatedSumsOverEitherColumns()
{
    QFETCH(QString, sumExpression);
    fillJournal(*m_db, 100);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.addCalculatedField(
        "NET", FieldKind::Float,
        [](const DataSet &set, const RowValues &row) {
            // The row function reads the aliased columns, while the sum expression under test may
            // name either set of columns.
            return set.valueIn(row, "INTO_N").toDouble() - set.valueIn(row, "OUT_N").toDouble();
        },
        sumExpression);
    set.setSql("SELECT MONEY_ID, MONEY_INTO_NUMBER AS INTO_N, MONEY_OUT_NUMBER AS OUT_N FROM ZB_INTO_OUT_MONEY_TABLE "
               "WHERE MONEY_TYPE_ID = 'G001001' ORDER BY MONEY_ID");
    set.open();
    // The first row is 000001, with net 1 - 1 = 0.
    QCOMPARE(set.value("NET").toDouble(), 0.0);
    QCOMPARE(set.sum("NET").toDouble(), 2450.0);
}

// A field declared only for its sum has no values in the rows: the statement sums it, paged or
// read whole, over the columns of its table when it is paged.
void TestDataSet::sumOnlyFieldsComeFromTheStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("paged") << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001001'";
    QTest::newRow("paged, summed columns not shown")
        << "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001001' ORDER BY MONEY_ID";
    QTest::newRow("read whole") << "SELECT DISTINCT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001001'";
}

void TestDataSet::sumOnlyFieldsComeFromTheStatement()
{
    QFETCH(QString, statement);
    fillJournal(*m_db, 100);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    // The field has no row function, only a sum expression.
    set.addCalculatedField("NET", FieldKind::Float, nullptr, "MONEY_INTO_NUMBER - MONEY_OUT_NUMBER");
    set.setSql(statement);
    set.open();
    // The 50 odd entries give 2500 - 50 = 2450 in every case.
    QCOMPARE(set.sum("NET").toDouble(), 2450.0);
}

void TestDataSet::textIsCutAtAWholeCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ten characters fill 20 bytes") << "一二三四五六七八九十"
                                                  << "一二三四五六七八九十";
    QTest::newRow("an eleventh does not fit") << "一二三四五六七八九十百"
                                              << "一二三四五六七八九十";
    // One byte for the letter plus nine two-byte characters makes 19 bytes, and the tenth
    // character would need 21, so it is dropped instead of split.
    QTest::newRow("no half character") << "a一二三四五六七八九十"
                                       << "a一二三四五六七八九";
}

void TestDataSet::textIsCutAtAWholeCharacter()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    fillJournal(*m_db, 1);
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE");
    set.open();
    // The width is counted in bytes; ten two-byte characters fill it.
    QCOMPARE(set.findField("MONEY_DEPT_NAME")->width(), 20);
    set.edit();
    set.setValue("MONEY_DEPT_NAME", typed);
    QCOMPARE(set.text("MONEY_DEPT_NAME"), kept);
}

void TestDataSet::fieldListAppliedOnOpening()
{
    fillJournal(*m_db, 1);
    TZBQuery query;
    JournalFixture::configure(query);
    TFieldsDataArray fields = query.FieldsData();
    // Entries 1 to 3 are MONEY_ID, MONEY_DATE and MONEY_INTO_NUMBER, as the checks below confirm.
    fields[1].DisplayWidth = 20;
    fields[2].DisplayWidth = -1;
    fields[3].Visible = false;
    query.SetFieldsData(fields);
    query.OpenData();
    QCOMPARE(query.findField("MONEY_ID")->displayLabel(), "记录编号");
    QCOMPARE(query.findField("MONEY_ID")->displayWidth(), 20);
    QVERIFY(query.findField("MONEY_DATE")->isVisible());
    QCOMPARE(query.findField("MONEY_DATE")->displayWidth(), -1);
    QVERIFY(!query.findField("MONEY_INTO_NUMBER")->isVisible());
    // The fields left unchanged keep the width and visibility that the fixture's list gives them.
    QCOMPARE(query.findField("MONEY_OUT_NUMBER")->displayWidth(), 13);
    QVERIFY(!query.findField("MONEY_TEXT_NOTE")->isVisible());
}

void TestDataSet::handlersRunComponentFirst()
{
    JournalFixture::insertEntry(*m_db, "1", "1", QStringLiteral("已审核"));
    TZBQuery query;
    JournalFixture::configure(query);
    int windowCalls = 0;
    query.setBeforeEdit([&windowCalls](DataSet &) { ++windowCalls; });
    int scrolls = 0;
    query.setAfterScroll([&scrolls](DataSet &) { ++scrolls; });
    query.OpenData();
    // Opening places the cursor on a row, which runs the after-scroll handler.
    QVERIFY(scrolls > 0);
    // The component refuses the audited record before the window's handler is reached.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.EditRecord());
    QCOMPARE(windowCalls, 0);
    // InternalChange lets the audited record be edited, so the window's handler now runs once.
    query.InternalChange = true;
    query.EditRecord();
    QCOMPARE(windowCalls, 1);
}

void TestDataSet::modelFollowsEveryChange()
{
    fillJournal(*m_db, 450);
    TZBQuery query;
    JournalFixture::configure(query);
    DataSetModel model(&query);
    // The tester checks every signal and count that the model emits against the item-model rules,
    // failing the test through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    query.OpenData();
    QCOMPARE(model.rowCount(), 450);
    // There is one column per entry in the field list.
    QCOMPARE(model.columnCount(), query.FieldsData().size());
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), "记录编号");
    QCOMPARE(model.headerData(1, Qt::Horizontal, DataSetModel::FieldNameRole).toString(), "MONEY_ID");
    QCOMPARE(model.index(449, 1).data().toString(), "000450");

    query.AddRecord();
    QCOMPARE(model.rowCount(), 451);
    const int column = model.columnOfField("MONEY_TEXT_FIELD1");
    // Only the row being inserted is editable; stored rows are not.
    QVERIFY(model.flags(model.index(450, column)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
    QVERIFY(model.setData(model.index(450, column), "摘要"));
    QCOMPARE(query.text("MONEY_TEXT_FIELD1"), "摘要");
    // Cancelling removes the inserted row from the model.
    query.CancelRecord();
    QCOMPARE(model.rowCount(), 450);

    QVERIFY(query.moveTo(10));
    query.EditRecord();
    query.setValue("MONEY_TEXT_FIELD1", "改");
    // The model shows the unsaved edit at once, and the value persists after saving.
    QCOMPARE(model.index(10, column).data().toString(), "改");
    query.SaveRecord();
    QCOMPARE(model.index(10, column).data().toString(), "改");

    // The delete reaches both the table and the model.
    query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(model.rowCount(), 449);
    QCOMPARE(m_db->count("ZB_INTO_OUT_MONEY_TABLE"), 449);
    query.CloseData();
    // Closing empties the model.
    QCOMPARE(model.rowCount(), 0);
}

void TestDataSet::viewAndCursorMoveTogether()
{
    fillJournal(*m_db, 300);
    TZBQuery query;
    JournalFixture::configure(query);
    DataSetModel model(&query);
    QTableView view;
    view.setModel(&model);
    // Binds the view's selection to the data set's cursor in both directions.
    model.bindSelection(view.selectionModel());
    query.OpenData();
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.currentIndex().row(), 0);

    // Moving the view moves the cursor, and moving the cursor moves the view.
    view.setCurrentIndex(model.index(250, 1));
    QCOMPARE(query.currentRow(), 250);
    QVERIFY(query.moveTo(20));
    QCOMPARE(view.currentIndex().row(), 20);

    // While editing the view cannot take the cursor elsewhere.
    query.EditRecord();
    view.setCurrentIndex(model.index(5, 1));
    QCOMPARE(query.currentRow(), 20);
    QCOMPARE(view.currentIndex().row(), 20);
    query.CancelRecord();

    QVERIFY(query.last());
    QCOMPARE(view.currentIndex().row(), 299);

    // Labels, widths or visibility changing, or the data set opening again, keep the view on the
    // cursor's row.
    query.notifyFieldsChanged();
    QCOMPARE(view.currentIndex().row(), 299);
    query.CloseData();
    query.OpenData();
    QCOMPARE(query.currentRow(), 0);
    QCOMPARE(view.currentIndex().row(), 0);

    // Deleting a record moves the cursor once, to the record that takes its place, not first to
    // the one above it.
    QVERIFY(query.moveTo(100));
    QStringList scrolledTo;
    // Records each row the cursor lands on after a move.
    query.setAfterScroll([&scrolledTo](DataSet &set) { scrolledTo.append(set.text("MONEY_ID")); });
    query.DeleteRecord(DeleteOption::Silent);
    // Row 100 held 000101, so its successor 000102 takes row 100 without a stop at row 99.
    QCOMPARE(scrolledTo, QStringList{"000102"});
    QCOMPARE(view.currentIndex().row(), 100);

    // A window handler that stops the move's follow-up does not escape through the view.
    query.setAfterScroll([](DataSet &) { throw SilentAbort(); });
    view.setCurrentIndex(model.index(7, 1));
    QCOMPARE(query.currentRow(), 7);
    QCOMPARE(view.currentIndex().row(), 7);
    // The move still happens, and the abort is neither reported nor thrown out of the view.
    QVERIFY(m_messages->texts().isEmpty());
}

// QTEST_MAIN creates a full application object, which the QTableView shown in
// viewAndCursorMoveTogether needs.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
