// The statistics window offscreen: it opens on totals over no entry, a search over everything
// rolls the tree up, a category shows its own entries and its children, the entries behind a row
// are listed, and stopping keeps the rows worked out so far.
#include "framework/grid/selectiondialogs.h"
#include "framework/messages/busywindow.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/gridfooter.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbtreeview.h"
#include "money/ui/tmoneyintooutqueryform.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidgetItem>

#include <functional>
#include <utility>

namespace {

struct NoDialogs final : SelectionDialogs
{
    std::optional<QString> selectValue(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QDate> pickDate(QDate) override { return std::nullopt; }
    int chooseItem(const QString &, const QStringList &, int) override { return 0; }
    std::optional<QString> editLookupValues(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Records what the progress showed; asks to stop once it has shown stopAfter positions.
struct RecordingBusy final : BusyWindow
{
    QStringList started;
    QList<int> positions;
    int stopAfter = -1;
    bool shown = false;
    // What the user does while the progress lets events through, told each position.
    std::function<void(int)> meanwhile;
    void start(const QString &caption, int barMaximum) override
    {
        started << QStringLiteral("%1 %2").arg(caption).arg(barMaximum);
        positions.clear();
        shown = true;
    }
    void setPosition(int position) override
    {
        positions << position;
        if (meanwhile)
            meanwhile(position);
    }
    bool stopRequested() const override { return stopAfter >= 0 && positions.size() > stopAfter; }
    void stop() override { shown = false; }
};

QTreeWidgetItem *nodeOf(TZBTreeView &tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (TZBTreeView::NodeCode(*it) == code)
            return *it;
    }
    return nullptr;
}

// The grid's rows as "name income expense net".
QStringList shownRows(TZBQuery &query)
{
    QStringList rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        query.moveTo(row);
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(query.text(QStringLiteral("MONEY_TYPE_NAME")), query.text(QStringLiteral("MONEY_INTO_NUMBER")),
                         query.text(QStringLiteral("MONEY_OUT_NUMBER")),
                         query.text(QStringLiteral("MONEY_SUM_NUMBER")));
    }
    return rows;
}

QStringList footers(TZBNDBGrid &grid)
{
    QStringList out;
    for (const char *field : {"MONEY_TYPE_NAME", "MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER", "MONEY_SUM_NUMBER"})
        out << grid.footerText(QString::fromLatin1(field));
    return out;
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    void rollsTheTreeUp();
};

void TestStatisticsWindow::rollsTheTreeUp()
{
    TestDatabase t;
    for (const auto &[code, parent, name, order] :
         {std::tuple{"001", "G001", "收入", 2}, std::tuple{"002", "G001", "支出", 1},
          std::tuple{"001001", "001", "利息", 1}})
        t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,"
                               "ORDER_ID) VALUES(?,?,?,?)"),
                {QString::fromUtf8(code), QString::fromUtf8(parent), QString::fromUtf8(name), order});
    const QString add = QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                                       "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
                                       "VALUES (?, ?, ?, '2007-03-01', ?, ?, '未审核')");
    t->exec(add, {QStringLiteral("r1"), QStringLiteral("1"), QStringLiteral("001"), 10.0, 0.0});
    t->exec(add, {QStringLiteral("r2"), QStringLiteral("2"), QStringLiteral("001001"), 5.5, QVariant()});
    t->exec(add, {QStringLiteral("r3"), QStringLiteral("3"), QStringLiteral("002"), 0.1, 3.35});
    // A row left in the work table is no result of this window.
    t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_SUM_TABLE(MONEY_TYPE_ID,MONEY_INTO_NUMBER) VALUES('001',9)"));
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2007-03-15");
    state.IsSystemUser = true;
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    RecordingBusy busy;
    int finds = 0;
    bool confirmFind = false;
    QStringList details;

    TMoneyIntoOutQueryForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.busy = &busy;
    setup.runFind = [&](auto &) {
        ++finds;
        return confirmFind;
    };
    setup.showEntries = [&](const SqlStatement &condition, const QString &label) {
        SqlStatement s("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
        QSqlQuery q = t->exec(s.append(condition).append(" ORDER BY MONEY_RECORD_ID"));
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        details << label + QLatin1Char('|') + ids.join(QLatin1Char(','));
    };
    QWidget owner;
    TMoneyIntoOutQueryForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The find dialog opens at once; closed, every top-level category shows zeros.
    QCOMPARE(form.windowTitle(), QStringLiteral("单位收支数据统计报表窗口"));
    QCOMPARE(finds, 1);
    QCOMPARE(form.SearchLabel->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(shownRows(*form.Query), (QStringList{"支出 0 0 0", "收入 0 0 0"}));
    QCOMPARE(busy.started, QStringList{"正在统计...... 2"});
    QVERIFY(!busy.shown);
    QVERIFY(!form.AddButton->isVisible() && !form.SaveButton->isVisible());
    QVERIFY(form.FindButton->isVisible() && form.NextButton->isVisible());
    QVERIFY(!form.PrintButton->isEnabled());
    // The footer sits under the few rows, inside the grid, however the first layout went.
    const QRect rows = form.Grid->viewport()->geometry();
    QCOMPARE(form.Grid->footer()->geometry().top(), rows.bottom() + 1);
    QVERIFY(form.Grid->footer()->geometry().bottom() < form.Grid->height());

    // Everything: the footers are the journal's totals to the cent.
    confirmFind = true;
    form.FindButton->trigger();
    QCOMPARE(shownRows(*form.Query), (QStringList{"支出 0.1 3.35 -3.25", "收入 15.5 0 15.5"}));
    QCOMPARE(footers(*form.Grid), (QStringList{"合计", "15.60", "3.35", "12.25"}));
    QCOMPARE(busy.positions, (QList<int>{0, 1}));

    // A category with entries of its own lists them first, then its child.
    QTreeWidgetItem *income = nodeOf(*form.Tree, QStringLiteral("001"));
    QVERIFY(income);
    form.Tree->setCurrentItem(income);
    QCOMPARE(shownRows(*form.Query), (QStringList{"收入 10 0 10", "利息 5.5 0 5.5"}));
    QCOMPARE(footers(*form.Grid), (QStringList{"合计", "15.50", "0.00", "15.50"}));

    // The entries behind each row: the own row's are the category's own only.
    form.Query->moveTo(0);
    form.DetailButton->click();
    form.Query->moveTo(1);
    form.DetailButton->click();
    QCOMPARE(details, (QStringList{"|r1", "|r2"}));

    // Stopped after the first child, the rows so far stay.
    busy.stopAfter = 1;
    form.Tree->setCurrentItem(form.Tree->rootNode());
    QCOMPARE(shownRows(*form.Query), QStringList{"支出 0.1 3.35 -3.25"});
    QCOMPARE(footers(*form.Grid).last(), QStringLiteral("-3.25"));
    QVERIFY(!busy.shown);

    // Another node chosen while the root is worked out: its rows are shown once the root's run
    // ends, not the root's rows under the new selection.
    busy.stopAfter = -1;
    bool chosen = false;
    busy.meanwhile = [&](int position) {
        if (position == 1 && !std::exchange(chosen, true))
            form.Tree->setCurrentItem(income);
    };
    form.Tree->setCurrentItem(nodeOf(*form.Tree, QStringLiteral("002")));
    form.Tree->setCurrentItem(form.Tree->rootNode());
    QCOMPARE(form.SelectedCode(), QStringLiteral("001"));
    QCOMPARE(shownRows(*form.Query), (QStringList{"收入 10 0 10", "利息 5.5 0 5.5"}));
    QCOMPARE(footers(*form.Grid).last(), QStringLiteral("15.50"));

    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(t.count(QStringLiteral("ZB_INTO_OUT_MONEY_SUM_TABLE")), 1);
}

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
