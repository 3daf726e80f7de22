#include "framework/query/datasetmodel.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/transactionscope.h"
#include "framework/ui/gridfooter.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbndbgrid.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace {

const QString layoutTable = QStringLiteral("SYS_MONEY_INTO_OUT_TABLE");

void fillJournal(TestDatabase &db, int n)
{
    TransactionScope transaction(db.db());
    for (int i = 1; i <= n; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        JournalFixture::insertEntry(db, "R" + id, id, i % 4 ? "未审核" : "已审核", i * 1.5, i % 3);
    }
    transaction.commit();
}

// The journal window's grid as a list window sets it up: the query with its field list and
// footers, the grid with the layout's key.
void setUpJournalGrid(TZBQuery &query, TZBNDBGrid &grid, const QString &user)
{
    JournalFixture::configure(query);
    query.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_ID");
    TFieldsDataArray fields = query.FieldsData();
    for (TFieldsData &f : fields) {
        if (f.FieldName == "STATUS")
            f.FooterKind = "合计";
        if (f.FieldName == "MONEY_ID")
            f.FooterKind = "@Count";
        if (f.ValueKind == "N")
            f.FooterKind = "@Sum";
    }
    query.SetFieldsData(fields);
    grid.setObjectName("ZBNDBGrid1");
    grid.FormName = "MoneyIntoOutForm";
    grid.LayoutTable = layoutTable;
    grid.LayoutUser = user;
    grid.SetFieldsData(fields);
    grid.setDataSet(&query);
    grid.resize(640, 300);
}

struct JournalGrid
{
    explicit JournalGrid(const QString &user = QStringLiteral("0001")) { setUpJournalGrid(query, grid, user); }
    int column(const QString &field) const { return grid.dataSetModel()->columnOfField(field); }
    QHeaderView *header() const { return grid.horizontalHeader(); }

    TZBQuery query;
    TZBNDBGrid grid;
};

} // namespace

class TestTZBNDBGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void footerStaysUnderItsColumns();
    void footerPlacedWhenRowsOpenInAShownGrid();
    void footerFollowsTheRowsOfTheDataSet();
    void layoutIsRestoredForItsUser();
    void rightClickRestoresTheDefaults();
    void closingTheWindowStoresTheLayout();
    void windowColoursCells();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestTZBNDBGrid::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestTZBNDBGrid::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

// Given a shown grid, when its rows open only then (as a window opens its list at its first
// showing) and the columns need a scroll bar, then the footer still sits between the rows and
// the scroll bar.
void TestTZBNDBGrid::footerPlacedWhenRowsOpenInAShownGrid()
{
    fillJournal(*m_db, 40);
    JournalGrid j;
    j.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.grid));
    j.query.OpenData();
    QTRY_VERIFY(!j.grid.footerPending());
    QTRY_VERIFY(j.grid.horizontalScrollBar()->isVisible());
    QTest::qWait(50);
    const QRect rows = j.grid.viewport()->geometry();
    GridFooter *footer = j.grid.footer();
    QCOMPARE(footer->geometry().top(), rows.bottom() + 1);
    QCOMPARE(footer->width(), rows.width());
    QVERIFY(j.grid.horizontalScrollBar()->mapTo(&j.grid, QPoint()).y() > footer->geometry().bottom());
    // Scrolled to the end, the last row shows whole above the footer.
    j.grid.verticalScrollBar()->setValue(j.grid.verticalScrollBar()->maximum());
    const int last = j.query.recordCount() - 1;
    QVERIFY(j.grid.rowViewportPosition(last) >= 0);
    QVERIFY(j.grid.rowViewportPosition(last) + j.grid.rowHeight(last) <= j.grid.viewport()->height());
}

// Given a shown grid with footers, when a column is resized, moved and the grid scrolled
// sideways, then every footer cell keeps its column's position and width, between the rows and
// the scroll bar.
void TestTZBNDBGrid::footerStaysUnderItsColumns()
{
    fillJournal(*m_db, 40);
    JournalGrid j;
    j.query.OpenData();
    j.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.grid));
    GridFooter *footer = j.grid.footer();
    QVERIFY(footer->isVisible());
    // The sums follow the first paint of the rows.
    QTRY_VERIFY(!j.grid.footerPending());
    const auto aligned = [&] {
        for (int c = 0; c < j.header()->count(); ++c) {
            if (j.grid.isColumnHidden(c))
                continue;
            const QRect cell = footer->cellRect(c);
            if (cell.left() != j.grid.columnViewportPosition(c) || cell.width() != j.grid.columnWidth(c))
                return false;
        }
        const QRect rows = j.grid.viewport()->geometry();
        return footer->geometry().top() == rows.bottom() + 1 && footer->geometry().left() == rows.left() &&
               footer->width() == rows.width();
    };
    QVERIFY(aligned());
    QCOMPARE(j.grid.footerText("MONEY_ID"), "40");
    QCOMPARE(j.grid.footerText("STATUS"), "合计");
    QCOMPARE(j.grid.footerText("MONEY_INTO_NUMBER"), "1230.00");

    j.header()->resizeSection(j.column("STATUS"), 150);
    QVERIFY(aligned());
    j.header()->moveSection(j.header()->visualIndex(j.column("MONEY_INTO_NUMBER")), 0);
    j.grid.horizontalScrollBar()->setValue(0);
    QVERIFY(aligned());
    QCOMPARE(footer->cellRect(j.column("MONEY_INTO_NUMBER")).left(), 0);
    j.grid.horizontalScrollBar()->setValue(j.grid.horizontalScrollBar()->maximum());
    QVERIFY(j.grid.horizontalScrollBar()->value() > 0);
    QVERIFY(aligned());
    QVERIFY(j.grid.horizontalScrollBar()->mapTo(&j.grid, QPoint()).y() > footer->geometry().bottom());
    j.grid.resize(500, 250);
    QVERIFY(aligned());
}

// Given a grid with footers, when rows are saved, deleted and added, then the footer follows.
void TestTZBNDBGrid::footerFollowsTheRowsOfTheDataSet()
{
    fillJournal(*m_db, 10);
    JournalGrid j;
    j.query.OpenData();
    QCOMPARE(j.grid.footerText("MONEY_INTO_NUMBER"), "82.50");
    QVERIFY(j.query.moveTo(0));
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 101.5);
    j.query.SaveRecord();
    QCOMPARE(j.grid.footerText("MONEY_INTO_NUMBER"), "182.50");
    j.query.DeleteRecord(DeleteOption::Silent);
    QTRY_COMPARE(j.grid.footerText("MONEY_ID"), "9");
    QCOMPARE(j.grid.footerText("MONEY_INTO_NUMBER"), "81.00");
    j.query.AddRecord();
    QTRY_COMPARE(j.grid.footerText("MONEY_ID"), "10");
    QVERIFY(!j.grid.isEnabled());
    j.query.CancelRecord();
    QVERIFY(j.grid.isEnabled());
    QCOMPARE(j.grid.footerText("MONEY_ID"), "9");
}

// Given a user who widens, moves and narrows columns of the grid and closes the window, when
// the window opens again, then the user's widths and order are back and the narrowed column is
// gone; another user sees the default layout.
void TestTZBNDBGrid::layoutIsRestoredForItsUser()
{
    fillJournal(*m_db, 5);
    int defaultWidth = 0;
    {
        JournalGrid j;
        j.query.OpenData();
        defaultWidth = j.grid.columnWidth(j.column("MONEY_TEXT_FIELD1"));
        j.header()->resizeSection(j.column("MONEY_TEXT_FIELD1"), 222);
        j.header()->moveSection(j.header()->visualIndex(j.column("MONEY_DATE")), 0);
        j.header()->resizeSection(j.column("EDIT_NAME"), 5);
        j.grid.SaveLayout();
    }
    QCOMPARE(m_db->count(layoutTable, "USE_ID = '0001'"), 9);

    JournalGrid again;
    again.query.OpenData();
    QCOMPARE(again.grid.columnWidth(again.column("MONEY_TEXT_FIELD1")), 222);
    QCOMPARE(again.header()->logicalIndex(0), again.column("MONEY_DATE"));
    QCOMPARE(again.column("EDIT_NAME"), -1);
    QCOMPARE(m_db->count(layoutTable, "USE_ID = '0001'"), 8);
    // Reopening (a new search) keeps what the user did since the window opened.
    again.header()->resizeSection(again.column("MONEY_ID"), 190);
    again.query.CloseData();
    again.query.OpenData();
    QCOMPARE(again.grid.columnWidth(again.column("MONEY_ID")), 190);
    QCOMPARE(again.header()->logicalIndex(0), again.column("MONEY_DATE"));

    JournalGrid other("0002");
    other.query.OpenData();
    QCOMPARE(other.grid.columnWidth(other.column("MONEY_TEXT_FIELD1")), defaultWidth);
    QCOMPARE(other.header()->logicalIndex(0), other.column("STATUS"));
    QVERIFY(other.column("EDIT_NAME") >= 0);
    QCOMPARE(m_messages->texts(), QStringList());
}

// Given a stored layout, when the user right-clicks the grid and confirms, then the rows are
// removed, the user is told to reopen the window, and closing stores nothing.
void TestTZBNDBGrid::rightClickRestoresTheDefaults()
{
    fillJournal(*m_db, 5);
    {
        JournalGrid j;
        j.query.OpenData();
        j.header()->resizeSection(j.column("MONEY_ID"), 200);
        j.grid.SaveLayout();
    }
    JournalGrid j;
    j.query.OpenData();
    QCOMPARE(j.grid.columnWidth(j.column("MONEY_ID")), 200);
    m_messages->answer({true});
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), j.grid.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(j.grid.viewport(), &click);
    QCOMPARE(m_messages->texts(), (QStringList{"是否恢复默认显示设置", "请关闭窗口后再重新打开"}));
    QCOMPARE(m_db->count(layoutTable), 0);
    j.header()->resizeSection(j.column("MONEY_ID"), 300);
    j.grid.SaveLayout();
    QCOMPARE(m_db->count(layoutTable), 0);
}

// Given a function window with its binding component, when the window is destroyed, then the
// grid's layout is stored.
void TestTZBNDBGrid::closingTheWindowStoresTheLayout()
{
    fillJournal(*m_db, 5);
    QWidget main;
    QPointer<QWidget> window = new QWidget(&main, Qt::Window);
    auto *binding = new TZBChild(window);
    auto *query = new TZBQuery(window);
    attach(*query, m_db->db(), *m_messages);
    auto *grid = new TZBNDBGrid(window);
    setUpJournalGrid(*query, *grid, "0001");
    binding->Attach();
    query->OpenData();
    grid->horizontalHeader()->resizeSection(grid->dataSetModel()->columnOfField("MONEY_TEXT_FIELD1"), 222);
    window->deleteLater();
    QTRY_VERIFY(window.isNull());
    QCOMPARE(
        m_db->scalar("SELECT FIELD_WIDTH FROM SYS_MONEY_INTO_OUT_TABLE WHERE FIELD_NAME = 'MONEY_TEXT_FIELD1'").toInt(),
        222);
}

// Given a window that draws unaudited entries on violet, then their cells are violet and the
// others are not.
void TestTZBNDBGrid::windowColoursCells()
{
    fillJournal(*m_db, 8);
    JournalGrid j;
    const QColor violet(255, 210, 255);
    j.grid.setOnApplyCellAttr([&](DataSet &set, int row, const QString &, TZBCellAttr &attr) {
        if (set.valueAt(row, set.fieldIndex("STATUS")).toString() == "未审核")
            attr.Background = violet;
    });
    j.query.OpenData();
    j.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.grid));
    const QImage shown = j.grid.viewport()->grab().toImage();
    const auto background = [&](int row) {
        const QRect cell = j.grid.visualRect(j.grid.model()->index(row, j.column("MONEY_TEXT_FIELD1")));
        return QColor(shown.pixel(cell.center()));
    };
    QCOMPARE(background(1), violet);
    QVERIFY(background(3) != violet);
}

QTEST_MAIN(TestTZBNDBGrid)
#include "tst_tzbndbgrid.moc"
