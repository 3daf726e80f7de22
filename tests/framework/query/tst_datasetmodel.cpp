#include "framework/messages/conversionerror.h"
#include "framework/query/datasetmodel.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <optional>

#include <stdexcept>

namespace {

// n journal entries: entry i has MONEY_ID i (six digits), income i % 5 and a record id that runs
// the other way, so that table order, MONEY_ID order and income order all differ.
void fillJournal(TestDatabase &db, int n)
{
    TransactionScope transaction(db.db());
    for (int i = 1; i <= n; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString record = QStringLiteral("R%1").arg(n + 1 - i, 6, 10, QLatin1Char('0'));
        JournalFixture::insertEntry(db, record, id, QStringLiteral("未审核"), i % 5, 1);
    }
    transaction.commit();
}

// The values of a column from the first row to the last, as the view shows them.
QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

enum class Cause { Conversion, Logic, PageRead };

} // namespace

class TestDataSetModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void failingValuesDoNotBreakThePaint_data();
    void failingValuesDoNotBreakThePaint();
    void headerSortOrdersThroughTheStatement_data();
    void headerSortOrdersThroughTheStatement();
    void sortKeepsWhatFollowsAComment();
    void sortKeepsTheComponentsSetUp();
    void sortIsRefusedWhereItCannotApply();
    void pagesAreReadWhileAnotherConnectionWrites();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestDataSetModel::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestDataSetModel::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestDataSetModel::failingValuesDoNotBreakThePaint_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("calculator: conversion") << Cause::Conversion << QStringList{"余额无法换算"};
    QTest::newRow("calculator: fault") << Cause::Logic << QStringList{"std::logic_error:no rate"};
    QTest::newRow("page cannot be read") << Cause::PageRead << QStringList{"数据库操作错误"};
}

// Given a shown grid whose rows beyond the first pages cannot be worked out, when it paints them
// again and again, then it keeps painting, those cells are empty, and the failure is reported
// once, after the paint.
void TestDataSetModel::failingValuesDoNotBreakThePaint()
{
    QFETCH(Cause, cause);
    QFETCH(QStringList, reported);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]ainter|paint device")));
    fillJournal(*m_db, 600);
    DataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID");
    set.addCalculatedField("BALANCE", FieldKind::Float, [cause](const DataSet &s, const RowValues &row) -> QVariant {
        if (s.valueIn(row, "MONEY_ID").toString() > "000400") {
            if (cause == Cause::Conversion)
                throw ConversionError(ConversionError::Kind::Other, QStringLiteral("余额无法换算"));
            if (cause == Cause::Logic)
                throw std::logic_error("no rate");
        }
        return s.valueIn(row, "MONEY_INTO_NUMBER").toDouble() - s.valueIn(row, "MONEY_OUT_NUMBER").toDouble();
    });
    set.open();
    if (cause == Cause::PageRead)
        m_db->db().setFaultInjector([](const QString &s) { return s.contains(".ZB_ROW_ID IN ("); });
    DataSetModel model(&set);
    QTableView view;
    view.setModel(&model);
    view.resize(700, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int id = model.columnOfField("MONEY_ID");
    QCOMPARE(model.index(0, id).data().toString(), "000001");

    // The last row's calculated cell is on screen.
    view.scrollTo(model.index(599, model.columnOfField("BALANCE")));
    view.viewport()->repaint();
    QVERIFY(m_messages->texts().isEmpty());
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(1);
        view.viewport()->repaint();
    }
    QTest::qWait(1);
    QCOMPARE(m_messages->texts().mid(0, 1), reported);
    const qsizetype boxes = m_messages->texts().size();
    view.viewport()->repaint();
    QTest::qWait(1);
    QCOMPARE(m_messages->texts().size(), boxes);
    // A failed calculation empties its own cell; a row that cannot be read, the whole row.
    QCOMPARE(model.index(599, id).data().toString(), cause == Cause::PageRead ? QString() : QStringLiteral("000600"));
    QVERIFY(!model.index(599, model.columnOfField("BALANCE")).data().isValid());
    QVERIFY(!view.grab().isNull());
    view.scrollToTop();
    view.viewport()->repaint();
    QCOMPARE(model.index(0, model.columnOfField("BALANCE")).data().toString(), "0.00");
}

void TestDataSetModel::headerSortOrdersThroughTheStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("cursorAfter"); // rows read whole are new rows after reopening
    QTest::newRow("read by pages")
        << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE J WHERE J.STATUS = '未审核' ORDER BY J.MONEY_ID"
        << "000123";
    QTest::newRow("literal longer in capitals")
        << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE STATUS <> 'ßßß' ORDER BY MONEY_ID LIMIT 1000"
        << "000004";
    QTest::newRow("line comment at the end")
        << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE J WHERE J.STATUS = '未审核' -- unaudited"
        << "000123";
    QTest::newRow("comments naming clauses")
        << "SELECT * -- from the journal\nFROM ZB_INTO_OUT_MONEY_TABLE /* ORDER BY nothing */ ORDER BY MONEY_ID"
        << "000004";
    QTest::newRow("read whole, joined")
        << "SELECT J.MONEY_ID, T.MONEY_TYPE_ID, J.MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE J, "
           "ZB_MONEY_INTO_OUT_TYPE_TABLE T WHERE J.MONEY_TYPE_ID = T.MONEY_TYPE_ID ORDER BY J.MONEY_ID"
        << "000004";
}

// Given a grid over a statement with its own order, when the user clicks a column header, then
// the rows are in that column's order (rows equal in it in the statement's order), the cursor
// stays on its record, and going back to no sort column gives the statement's order again.
void TestDataSetModel::headerSortOrdersThroughTheStatement()
{
    QFETCH(QString, statement);
    QFETCH(QString, cursorAfter);
    fillJournal(*m_db, 300);
    m_db->db().exec(
        QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME) "
                       "VALUES ('G001001', 'G001', '收入')"));
    DataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql(statement);
    set.open();
    DataSetModel model(&set);
    QTableView view;
    view.setModel(&model);
    model.bindSelection(view.selectionModel());
    view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view.setSortingEnabled(true);
    QCOMPARE(set.sql(), statement);
    const int id = model.columnOfField("MONEY_ID");
    const int into = model.columnOfField("MONEY_INTO_NUMBER");
    QVERIFY(model.isSortable(into));
    QVERIFY(set.moveTo(122));
    const QStringList byId = columnTexts(model, id);

    view.sortByColumn(into, Qt::DescendingOrder);
    QStringList expected = byId;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return a.toInt() % 5 > b.toInt() % 5; });
    QCOMPARE(columnTexts(model, id), expected);
    QCOMPARE(columnTexts(model, into).first(), "4.00");
    QCOMPARE(set.text("MONEY_ID"), cursorAfter);
    QCOMPARE(view.currentIndex().row(), set.currentRow());
    view.sortByColumn(into, Qt::AscendingOrder);
    QCOMPARE(columnTexts(model, into).first(), "0.00");

    view.sortByColumn(-1, Qt::AscendingOrder);
    QCOMPARE(set.sql(), statement);
    QCOMPARE(columnTexts(model, id), byId);
    QVERIFY(m_messages->texts().isEmpty());
}

// A line comment at the end of the statement's own order does not take in its limit.
void TestDataSetModel::sortKeepsWhatFollowsAComment()
{
    fillJournal(*m_db, 30);
    DataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID -- by number\nLIMIT 10");
    set.open();
    DataSetModel model(&set);
    model.sort(model.columnOfField("MONEY_INTO_NUMBER"), Qt::DescendingOrder);
    QCOMPARE(columnTexts(model, model.columnOfField("MONEY_ID")),
             QStringList(
                 {"000004", "000009", "000014", "000019", "000024", "000029", "000003", "000008", "000013", "000018"}));
}

// The component reopens its own way: labels and hidden columns of its field list survive.
void TestDataSetModel::sortKeepsTheComponentsSetUp()
{
    fillJournal(*m_db, 50);
    TZBQuery query;
    JournalFixture::configure(query);
    query.OpenData();
    DataSetModel model(&query);
    const int columns = model.columnCount();
    model.sort(model.columnOfField("MONEY_ID"), Qt::DescendingOrder);
    QCOMPARE(model.index(0, model.columnOfField("MONEY_ID")).data().toString(), "000050");
    QCOMPARE(query.text("MONEY_ID"), "000001");
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.headerData(model.columnOfField("MONEY_ID"), Qt::Horizontal).toString(), "记录编号");
    QVERIFY(m_messages->texts().isEmpty());
}

void TestDataSetModel::sortIsRefusedWhereItCannotApply()
{
    fillJournal(*m_db, 50);
    TZBQuery query;
    JournalFixture::configure(query);
    query.addCalculatedField("BALANCE", FieldKind::Float, [](const DataSet &, const RowValues &) { return 0.0; });
    query.OpenData();
    DataSetModel model(&query);
    const QString statement = query.sql();

    // A calculated column is no column of the statement.
    const int balance = model.columnOfField("BALANCE");
    QVERIFY(!model.isSortable(balance));
    model.sort(balance);
    QCOMPARE(query.sql(), statement);

    // A record being edited is not thrown away by a sort.
    QVERIFY(query.moveTo(3));
    query.EditRecord();
    query.setValue("MONEY_TEXT_FIELD1", "改");
    model.sort(model.columnOfField("MONEY_ID"), Qt::DescendingOrder);
    QCOMPARE(m_messages->texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    QVERIFY(query.isEditing());
    QCOMPARE(query.text("MONEY_TEXT_FIELD1"), "改");
    QCOMPARE(query.sql(), statement);
    query.CancelRecord();
    m_messages->clear();

    // Nor are records kept only in the data set.
    TZBQuery cached;
    attach(cached, m_db->db(), *m_messages);
    cached.setTableName("ZB_INTO_OUT_MONEY_SUM_TABLE");
    cached.OpenData();
    DataSetModel cachedModel(&cached);
    cached.CacheOnly = true;
    cached.AddRecord();
    cached.setValue("MONEY_TYPE_ID", "G001");
    cached.SaveRecord();
    cachedModel.sort(cachedModel.columnOfField("MONEY_TYPE_ID"), Qt::DescendingOrder);
    QCOMPARE(m_messages->texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    QCOMPARE(cached.recordCount(), 1);
    QCOMPARE(cached.text("MONEY_TYPE_ID"), "G001");
    m_messages->clear();

    // A sorted statement that cannot run leaves the data set open on its previous statement.
    m_db->db().setFaultInjector([](const QString &s) { return s.contains("ORDER BY 2 DESC"); });
    model.sort(model.columnOfField("MONEY_ID"), Qt::DescendingOrder);
    QCOMPARE(m_messages->texts(), QStringList{"数据库操作过程发生错误"});
    QVERIFY(query.isActive());
    QCOMPARE(query.sql(), statement);
    QCOMPARE(query.text("MONEY_ID"), "000001");
}

// Given another connection in the middle of a write transaction, when the grid shows rows not
// read yet, then they are read at once, as they were before that transaction.
void TestDataSetModel::pagesAreReadWhileAnotherConnectionWrites()
{
    fillJournal(*m_db, 1000);
    DataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID");
    set.open();
    DataSetModel model(&set);
    auto writer = m_db->connect(QStringLiteral("writer"));
    std::optional<TransactionScope> writing(std::in_place, *writer);
    writer->exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'w'"));

    QCOMPARE(model.index(900, model.columnOfField("MONEY_ID")).data().toString(), "000901");
    QCOMPARE(model.index(900, model.columnOfField("MONEY_TEXT_NOTE")).data().toString(), "");
    writing->commit();
    QTest::qWait(1);
    QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
