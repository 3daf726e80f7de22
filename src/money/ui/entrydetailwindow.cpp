/*
 * A read-only list of the journal entries that a condition selects, with the journal's columns,
 * sort choice and amount footers. OpenOn() stores the condition and label and marks a load as
 * pending. The load runs at once if the window is visible, otherwise at the next FormShow().
 * load() rebuilds the columns from the field definitions each time, so the definitions read at
 * each load decide the columns.
 */
#include "money/ui/entrydetailwindow.h"

#include "framework/grid/pickfunctions.h"
#include "framework/grid/sortchoices.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/windowselectiondialogs.h"
#include "money/entrydetail.h"
#include "money/moneyfieldtable.h"
#include "money/ui/journalgrid.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EntryDetailWindow::EntryDetailWindow(const FormContext &context, QWidget *owner, SelectionDialogs *dialogs)
    : TZBAppPopForm(context, owner)
    , TitleLabel(new QLabel(this))
    , m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("单位收支明细记录窗口"));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(780, 460);
    // Without a given opener the window owns one: m_dialogs then points into m_ownDialogs, which
    // lives as long as the window.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<WindowSelectionDialogs>(context, this);
        m_dialogs = m_ownDialogs.get();
    }

    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, TitleLabel);

    // Only the list, printing and closing: the other buttons are gone, so their keys do nothing.
    for (QPushButton *button : {AddButton, EditButton, DeleteButton, SaveButton, CancelButton, FindButton, OKButton})
        button->setVisible(false);
    // The data source loses its hold on the hidden buttons as well, so it no longer drives them.
    DS->ButtonAdd = DS->ButtonEdit = DS->ButtonDelete = DS->ButtonSave = DS->ButtonCancel = DS->ButtonFind = nullptr;
    // Printing follows the report templates; until then the button stays off.
    DS->ButtonPrint = nullptr;
    PrintButton->setEnabled(false);

    JournalGrid::configureQuery(*Query);
    Grid->FormName = QStringLiteral("SelectShowIntoOutMoneyForm");
    Grid->LayoutTable = QStringLiteral("SYS_SHOW_INTO_OUT_MONEY_TABLE");
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    JournalGrid::markUnaudited(*Grid);
    // The amount footers in cents; the list is read only, so they are read once per load.
    Grid->setFooterSums([this] { return JournalTotals::footerTexts(m_totals); });
}

EntryDetailWindow::~EntryDetailWindow() = default;

void EntryDetailWindow::OpenOn(const SqlStatement &condition, const QString &label)
{
    m_condition = condition;
    TitleLabel->setText(label);
    // The flag makes a hidden window load at its next FormShow(). A visible window loads now, and
    // load() clears the flag.
    m_pending = true;
    if (isVisible())
        load();
}

void EntryDetailWindow::FormShow()
{
    TZBAppPopForm::FormShow();
    // Switched off again after the base class's show handling, which runs first.
    PrintButton->setEnabled(false);
    if (m_pending)
        load();
}

void EntryDetailWindow::load()
{
    m_pending = false;
    m_columns = JournalColumns::build(MoneyFieldTable(context().db).definitions(), context().state.AccountingFormat);
    Query->SetFieldsData(m_columns.columns);
    Grid->SetFieldsData(m_columns.columns);
    // With fewer than two sortable columns there is nothing to choose, so chosenOrder stays empty.
    // The count itself is also passed to EntryDetail::statement().
    const int sortChoices = static_cast<int>(m_columns.sortColumns.size());
    QString chosenOrder;
    if (sortChoices >= 2) {
        chosenOrder = ChooseSortOrder(*m_dialogs, m_columns.sortCaptions, m_columns.sortColumns, {},
                                      SortChoices::defaultCaption());
    }
    // The query is closed before its SQL changes. The totals are read from the same condition
    // before the query reopens, so the footers and the rows come from one condition.
    Query->CloseData();
    Query->setSql(context().db.render(EntryDetail::statement(m_condition, chosenOrder, sortChoices)));
    m_totals = JournalTotals::read(context().db, m_condition);
    Query->OpenData();
    // Columns that JournalColumns names as always shown are made visible after opening; a name the
    // query does not have is skipped.
    for (const QString &name : JournalColumns::alwaysShown()) {
        if (DataField *field = Query->findField(name))
            field->setVisible(true);
    }
}
