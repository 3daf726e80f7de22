/*
 * Runs the ledger window: a tree of the root's direct child categories on the left, and on the
 * right the ledger rows of the picked category, a label for the active search and a button that
 * opens the entries behind the current row. FormShow does its setup once, then asks for a search.
 * Every reload goes through load, which renders m_statement (category plus search) into the shared
 * Query. The tree, the find button and the editor change m_statement or the rows and then reload,
 * while remove and audit go through m_service on that same Query. Any callbacks given in Setup
 * replace the program's dialogs.
 */
#include "money/ui/tintooutmoneyaccountform.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/outcome.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/text/datetext.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindformdialog.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbtreeview.h"
#include "framework/ui/windowselectiondialogs.h"
#include "money/moneyfieldtable.h"
#include "money/ui/dialogpickers.h"
#include "money/ui/journalgrid.h"
#include "money/ui/teditintooutmoneyaccountform.h"
#include "money/ui/tselectshowintooutmoneyaccountform.h"
#include "money/ui/tsetaccountdateform.h"
#include "money/ui/tsetstatusform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A QDate or QDateTime value is formatted by DateText from its date part. Any other value is read
// as text and cut to its first 10 characters, so a stored date followed by a time keeps only the
// date, matching the "YYYY-MM-DD" that showEntries expects.
QString storedDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return DateText::format(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return DateText::format(value.toDateTime().date());
    return value.toString().left(10);
}

} // namespace

// Only builds and wires the widgets. The columns, the tree contents and the rows are filled in
// FormShow.
TIntoOutMoneyAccountForm::TIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner, Setup setup)
    : TZBDForm(context, owner)
    , Tree(new TZBTreeView(context.messages))
    , Grid(new TZBNDBGrid)
    , SearchLabel(new QLabel)
    , EntriesButton(new QPushButton(QStringLiteral("收支明细资料")))
    , m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("单位收支台账录入编辑窗口"));
    setObjectName(QStringLiteral("IntoOutMoneyAccountForm"));
    RightsGroup = QStringLiteral("单位收支管理");
    RightsFunction = QStringLiteral("单位收支台账录入编辑");
    setMinimumSize(640, 420);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // Per Setup's comment, the program's pickers and dialogs stand in for whichever of
    // m_setup.pickers and m_setup.dialogs were not given. search and openEditor dereference both
    // later.
    m_ownSeams.fill(context, this, m_setup.pickers, m_setup.dialogs);
    // The default status chooser is the status dialog, opened with the row's current status.
    // AuditClick and the editor both receive this chooser.
    if (!m_setup.chooseStatus) {
        m_setup.chooseStatus = [this](const QString &current) {
            return TSetStatusForm::choose(current, this->context().messages, this);
        };
    }
    // By default the entries are shown in the entry detail window for the row's category and date
    // range.
    if (!m_setup.showEntries) {
        m_setup.showEntries = [this](const QString &code, const QString &name, const QString &start,
                                     const QString &end) {
            TSelectShowIntoOutMoneyAccountForm::showEntries(this->context(), this, code, name, start, end);
        };
    }

    // The framework's confirm action serves as audit: ConfirmClick forwards to AuditClick, and
    // AuditButton is another name for the same action.
    ConfirmButton->setText(QStringLiteral("审核"));
    ConfirmButton->setVisible(true);
    for (QAction *shown : {FirstButton, PriorButton, NextButton, LastButton})
        shown->setVisible(true);
    PriorButton->setText(QStringLiteral("前一条 "));
    AuditButton = ConfirmButton;
    SettingsButton = new QAction(QStringLiteral("设 置"), this);
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    ToolBar->insertAction(CloseButton, SettingsButton);
    // The rows are edited in the ledger editor: the tool bar reads add, edit, delete, find, the
    // navigation buttons, audit, print, settings, close.
    SaveButton->setVisible(false);
    CancelButton->setVisible(false);
    // Each action is removed and reinserted before PrintButton in list order, so the navigation
    // buttons come first and audit comes last before print. Each relocated button gets the add
    // button's minimum size so they line up.
    const QSize buttonSize = ToolBar->widgetForAction(AddButton)->minimumSize();
    for (QAction *moved : {FirstButton, PriorButton, NextButton, LastButton, ConfirmButton}) {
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
    // The tree's root carries the ledger's root code, which is the same code m_selected starts
    // with.
    Tree->RootCode = LedgerStatement::rootCode();
    Tree->RootCaption = QStringLiteral("账款类别");
    // Only the root expands: the ledger is kept per top-level category.
    Tree->SetStatements(0,
                        QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM "
                                       "ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = "),
                        0, {}, QStringLiteral("C"), QStringLiteral(" ORDER BY ORDER_ID"));
    connect(Tree, &TZBTreeView::nodeSelected, this,
            [this](QTreeWidgetItem *node) { run([this, node] { nodeSelected(node); }); });

    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->FormName = QStringLiteral("IntoOutMoneyAccountForm");
    Grid->LayoutTable = QStringLiteral("SYS_INTO_OUT_ACCOUNT_TABLE");
    Grid->LayoutUser = context.state.CurrentUserId;
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    JournalGrid::markUnaudited(*Grid);
    // A double-click edits only while the edit action is enabled, so it obeys whatever rights or
    // state disabled the button.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (EditButton->isEnabled())
            run([this] { EditClick(); });
    });

    SearchLabel->setObjectName(QStringLiteral("SearchLabel"));
    EntriesButton->setObjectName(QStringLiteral("EntriesButton"));
    connect(EntriesButton, &QPushButton::clicked, this, [this] { run([this] { EntriesClick(); }); });
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(SearchLabel, 1);
    top->addWidget(EntriesButton);
    rightLayout->addLayout(top);
    rightLayout->addWidget(Grid, 1);
    // The tree starts at 160 and the right side at 640. On resize, only the right side stretches.
    auto *splitter = new QSplitter(ClientPanel);
    splitter->addWidget(Tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({160, 640});
    auto *layout = new QHBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabase(&context.db);
    Query->setMessageSink(&context.messages);
    // The service works on the same Query that the grid shows. DeleteClick relies on this when it
    // compares the record count before and after remove.
    m_service = std::make_unique<LedgerService>(context.db, context.state, *Query);
}

TIntoOutMoneyAccountForm::~TIntoOutMoneyAccountForm() = default;

void TIntoOutMoneyAccountForm::FormShow()
{
    // The base class runs on every showing. Everything below runs only once per window, guarded by
    // m_shown. nodeSelected also checks m_shown, so tree selections made before this point never
    // load.
    TZBDForm::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    // Only system users see the settings button. SettingsClick checks this again because it is
    // public.
    SettingsButton->setVisible(context().state.IsSystemUser);
    // The journal's field definitions are written here too when there are none yet.
    MoneyFieldTable(context().db).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    // The columns depend on the accounting format. They are set on both the query and the grid
    // before the grid is bound to the query.
    m_columns = LedgerStatement::columns(context().state.AccountingFormat);
    Query->SetFieldsData(m_columns);
    Grid->SetFieldsData(m_columns);
    m_service->configure();
    // Rows written through the query are stamped with the current user's name and today's text.
    Query->SetEditData({{QStringLiteral("EDIT_NAME"), context().state.CurrentUserName},
                        {QStringLiteral("EDIT_DATE"), context().state.TodayText}});
    Grid->setDataSet(Query);

    // The root is selected and recorded directly, so the first search loads the whole ledger under
    // the root.
    Tree->BuildTree();
    Tree->setCurrentItem(Tree->rootNode());
    m_selected = {LedgerStatement::rootCode(), Tree->RootCaption};
    m_statement.setCategory(m_selected.code);
    search(true);
}

// Builds a new find dialog on each call, so earlier conditions are not offered again. If
// confirmed, the search becomes all data or the rendered conditions, and the list reloads. If
// cancelled on the first showing, the Closed search is loaded. If cancelled later, the list and
// label are left as they were.
void TIntoOutMoneyAccountForm::search(bool firstShowing)
{
    TFindFormDialog find(context(), this);
    find.Caption = QStringLiteral("单位收支台帐");
    find.AllDataTable = LedgerService::table();
    find.setSelectionDialogs(*m_setup.dialogs);
    find.SetFindFields(m_columns);
    const bool confirmed = m_setup.runFind ? m_setup.runFind(find) : find.Execute();
    if (confirmed) {
        QStringList pieces;
        if (!find.AllData()) {
            // Each condition is rendered to SQL text by the database. With AllData, the piece list
            // stays empty.
            for (const SqlStatement &piece : find.Conditions())
                pieces << context().db.render(piece);
        }
        m_statement.setSearch(find.AllData() ? LedgerStatement::Search::AllData : LedgerStatement::Search::Conditions,
                              pieces);
        SearchLabel->setText(JournalStatement::label(m_statement.search(), find.DisplayText()));
        load();
    } else if (firstShowing) {
        m_statement.setSearch(LedgerStatement::Search::Closed);
        SearchLabel->setText(JournalStatement::label(LedgerStatement::Search::Closed, {}));
        load();
    }
}

// Closes before changing the SQL, and records the category that was loaded. nodeSelected compares
// against it to skip reloading a category already on screen.
void TIntoOutMoneyAccountForm::load()
{
    Query->CloseData();
    Query->setSql(context().db.render(m_statement.statement()));
    m_loadedCategory = m_statement.category();
    Query->OpenData();
    // The code column is hidden after OpenData, once the field can be found on the query.
    if (DataField *code = Query->findField(QStringLiteral("MONEY_TYPE_ID")))
        code->setVisible(false);
}

// A null node falls back to the root code with an empty name. The root node uses its shown text,
// and other nodes use NodeName. Selecting the category that is already loaded does nothing.
void TIntoOutMoneyAccountForm::nodeSelected(QTreeWidgetItem *node)
{
    m_selected = node ? PickedNode{TZBTreeView::NodeCode(node),
                                   node == Tree->rootNode() ? node->text(0) : TZBTreeView::NodeName(node)}
                      : PickedNode{LedgerStatement::rootCode(), {}};
    m_statement.setCategory(m_selected.code);
    if (m_shown && m_selected.code != m_loadedCategory)
        load();
}

// The editor writes through the same Query. It receives &m_lastCategory, so the category picked
// last is kept across editor openings.
void TIntoOutMoneyAccountForm::openEditor(bool adding)
{
    TEditIntoOutMoneyAccountForm::Setup setup;
    setup.ledger = Query;
    setup.pickers = m_setup.pickers;
    setup.dialogs = m_setup.dialogs;
    setup.rights = WindowRights;
    setup.startAdding = adding;
    setup.lastCategory = &m_lastCategory;
    setup.chooseStatus = m_setup.chooseStatus;
    setup.chooseMonth = m_setup.chooseMonth;
    AddButton->setEnabled(false);
    EditButton->setEnabled(false);
    {
        // The editor is scoped so that it is destroyed before the list reloads.
        TEditIntoOutMoneyAccountForm editor(context(), this, setup);
        if (m_setup.runEditor)
            m_setup.runEditor(editor);
        else
            editor.exec();
    }
    // The carried balances changed other rows than the one edited.
    const int row = Query->currentRow();
    load();
    // Restores the row index only if it still exists after the reload. For example, row 5 is
    // restored when 6 or more rows are back, and otherwise load's position stands.
    if (row >= 0 && row < Query->recordCount())
        Query->moveTo(row);
    DS->ApplyAppearance();
}

void TIntoOutMoneyAccountForm::AddClick()
{
    openEditor(true);
}

void TIntoOutMoneyAccountForm::EditClick()
{
    // An empty list gives a warning instead of opening the editor on no row.
    if (Query->isEmpty()) {
        context().messages.warning(QStringLiteral("没有台账资料"));
        return;
    }
    openEditor(false);
}

void TIntoOutMoneyAccountForm::DeleteClick()
{
    // A failed remove is reported through RequireDone. If the record count did not change, nothing
    // was deleted, so nothing reloads. Otherwise the list reloads and the same index is selected,
    // clamped to the last row: deleting row 4 of 5 leaves 4 rows and selects row 3.
    const int row = Query->currentRow();
    const int before = Query->recordCount();
    RequireDone(context().messages, m_service->remove());
    if (Query->recordCount() == before)
        return;
    load();
    if (row >= 0 && Query->recordCount() > 0)
        Query->moveTo(std::min(row, Query->recordCount() - 1));
}

void TIntoOutMoneyAccountForm::FindClick()
{
    search(false);
}

void TIntoOutMoneyAccountForm::AuditClick()
{
    // Auditing changes only the status, so the list is not reloaded. The row index is restored and
    // the grid repainted so the new status shows.
    const int row = Query->currentRow();
    RequireDone(context().messages, m_service->audit(m_setup.chooseStatus));
    if (row >= 0 && row < Query->recordCount())
        Query->moveTo(row);
    Grid->viewport()->update();
}

void TIntoOutMoneyAccountForm::SettingsClick()
{
    // Repeats the system-user check because the action can be reached other than through the
    // hidden button.
    if (!context().state.IsSystemUser) {
        context().messages.warning(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    TSetAccountDateForm dialog(context().db, context().messages, this);
    if (m_setup.runSettings)
        m_setup.runSettings(dialog);
    else
        dialog.exec();
}

void TIntoOutMoneyAccountForm::EntriesClick()
{
    // Does nothing on a closed or empty list. The code and name are trimmed, and both dates pass
    // through storedDate.
    if (!Query->isActive() || Query->isEmpty())
        return;
    m_setup.showEntries(Query->text(QStringLiteral("MONEY_TYPE_ID")).trimmed(),
                        Query->text(QStringLiteral("MONEY_TYPE_NAME")).trimmed(),
                        storedDate(Query->value(QStringLiteral("MONEY_START_DATE"))),
                        storedDate(Query->value(QStringLiteral("MONEY_END_DATE"))));
}
