/*
 * Shows a statistics report of income, expense and net per money category, with the category tree
 * on the left and a grid of computed rows on the right. The constructor fills any missing Setup
 * collaborators, hides the editing actions, lays out the widgets and binds Query to the sum table.
 * FormShow runs once: it builds the columns and the tree, then calls search(true). search runs the
 * find dialog and stores its condition in m_statement, and compute then works out m_result for
 * m_selected through CategoryStatistics. fill copies m_result into Query row by row, and
 * DetailClick maps the current grid row back to the matching m_result row.
 */
#include "money/ui/tmoneyintooutqueryform.h"

#include "framework/messages/busywindow.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindformdialog.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbthread.h"
#include "framework/ui/tzbtreeview.h"
#include "framework/ui/windowselectiondialogs.h"
#include "money/codedhierarchy.h"
#include "money/journaltotals.h"
#include "money/moneyfieldtable.h"
#include "money/ui/dialogpickers.h"
#include "money/ui/journalfindvalues.h"
#include "money/ui/tselectshowintooutmoneyform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// fill uses this table only for the shape of its columns, since its query selects no rows.
const QString sumTable = QStringLiteral("ZB_INTO_OUT_MONEY_SUM_TABLE");
// These three names must match across the column list, the footer map and fill's setValue calls,
// or a column is left without its values or its footer.
const QString incomeField = QStringLiteral("MONEY_INTO_NUMBER");
const QString expenseField = QStringLiteral("MONEY_OUT_NUMBER");
const QString nameField = QStringLiteral("MONEY_TYPE_NAME");

// Stops the busy window however the computation ends.
struct BusyScope
{
    // The reference is never started here; the progress callback in compute starts it, and this
    // destructor stops it whether or not it was started.
    BusyWindow &busy;
    ~BusyScope() { busy.stop(); }
};

// The kind and footer strings are passed through unchanged; buildColumns uses "@Sum" for the
// amount footers and a caption for the name column's footer.
TFieldsData column(const QString &field, const QString &caption, int width, const QString &kind, const QString &footer)
{
    TFieldsData d;
    d.FieldName = field;
    d.DisplayName = caption;
    d.DisplayWidth = width;
    d.ValueKind = kind;
    d.FooterKind = footer;
    return d;
}

} // namespace

TMoneyIntoOutQueryForm::TMoneyIntoOutQueryForm(const FormContext &context, QWidget *owner, Setup setup)
    : TZBDForm(context, owner)
    , Tree(new TZBTreeView(context.messages))
    , Grid(new TZBNDBGrid)
    , SearchLabel(new QLabel)
    , DetailButton(new QPushButton(QStringLiteral("收支明细资料")))
    , m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("单位收支数据统计报表窗口"));
    setObjectName(QStringLiteral("MoneyIntoOutQueryForm"));
    RightsGroup = QStringLiteral("单位收支管理");
    RightsFunction = QStringLiteral("单位收支数据录入编辑");
    setMinimumSize(640, 420);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // search later dereferences m_setup.pickers and m_setup.dialogs without a check, so they must
    // be non-null by the first showing.
    m_ownSeams.fill(context, this, m_setup.pickers, m_setup.dialogs);
    if (!m_setup.showEntries) {
        // The default lambda captures this and is stored in m_setup, so it lives no longer than
        // the form.
        m_setup.showEntries = [this](const SqlStatement &condition, const QString &label) {
            TSelectShowIntoOutMoneyForm::showEntries(this->context(), this, condition, label);
        };
    }
    if (!m_setup.busy) {
        // When no busy window is given, the form owns one in m_ownBusy; compute dereferences
        // m_setup.busy without a check, so this branch keeps it non-null.
        m_ownBusy = std::make_unique<TZBThread>();
        m_setup.busy = m_ownBusy.get();
    }

    // The rows are worked out, never entered: only finding, moving, printing and closing remain.
    for (QAction *hidden : {AddButton, EditButton, DeleteButton, SaveButton, CancelButton})
        hidden->setVisible(false);
    DS->ButtonAdd = nullptr;
    DS->ButtonEdit = nullptr;
    DS->ButtonDelete = nullptr;
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    for (QAction *shown : {FirstButton, PriorButton, NextButton, LastButton})
        shown->setVisible(true);
    // Print and export follow the report templates; until then the button stays off.
    DS->ButtonPrint = nullptr;
    PrintButton->setEnabled(false);

    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setDatabase(&context.db);
    Tree->RootCode = CodedHierarchy::rootCode();
    Tree->RootCaption = QStringLiteral("账款类别");
    // Each expansion loads the statements for the level being opened from the category hierarchy.
    Tree->setExpandingHandler([this](QTreeWidgetItem *, int level) {
        CodedHierarchy(CodedHierarchy::Kind::Categories).setTreeStatements(Tree->statements(), level);
    });
    connect(Tree, &TZBTreeView::nodeSelected, this,
            [this](QTreeWidgetItem *node) { run([this, node] { nodeSelected(node); }); });

    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->FormName = QStringLiteral("MoneyIntoOutQueryForm");
    Grid->LayoutTable = QStringLiteral("SYS_MONEY_INTO_OUT_QUERY_TABLE");
    Grid->LayoutUser = context.state.CurrentUserId;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The footers are the statistics' own sums in cents, not the grid's sums of the rows.
    Grid->setFooterSums([this] {
        // The totals are read from m_result at the moment the grid asks for them, so the footers
        // follow the latest compute.
        const CategoryStatistics::Totals totals = m_result.totals();
        return QHash<QString, QString>{{incomeField, JournalTotals::text(totals.income)},
                                       {expenseField, JournalTotals::text(totals.expense)},
                                       {JournalColumns::netField(), JournalTotals::text(totals.net())}};
    });
    // A double-click and the detail button both lead to DetailClick, which acts on the current
    // row.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { run([this] { DetailClick(); }); });

    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    DetailButton->setObjectName(QStringLiteral("DetailButton"));
    connect(DetailButton, &QPushButton::clicked, this, [this] { run([this] { DetailClick(); }); });
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(4, 2, 4, 2);
    heading->addWidget(SearchLabel, 1);
    heading->addWidget(DetailButton);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(heading);
    rightLayout->addWidget(Grid, 1);
    auto *splitter = new QSplitter(ClientPanel);
    splitter->addWidget(Tree);
    splitter->addWidget(right);
    // The right side gets stretch factor 3, so extra width goes to the grid rather than the tree.
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 600});
    auto *layout = new QHBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    Query->setTableName(sumTable);
    // fill writes only MONEY_TYPE_ID; the name column is a lookup keyed by that id into the type
    // table.
    Query->addLookupField(nameField, FieldKind::Text, 20, QStringLiteral("MONEY_TYPE_ID"),
                          QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE"));
    m_statement.setCategory(JournalStatement::rootCode());
}

TMoneyIntoOutQueryForm::~TMoneyIntoOutQueryForm() = default;

void TMoneyIntoOutQueryForm::buildColumns()
{
    // The field table gets its journal defaults first if it is empty, so m_columns is never built
    // from an empty definition set on a fresh database.
    MoneyFieldTable table(context().db);
    table.writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    m_columns = JournalColumns::build(table.definitions(), context().state.AccountingFormat);

    // The amounts keep the journal's captions and widths; the category's code is the key only.
    TFieldsDataArray shown{
        column(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("类别编号"), -1, QStringLiteral("C"), {}),
        column(nameField, QStringLiteral("账款类别"), 20, QStringLiteral("C"), QStringLiteral("合计")),
        column(incomeField, QStringLiteral("进账金额"), 14, QStringLiteral("N"), QStringLiteral("@Sum")),
        column(expenseField, QStringLiteral("支出金额"), 14, QStringLiteral("N"), QStringLiteral("@Sum")),
        column(JournalColumns::netField(), QStringLiteral("资金余额"), 14, QStringLiteral("N"),
               QStringLiteral("@Sum"))};
    // Each shown column except the name takes its width from the journal column of the same name,
    // compared case-insensitively, and takes its caption too unless it is the net column. For
    // example, a journal MONEY_INTO_NUMBER captioned X at width 16 shows as X at width 16, while
    // the net column keeps "资金余额". A column with no journal match keeps its defaults here.
    for (TFieldsData &item : shown) {
        if (item.FieldName == nameField)
            continue;
        for (const TFieldsData &journal : m_columns.columns) {
            if (journal.FieldName.compare(item.FieldName, Qt::CaseInsensitive) == 0) {
                if (item.FieldName != JournalColumns::netField())
                    item.DisplayName = journal.DisplayName;
                item.DisplayWidth = journal.DisplayWidth;
            }
        }
    }
    // Query and Grid receive the same list, so the grid's columns line up with the fields that
    // fill sets.
    Query->SetFieldsData(shown);
    Grid->SetFieldsData(shown);
}

void TMoneyIntoOutQueryForm::FormShow()
{
    // The base class runs on every showing; everything after the m_shown guard runs only once.
    TZBDForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    // buildColumns must run before setDataSet and before search, because the find dialog takes its
    // fields from m_columns.
    buildColumns();
    Grid->setDataSet(Query);
    Tree->BuildTree();
    Tree->setCurrentItem(Tree->rootNode());
    // m_selected is set to match the root node that was just selected before the first computation
    // runs.
    m_selected = JournalStatement::rootCode();
    search(true);
}

void TMoneyIntoOutQueryForm::FindClick()
{
    // A later search passes false, so cancelling it leaves the current rows and label unchanged.
    search(false);
}

void TMoneyIntoOutQueryForm::search(bool firstShowing)
{
    TFindFormDialog find(context(), this);
    find.Caption = QStringLiteral("单位收支数据");
    find.AllDataTable = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");
    find.setSelectionDialogs(*m_setup.dialogs);
    find.SetFindFields(m_columns.columns);
    find.PopupWindow = [this](const QString &shown, const QString &field) {
        return JournalFindValues::pick(context(), *m_setup.pickers, *m_setup.dialogs, m_columns.columns, shown, field);
    };
    const bool confirmed = m_setup.runFind ? m_setup.runFind(find) : find.Execute();
    if (confirmed) {
        QStringList pieces;
        // When all data is chosen, no condition pieces are rendered, and setSearch receives an
        // empty list.
        if (!find.AllData()) {
            for (const SqlStatement &piece : find.Conditions())
                pieces << context().db.render(piece);
        }
        m_statement.setSearch(find.AllData() ? JournalStatement::Search::AllData : JournalStatement::Search::Conditions,
                              pieces);
        SearchLabel->setText(JournalStatement::label(m_statement.search(), find.DisplayText()));
    } else if (firstShowing) {
        // Only the first showing falls back to totals over no entry; a later closed dialog keeps them.
        m_statement.setSearch(JournalStatement::Search::Closed);
        SearchLabel->setText(JournalStatement::label(JournalStatement::Search::Closed, {}));
    } else {
        // A later cancelled dialog returns before compute, so m_statement, the label and the rows
        // all stay as they were.
        return;
    }
    compute();
}

void TMoneyIntoOutQueryForm::compute()
{
    // The progress lets the user's events through: a node chosen or a search confirmed meanwhile
    // is worked out once the running computation ends, never inside it, so that the rows shown are
    // always those of the selected node under the current search.
    m_recompute = true;
    // m_recompute is set before the m_computing check, so a call that arrives during a running
    // computation is remembered rather than lost. For example, while node A is being computed,
    // selecting B sets m_selected to B and returns here; after A's fill, the loop runs again for
    // B.
    if (m_computing)
        return;
    m_computing = true;
    // The flag is cleared on every exit, including the rethrow below, so a failed computation does
    // not block later ones.
    const struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_computing};
    while (m_recompute) {
        m_recompute = false;
        // m_computed records which node these rows belong to; nodeSelected compares against it to
        // skip recomputing the same node.
        m_computed = m_selected;
        BusyWindow &busy = *m_setup.busy;
        {
            // The scope's destructor stops the busy window when the block ends, even if
            // CategoryStatistics throws.
            const BusyScope scope{busy};
            // The child count is known only in the first progress call, so the busy window starts
            // there with children as its range. Each later call moves it to child, and the
            // callback returns false once a stop has been requested.
            bool started = false;
            m_result = CategoryStatistics(context().db)
                           .compute(m_selected, m_statement.condition(), [&busy, &started](int child, int children) {
                               if (!started) {
                                   busy.start(QStringLiteral("正在统计......"), children);
                                   started = true;
                               }
                               busy.setPosition(child);
                               return !busy.stopRequested();
                           });
        }
        // fill runs before the error is rethrown, so the grid shows whatever rows m_result holds.
        // A rethrow ends the loop even if another recompute was requested in the meantime.
        fill();
        if (m_result.error)
            std::rethrow_exception(m_result.error);
    }
}

void TMoneyIntoOutQueryForm::fill()
{
    Query->CloseData();
    // The work table is never read: whatever it holds, the list starts empty.
    Query->setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(sumTable));
    Query->OpenData();
    for (const CategoryStatistics::Row &row : m_result.rows) {
        // The flag is set before each AddRecord, so every saved row stays in the data set and
        // nothing reaches the table.
        Query->CacheOnly = true;
        Query->AddRecord();
        Query->setValue(QStringLiteral("MONEY_TYPE_ID"), row.code);
        // Amounts are held in whole cents; an income of 12345 cents shows as 123.45.
        Query->setValue(incomeField, static_cast<double>(row.income) / 100.0);
        Query->setValue(expenseField, static_cast<double>(row.expense) / 100.0);
        Query->setValue(JournalColumns::netField(), static_cast<double>(row.net()) / 100.0);
        Query->SaveRecord();
    }
    // Rows are appended in m_result.rows order and the cursor starts on row 0, so grid row i
    // stands for m_result.rows[i].
    Query->first();
}

void TMoneyIntoOutQueryForm::nodeSelected(QTreeWidgetItem *node)
{
    // A null node counts as the root; reselecting the node that was already computed does nothing.
    m_selected = node ? TZBTreeView::NodeCode(node) : JournalStatement::rootCode();
    // Until the first search the selection only waits for it.
    if (!m_computed.isEmpty() && m_selected != m_computed)
        compute();
}

void TMoneyIntoOutQueryForm::DetailClick()
{
    // The data set's row index is used directly as an index into m_result.rows, which relies on
    // fill's order. With no rows the index is out of range and nothing happens.
    const int row = Query->currentRow();
    if (row < 0 || row >= m_result.rows.size())
        return;
    // An all-data search passes an empty label; any other search passes the label currently shown.
    const QString label = m_statement.search() == JournalStatement::Search::AllData ? QString() : SearchLabel->text();
    // The detail condition combines the row's category with the statistics' search condition, so
    // the listed entries are the ones behind the row's figures.
    m_setup.showEntries(CategoryStatistics::detailCondition(m_result.rows.at(row), m_statement.condition()), label);
}
