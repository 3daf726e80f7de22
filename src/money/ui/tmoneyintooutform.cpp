/*
 * Runs the journal window: a category tree whose levels are filled as they expand, and a grid of
 * entries with footer totals, stacked over a busy label. FormShow does its setup once: it builds
 * the columns from the stored field definitions, registers numbering, selects the root and
 * searches. load renders m_statement (category, search and sort order) into Query and reads the
 * totals. Editing, deleting and auditing keep the loaded rows and only reread the totals and
 * footers, while moving and the field designer reload the list. m_writtenRecords collects ids of
 * rows written since the last reset, so the totals include them.
 */
#include "money/ui/tmoneyintooutform.h"

#include "framework/grid/pickfunctions.h"
#include "framework/grid/sortchoices.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/outcome.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tfindformdialog.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbtreeview.h"
#include "framework/ui/windowselectiondialogs.h"
#include "money/codedhierarchy.h"
#include "money/journalmove.h"
#include "money/moneyfielddesigner.h"
#include "money/moneyfieldtable.h"
#include "money/ui/dialogpickers.h"
#include "money/ui/journalfindvalues.h"
#include "money/ui/journalgrid.h"
#include "money/ui/moneyfielddesignerwindow.h"
#include "money/ui/teditintooutmoneyform.h"
#include "money/ui/tsetstatusform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The table that the find dialog uses for its all-data choice.
const QString journalTable = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

} // namespace

// Only builds and wires the widgets. The columns, numbering, tree and rows are set up in FormShow.
TMoneyIntoOutForm::TMoneyIntoOutForm(const FormContext &context, QWidget *owner, Setup setup)
    : TZBDForm(context, owner)
    , Tree(new TZBTreeView(context.messages))
    , Grid(new TZBNDBGrid)
    , SearchLabel(new QLabel)
    , BusyPanel(new QLabel(QStringLiteral("正在处理数据......")))
    , m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("单位收支资料管理窗口"));
    setObjectName(QStringLiteral("MoneyIntoOutForm"));
    RightsGroup = QStringLiteral("单位收支管理");
    RightsFunction = QStringLiteral("单位收支数据录入编辑");
    setMinimumSize(640, 420);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    m_ownSeams.fill(context, this, m_setup.pickers, m_setup.dialogs);
    if (!m_setup.chooseStatus) {
        m_setup.chooseStatus = [this](const QString &current) {
            return TSetStatusForm::choose(current, this->context().messages, this);
        };
    }

    ConfirmButton->setText(QStringLiteral("审核"));
    ConfirmButton->setVisible(true);
    // The framework's supplement action serves as move: SupplementClick forwards to MoveClick, and
    // MoveButton is another name for it.
    SupplementButton->setText(QStringLiteral("移动"));
    for (QAction *shown : {FirstButton, PriorButton, NextButton, LastButton, SupplementButton})
        shown->setVisible(true);
    PriorButton->setText(QStringLiteral("前一条 "));
    SupplementButton->setIcon(QIcon::fromTheme(QStringLiteral("transform-move")));
    MoveButton = SupplementButton;
    AuditButton = ConfirmButton;
    SettingsButton = new QAction(QStringLiteral("设 置"), this);
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    SettingsButton->setIcon(FormSupport::themeIcon(QStringLiteral("configure")));
    ToolBar->insertAction(CloseButton, SettingsButton);
    // The tool bar reads: find, the navigation buttons, move, audit, print, settings, close.
    const QSize buttonSize = ToolBar->widgetForAction(AddButton)->minimumSize();
    // Each action is removed and reinserted before PrintButton in list order: the navigation
    // buttons, then move, then audit. Each gets the add button's minimum size so the buttons line
    // up.
    for (QAction *moved : {FirstButton, PriorButton, NextButton, LastButton, SupplementButton, ConfirmButton}) {
        ToolBar->removeAction(moved);
        ToolBar->insertAction(PrintButton, moved);
        ToolBar->widgetForAction(moved)->setFixedSize(buttonSize);
    }
    ToolBar->widgetForAction(SettingsButton)->setFixedSize(buttonSize);
    connect(SettingsButton, &QAction::triggered, this, [this] { run([this] { SettingsClick(); }); });
    // Print and export follow the report templates; until then the button stays off.
    DS->ButtonPrint = nullptr;
    PrintButton->setEnabled(false);

    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setDatabase(&context.db);
    Tree->RootCode = CodedHierarchy::rootCode();
    Tree->RootCaption = QStringLiteral("账款类别");
    // On each expansion, the tree's statements are set from CodedHierarchy's category rules for
    // that level, so every depth of the hierarchy can be opened.
    Tree->setExpandingHandler([this](QTreeWidgetItem *, int level) {
        CodedHierarchy(CodedHierarchy::Kind::Categories).setTreeStatements(Tree->statements(), level);
    });
    connect(Tree, &TZBTreeView::nodeSelected, this,
            [this](QTreeWidgetItem *node) { run([this, node] { nodeSelected(node); }); });

    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->FormName = QStringLiteral("MoneyIntoOutForm");
    Grid->LayoutTable = QStringLiteral("SYS_MONEY_INTO_OUT_TABLE");
    Grid->LayoutUser = context.state.CurrentUserId;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    JournalGrid::markUnaudited(*Grid);
    // The amount footers in cents, so that the net's footer is the income's minus the expense's
    // to the cent; every change of the rows reads the totals again before the footer follows.
    Grid->setFooterSums([this] { return JournalTotals::footerTexts(m_totals); });
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (EditButton->isEnabled())
            run([this] { EditClick(); });
    });

    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(SearchLabel);
    BusyPanel->setObjectName(QStringLiteral("BusyPanel"));
    BusyPanel->setAlignment(Qt::AlignCenter);
    // Grid is the first page, so it shows by default. SettingsClick brings BusyPanel forward only
    // while the layout is rebuilt.
    m_gridStack = new QStackedWidget;
    m_gridStack->addWidget(Grid);
    m_gridStack->addWidget(BusyPanel);
    rightLayout->addWidget(m_gridStack, 1);
    auto *splitter = new QSplitter(ClientPanel);
    splitter->addWidget(Tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 600});
    auto *layout = new QHBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    configureQuery();
    // A reset of the data set starts the written-record list over, so only rows written since the
    // reset count.
    connect(Query, &DataSet::aboutToReset, this, [this] { m_writtenRecords.clear(); });
    // Records the MONEY_RECORD_ID of a row that changed while the query is in Browse state. Rows
    // without that column or with an empty id are skipped, and each id is added only once.
    connect(Query, &DataSet::rowChanged, this, [this](int row) {
        const int column = Query->fieldIndex(QStringLiteral("MONEY_RECORD_ID"));
        if (column < 0 || Query->state() != TZBQuery::State::Browse)
            return;
        const QString key = Query->valueAt(row, column).toString();
        if (!key.isEmpty() && !m_writtenRecords.contains(key))
            m_writtenRecords.append(key);
    });
    // The service captures numbering() here, meaning Setup's autoNumber and the state's
    // NumberingMode at construction.
    m_service = std::make_unique<EntryService>(context.db, context.state, *Query, *m_setup.pickers, numbering());
}

TMoneyIntoOutForm::~TMoneyIntoOutForm() = default;

// Numbering combines the window's auto-number setting with the program's numbering mode. Both the
// service and the editor take it.
EntryService::Numbering TMoneyIntoOutForm::numbering() const
{
    return {m_setup.autoNumber, context().state.NumberingMode};
}

// Rows are written with the unaudited status value and the journal's update statement. openEditor
// and DeleteClick set that statement again before writing, and AuditClick sets it again after its
// audit.
void TMoneyIntoOutForm::configureQuery()
{
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabase(&context().db);
    Query->setMessageSink(&context().messages);
    JournalGrid::configureQuery(*Query);
    Query->ActiveStatus = true;
    Query->setStatusEditValue(EntryService::unaudited());
    Query->setUpdateSql(EntryService::journalUpdateSql());
}

// Writes the default definitions if the table has none, then builds columns from the stored
// definitions and the accounting format. It marks the find fields stale so findDialog resets them
// on next use.
void TMoneyIntoOutForm::buildColumns()
{
    MoneyFieldTable table(context().db);
    table.writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    m_columns = JournalColumns::build(table.definitions(), context().state.AccountingFormat);
    m_findFieldsStale = true;
    Query->SetFieldsData(m_columns.columns);
    Grid->SetFieldsData(m_columns.columns);
}

void TMoneyIntoOutForm::FormShow()
{
    TZBDForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    SettingsButton->setVisible(context().state.IsSystemUser);
    // Moving changes an entry: it needs the right that adds and edits.
    MoveButton->setEnabled(WindowRights.add);
    // Columns are built before the edit data and numbering are set and before the grid is bound to
    // the query.
    buildColumns();
    Query->SetEditData({{QStringLiteral("EDIT_NAME"), context().state.CurrentUserName},
                        {QStringLiteral("EDIT_DATE"), context().state.TodayText}});
    m_service->registerNumbering();
    Grid->setDataSet(Query);

    Tree->BuildTree();
    Tree->setCurrentItem(Tree->rootNode());
    // The root is selected and recorded directly, so the first search covers every category.
    m_selected = {JournalStatement::rootCode(), Tree->RootCaption};
    m_statement.setCategory(m_selected.code);
    search(true);
}

// Creates the dialog once and keeps it. Its value popup reads m_columns when called, so it follows
// later rebuilds. Find fields are reset only after the columns changed.
TFindFormDialog &TMoneyIntoOutForm::findDialog()
{
    if (!m_find) {
        m_find = std::make_unique<TFindFormDialog>(context(), this);
        m_find->Caption = QStringLiteral("单位收支数据");
        m_find->AllDataTable = journalTable;
        m_find->setSelectionDialogs(*m_setup.dialogs);
        m_find->PopupWindow = [this](const QString &shown, const QString &field) {
            return JournalFindValues::pick(context(), *m_setup.pickers, *m_setup.dialogs, m_columns.columns, shown,
                                           field);
        };
    }
    if (m_findFieldsStale) {
        m_find->SetFindFields(m_columns.columns);
        m_findFieldsStale = false;
    }
    return *m_find;
}

// A confirmed search clears the chosen sort order, so load decides the order again for the new
// search. A dialog cancelled on the first showing loads the Closed search.
void TMoneyIntoOutForm::search(bool firstShowing)
{
    TFindFormDialog &find = findDialog();
    const bool confirmed = m_setup.runFind ? m_setup.runFind(find) : find.Execute();
    if (confirmed) {
        QStringList pieces;
        if (!find.AllData()) {
            for (const SqlStatement &piece : find.Conditions())
                pieces << context().db.render(piece);
        }
        m_statement.setSearch(find.AllData() ? JournalStatement::Search::AllData : JournalStatement::Search::Conditions,
                              pieces);
        m_statement.setChosenOrder({});
        SearchLabel->setText(JournalStatement::label(m_statement.search(), find.DisplayText()));
        load();
    } else if (firstShowing) {
        // Only the first showing falls back to an empty list; a later closed dialog keeps it.
        m_statement.setSearch(JournalStatement::Search::Closed);
        SearchLabel->setText(JournalStatement::label(JournalStatement::Search::Closed, {}));
        load();
    }
}

void TMoneyIntoOutForm::load()
{
    // The number of sort columns tells needsSortDialog whether to ask. The order that was chosen
    // is kept in m_statement until the next confirmed search.
    const int sortChoices = static_cast<int>(m_columns.sortColumns.size());
    if (m_statement.needsSortDialog(sortChoices)) {
        m_statement.setChosenOrder(ChooseSortOrder(*m_setup.dialogs, m_columns.sortCaptions, m_columns.sortColumns, {},
                                                   SortChoices::defaultCaption()));
    }
    Query->CloseData();
    Query->setSql(context().db.render(m_statement.statement(sortChoices)));
    m_loadedCategory = m_statement.category();
    // The totals are read from the statement's condition before the rows are opened.
    readTotals();
    Query->OpenData();
    // These columns are made visible after opening, whatever the stored layout says.
    for (const QString &name : JournalColumns::alwaysShown()) {
        if (DataField *field = Query->findField(name))
            field->setVisible(true);
    }
}

// The footer totals cover the statement's condition together with the rows written since the list
// was loaded.
void TMoneyIntoOutForm::readTotals()
{
    m_totals = JournalTotals::read(context().db, JournalTotals::withRecords(m_statement.condition(), m_writtenRecords));
}

void TMoneyIntoOutForm::nodeSelected(QTreeWidgetItem *node)
{
    // A null node closes the list and clears m_loadedCategory, so the next selection of any
    // category, the root included, loads again.
    if (!node) {
        Query->CloseData();
        m_selected = {JournalStatement::rootCode(), {}};
        m_statement.setCategory(m_selected.code);
        m_loadedCategory.clear();
        return;
    }
    // The root uses its shown text and other nodes use NodeName. Selecting the category that is
    // already loaded does not reload.
    m_selected = {TZBTreeView::NodeCode(node), node == Tree->rootNode() ? node->text(0) : TZBTreeView::NodeName(node)};
    m_statement.setCategory(m_selected.code);
    if (m_shown && m_selected.code != m_loadedCategory)
        load();
}

// The editor gets the same Query, the numbering and the selected category. The editor is destroyed
// in its own scope before numbering is registered again and the totals and footer are recomputed.
// The rows are not reloaded, so the written rows stay in view.
void TMoneyIntoOutForm::openEditor(bool adding)
{
    Query->setUpdateSql(EntryService::journalUpdateSql());
    TEditIntoOutMoneyForm::Setup setup;
    setup.journal = Query;
    setup.pickers = m_setup.pickers;
    setup.dialogs = m_setup.dialogs;
    setup.numbering = numbering();
    setup.selectedCategory = m_selected;
    setup.rights = WindowRights;
    setup.startAdding = adding;
    setup.chooseStatus = m_setup.chooseStatus;
    {
        TEditIntoOutMoneyForm editor(context(), this, setup);
        if (m_setup.runEditor)
            m_setup.runEditor(editor);
        else
            editor.exec();
    }
    m_service->registerNumbering();
    readTotals();
    Grid->recalculateFooter();
}

void TMoneyIntoOutForm::AddClick()
{
    openEditor(true);
}

void TMoneyIntoOutForm::EditClick()
{
    if (Query->isEmpty()) {
        context().messages.warning(QStringLiteral("没有收支资料"));
        return;
    }
    openEditor(false);
}

// Deletes the current row through the query and then rereads the totals. The rest of the list is
// kept.
void TMoneyIntoOutForm::DeleteClick()
{
    Query->setUpdateSql(EntryService::journalUpdateSql());
    Query->DeleteRecord();
    readTotals();
}

void TMoneyIntoOutForm::FindClick()
{
    search(false);
}

// Needs the add right, the same right that FormShow uses for the button. The current row's record
// id, number, category and status are checked first. Picking nothing or the same category ends
// quietly. A successful move reloads, since the row may leave the shown subtree.
void TMoneyIntoOutForm::MoveClick()
{
    if (!WindowRights.add)
        return;
    if (Query->isEmpty()) {
        context().messages.warning(QStringLiteral("没有资金收支记录"));
        return;
    }
    const JournalMove::Entry entry{
        Query->value(QStringLiteral("MONEY_RECORD_ID")).toString(), Query->value(QStringLiteral("MONEY_ID")).toString(),
        Query->value(QStringLiteral("MONEY_TYPE_ID")).toString(), Query->value(QStringLiteral("STATUS")).toString()};
    if (!ShowOutcome(context().messages, JournalMove::checkEntry(entry)))
        return;
    const std::optional<PickedNode> picked = m_setup.pickers->pickMoneyType();
    if (!picked || picked->code == entry.typeId)
        return;
    if (!ShowOutcome(context().messages, JournalMove(context().db).move(entry, picked->code)))
        return;
    load();
}

void TMoneyIntoOutForm::AuditClick()
{
    const int row = Query->currentRow();
    // A separate service is made for each audit, built over the same Query with the current
    // numbering.
    EntryService service(context().db, context().state, *Query, *m_setup.pickers, numbering());
    const Outcome outcome = service.audit(m_setup.chooseStatus);
    // The update statement is restored before the outcome is reported. The row index is then
    // restored if it still exists, and the grid is repainted.
    Query->setUpdateSql(EntryService::journalUpdateSql());
    RequireDone(context().messages, outcome);
    readTotals();
    if (row >= 0 && row < Query->recordCount())
        Query->moveTo(row);
    Grid->viewport()->update();
}

void TMoneyIntoOutForm::SettingsClick()
{
    // Uses Setup's designer if one was given. Otherwise a designer window is owned here and
    // destroyed when this method returns. If run returns false, nothing changes.
    std::unique_ptr<MoneyFieldDesignerWindow> ownWindow;
    MoneyFieldDesigner::Window *window = m_setup.designer;
    if (!window) {
        ownWindow = std::make_unique<MoneyFieldDesignerWindow>(context().messages, this);
        window = ownWindow.get();
    }
    if (!MoneyFieldDesigner::run(context().db, context().state.IsSystemUser, context().messages, *window))
        return;
    // The designer has dropped every stored journal layout; the grid builds a fresh one from the
    // new definitions, and the columns, the printable fields and the sort choices follow them.
    m_gridStack->setCurrentWidget(BusyPanel);
    // Repaints at once so the busy label shows during the blocking rebuild. The scope guard brings
    // the grid back on every exit from here on.
    BusyPanel->repaint();
    const auto gridToFront = qScopeGuard([this] { m_gridStack->setCurrentWidget(Grid); });
    Query->CloseData();
    buildColumns();
    Grid->layoutStale();
    load();
}
