// The journal's grid over 1,000,000 entries, set up as the journal window sets it up (field list
// with a fixed footer text, a row count and footer sums of the amounts and of the computed
// balance): opening to the first painted row, a page-down repaint at the end of the table, and
// the memory of the process after scrolling to the end. The journal is generated once in a
// temporary directory. Run on the offscreen platform unless another is chosen.
#include "benchjournal.h"
#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/gridfooter.h"
#include "framework/ui/tzbndbgrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

namespace {

constexpr int journalRows = 1000000;

Database &journal()
{
    return BenchJournal::journal(journalRows, BenchJournal::Entries::GridColumns);
}

using BenchJournal::memoryMb;

// Counts the paints of a widget, so that a benchmark knows its repaint really painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TFieldsData item(const char *field, const char *caption, const char *kind, int width, const char *footer = "")
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(field);
    d.DisplayName = QString::fromUtf8(caption);
    d.ValueKind = QString::fromLatin1(kind);
    d.DisplayWidth = width;
    d.FooterKind = QString::fromUtf8(footer);
    return d;
}

// The journal window's grid: its data set, field list, footers and layout key, opened.
struct JournalWindow
{
    JournalWindow()
    {
        query.setDatabase(&journal());
        query.setMessageSink(&MessageSink::current());
        query.setTableName(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"));
        query.setSql(QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_DATE,MONEY_ID"));
        query.ActiveStatus = true;
        query.setStatusEditValue(QStringLiteral("未审核"));
        query.addCalculatedField(
            QStringLiteral("MONEY_SUM_NUMBER"), FieldKind::Float,
            [](const DataSet &s, const RowValues &row) {
                return s.valueIn(row, QStringLiteral("MONEY_INTO_NUMBER")).toDouble() -
                       s.valueIn(row, QStringLiteral("MONEY_OUT_NUMBER")).toDouble();
            },
            QStringLiteral("MONEY_INTO_NUMBER - MONEY_OUT_NUMBER"));
        query.SetFieldsData(
            {item("STATUS", "状态", "C", 8, "合计"), item("MONEY_ID", "记录编号", "C", 12, "@Count"),
             item("MONEY_DATE", "账款日期", "D", 10), item("MONEY_INTO_NUMBER", "资金收入", "N", 13, "@Sum"),
             item("MONEY_OUT_NUMBER", "资金支出", "N", 13, "@Sum"),
             item("MONEY_SUM_NUMBER", "资金余额", "N", 13, "@Sum"), item("MONEY_TEXT_FIELD1", "部门", "C", 10),
             item("MONEY_TEXT_FIELD2", "摘要", "C", 20), item("MONEY_TEXT_NOTE", "备注", "C", 20),
             item("CREATE_NAME", "建档人员", "C", 8), item("CREATE_DATE", "建档日期", "D", 10)});
        grid.setObjectName(QStringLiteral("ZBNDBGrid1"));
        grid.FormName = QStringLiteral("MoneyIntoOutForm");
        grid.LayoutTable = QStringLiteral("SYS_MONEY_INTO_OUT_TABLE");
        grid.LayoutUser = QStringLiteral("0001");
        grid.setOnApplyCellAttr([](DataSet &set, int row, const QString &, TZBCellAttr &attr) {
            if (set.valueAt(row, set.fieldIndex(QStringLiteral("STATUS"))).toString() == QStringLiteral("未审核"))
                attr.Background = QColor(255, 210, 255);
        });
        grid.resize(1000, 700);
        grid.setDataSet(&query);
        grid.viewport()->installEventFilter(&painted);
    }

    // Opens the data set and shows the grid until its first rows are painted.
    void open()
    {
        query.OpenData();
        grid.show();
        while (!grid.windowHandle() || !grid.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        grid.viewport()->repaint();
    }

    // Page down from a page above the last one, painted.
    void pageDown()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        grid.viewport()->repaint();
        grid.footer()->repaint();
    }

    TZBQuery query;
    TZBNDBGrid grid;
    PaintCounter painted;
};

// Opening the window's grid: the data set opens (row ids, first page) and the first rows are
// painted, the footer shown; its values follow (next benchmark).
void BM_GridOpenToFirstPaint(benchmark::State &state)
{
    journal();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<JournalWindow>();
        state.ResumeTiming();
        window->open();
        state.PauseTiming();
        if (window->painted.paints == 0 || !window->grid.footer()->isVisible()) {
            state.SkipWithError("the grid did not paint");
            break;
        }
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Opening the window's grid until the footer's sums and count are worked out and painted.
void BM_GridOpenToFooterValues(benchmark::State &state)
{
    journal();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<JournalWindow>();
        state.ResumeTiming();
        window->open();
        while (window->grid.footerPending())
            QCoreApplication::processEvents();
        window->grid.footer()->repaint();
        state.PauseTiming();
        if (window->grid.footerText(QStringLiteral("MONEY_INTO_NUMBER")).isEmpty()) {
            state.SkipWithError("the footer has no sum");
            break;
        }
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// A page down at the end of the table and its repaint, the footer visible. Cold: the rows of
// the page are read from the database (the rows held in memory are dropped before each page);
// warm: they are held.
void BM_GridPageDownAtEnd(benchmark::State &state)
{
    journal();
    JournalWindow window;
    window.open();
    const bool cold = state.range(0) != 0;
    const int rows = window.query.recordCount();
    const int page = window.grid.viewport()->height() / window.grid.rowHeight(0);
    for (auto _ : state) {
        state.PauseTiming();
        window.grid.setCurrentIndex(window.grid.model()->index(rows - 1 - page, 0));
        window.grid.scrollTo(window.grid.currentIndex(), QAbstractItemView::PositionAtBottom);
        window.grid.viewport()->repaint();
        if (cold)
            window.query.refreshCurrent();
        const int before = window.painted.paints;
        state.ResumeTiming();
        window.pageDown();
        state.PauseTiming();
        if (window.painted.paints == before || window.grid.currentIndex().row() < rows - 2) {
            state.SkipWithError("the last page was not painted");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// Memory of the process with the grid open and scrolled from the first row to the last, a
// page of the data set's reading at a time (every row of the table is read once).
void BM_GridMemoryAfterScrollingToEnd(benchmark::State &state)
{
    journal();
    for (auto _ : state) {
        JournalWindow window;
        window.open();
        // A step of one page of the data set's reading: every row is read once.
        const int rows = window.query.recordCount();
        const int page = RowStore::PageSize;
        for (int row = 0; row < rows; row += page) {
            window.grid.scrollTo(window.grid.model()->index(row, 0), QAbstractItemView::PositionAtTop);
            window.grid.viewport()->repaint();
        }
        window.grid.scrollToBottom();
        window.grid.viewport()->repaint();
        if (window.painted.paints < rows / page)
            state.SkipWithError("the rows were not painted");
        state.counters["rss_MB"] = memoryMb("VmRSS:");
        state.counters["peak_MB"] = memoryMb("VmHWM:");
    }
}

} // namespace

BENCHMARK(BM_GridOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridOpenToFooterValues)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridPageDownAtEnd)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_GridMemoryAfterScrollingToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
