/*
 * Tests TZBDBGrid, where double-clicking a memo or picture cell opens a MemoFieldWindow. init
 * gives each test a fresh database and message recorder, and cleanup drops the messages before the
 * database. The doubleClick helper finds the cell by field name and clicks its centre. The memo
 * test runs twice, with the grid's MemoEditable on and off.
 */
#include "framework/query/dataset.h"
#include "framework/query/datasetmodel.h"
#include "framework/query/plaindataset.h"
#include "framework/ui/memofieldwindow.h"
#include "framework/ui/tzbdbgrid.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

class TestTZBDBGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void memoWindowFollowsTheRecord_data();
    void memoWindowFollowsTheRecord();
    void pictureCellOpensThePicture();

private:
    void doubleClick(TZBDBGrid &grid, int row, const QString &field);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestTZBDBGrid::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestTZBDBGrid::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestTZBDBGrid::doubleClick(TZBDBGrid &grid, int row, const QString &field)
{
    // The column is looked up by field name, so the test does not depend on column order.
    const QModelIndex index = grid.model()->index(row, grid.dataSetModel()->columnOfField(field));
    const QPoint at = grid.visualRect(index).center();
    // The click goes to the viewport, which is where the view receives mouse events; visualRect is
    // already in its coordinates.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

void TestTZBDBGrid::memoWindowFollowsTheRecord_data()
{
    QTest::addColumn<bool>("memoEditable");
    QTest::newRow("editable") << true;
    QTest::newRow("not editable") << false;
}

// Given a grid with a memo column, when the user double-clicks a memo cell, then the memo
// window shows that record's text under the column's title, follows the cursor, takes typing
// only while the record is being edited and the grid allows it, and closes with the data set.
void TestTZBDBGrid::memoWindowFollowsTheRecord()
{
    QFETCH(bool, memoEditable);
    JournalFixture::insertEntry(*m_db, "R1", "000001", "未审核");
    JournalFixture::insertEntry(*m_db, "R2", "000002", "未审核");
    // Record 000001 gets a two-line note joined by char(10), and every other record gets '短'.
    // ORDER BY puts 000002 at row 1, so the first double-click shows '短'.
    m_db->db().exec("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = CASE MONEY_ID WHEN '000001' THEN '第一行' || "
                    "char(10) || '第二行' ELSE '短' END");
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT MONEY_ID, MONEY_TEXT_NOTE || '' AS REMARK FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID");
    TZBDBGrid grid;
    grid.MemoEditable = memoEditable;
    grid.setDataSet(&set);
    set.open();
    // notifyFieldsChanged passes the new label on, and the memo window then shows it as its title.
    set.findField("REMARK")->setDisplayLabel("备注");
    set.notifyFieldsChanged();
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    doubleClick(grid, 1, "REMARK");
    MemoFieldWindow *memo = grid.memoWindow();
    QVERIFY(memo && memo->isVisible());
    QCOMPARE(memo->windowTitle(), "Memofield");
    QCOMPARE(memo->title(), "备注");
    QCOMPARE(memo->text(), "短");
    QVERIFY(memo->isTextReadOnly());
    // Moving to row 0 updates the open memo window without another double-click.
    QVERIFY(set.moveTo(0));
    QCOMPARE(memo->text(), "第一行\n第二行");

    set.edit();
    // Typing is accepted only while the record is being edited and MemoEditable is set.
    QCOMPARE(memo->isTextReadOnly(), !memoEditable);
    auto *editor = memo->findChild<QPlainTextEdit *>();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "!");
    // Typed text goes straight into the field value; when typing is refused the value is
    // unchanged.
    QCOMPARE(set.value("REMARK").toString(), memoEditable ? "第一行\n第二行!" : "第一行\n第二行");
    // Cancelling restores the stored text and makes the memo read-only again.
    set.cancel();
    QCOMPARE(memo->text(), "第一行\n第二行");
    QVERIFY(memo->isTextReadOnly());

    // Closing the data set hides the memo window.
    set.close();
    QVERIFY(!memo->isVisible());
}

// Given a grid over stored pictures, when a picture cell is double-clicked, then the memo window
// shows the picture.
void TestTZBDBGrid::pictureCellOpensThePicture()
{
    // Builds a small PNG in memory and stores it as the row's blob.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_db->db().exec("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (?, ?)", {"P1", png});
    PlainDataSet set;
    attach(set, m_db->db(), *m_messages);
    set.setSql("SELECT * FROM SYS_PRINT_DATA_TABLE");
    TZBDBGrid grid;
    grid.setDataSet(&set);
    set.open();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.cellDelegate()->kindOf(grid.model()->index(0, 1)), GridCellDelegate::CellKind::Picture);
    doubleClick(grid, 0, "PRINT_TABLE");
    QVERIFY(grid.memoWindow() && grid.memoWindow()->isVisible());
    QVERIFY(grid.memoWindow()->showsPicture());
    // The picture opened without any error message.
    QCOMPARE(m_messages->texts(), QStringList());
}

QTEST_MAIN(TestTZBDBGrid)
#include "tst_tzbdbgrid.moc"
