#pragma once

#include "framework/grid/findcondition.h"
#include "framework/ui/tzbdform.h"
#include "money/entryservice.h"
#include "money/journalcolumns.h"
#include "money/journalstatement.h"
#include "money/journaltotals.h"
#include "money/moneyfielddesigner.h"
#include "money/ui/dialogpickers.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QTreeWidgetItem;
class SelectionDialogs;
class TEditIntoOutMoneyForm;
class TFindFormDialog;
class TZBNDBGrid;
class TZBTreeView;

// The journal window ("单位收支资料管理窗口"): the category tree on the left, the entries of the
// selected category's subtree that match the search on the right, with footer totals. Entries are
// added, edited and deleted through the entry editor, moved to another category and audited here.
// The list statement, the columns, the totals and the move are the journal's logic in money/.
class TMoneyIntoOutForm : public TZBDForm
{
    Q_OBJECT
public:
    // The collaborators the window uses; the program's dialogs when not given (tests give their
    // own; given ones must outlive the window).
    struct Setup
    {
        bool autoNumber = false; // the setting "收支编号"
        HierarchyPickers *pickers = nullptr;
        SelectionDialogs *dialogs = nullptr;
        EntryService::StatusChooser chooseStatus;
        // Runs the find dialog; true when confirmed. Execute() when not given.
        std::function<bool(TFindFormDialog &)> runFind;
        // Runs the entry editor. exec() when not given.
        std::function<void(TEditIntoOutMoneyForm &)> runEditor;
        // Shows the field designer; the program's window when not given.
        MoneyFieldDesigner::Window *designer = nullptr;
    };

    TMoneyIntoOutForm(const FormContext &context, QWidget *owner, Setup setup);
    TMoneyIntoOutForm(const FormContext &context, QWidget *owner)
        : TMoneyIntoOutForm(context, owner, Setup())
    {}
    ~TMoneyIntoOutForm() override;

    TZBTreeView *const Tree;
    TZBNDBGrid *const Grid;
    QLabel *const SearchLabel;
    // Stands in front of the grid while the grid's layout is rebuilt ("正在处理数据......").
    QLabel *const BusyPanel;
    QAction *MoveButton, *AuditButton, *SettingsButton;

    const JournalStatement &statement() const { return m_statement; }
    const JournalColumns &columns() const { return m_columns; }
    const JournalTotals::Footers &totals() const { return m_totals; }
    QString SelectedCode() const { return m_selected.code; }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void FindClick() override;
    void PrintClick() override {}
    void ConfirmClick() override { AuditClick(); }
    void SupplementClick() override { MoveClick(); }
    void MoveClick();
    void AuditClick();
    void SettingsClick();

protected:
    void FormShow() override;

private:
    void buildColumns();
    void configureQuery();
    TFindFormDialog &findDialog();
    void search(bool firstShowing);
    void load();
    void readTotals();
    void nodeSelected(QTreeWidgetItem *node);
    void openEditor(bool adding);
    EntryService::Numbering numbering() const;

    Setup m_setup;
    OwnedSeams m_ownSeams;
    std::unique_ptr<EntryService> m_service;
    JournalColumns m_columns;
    JournalStatement m_statement;
    JournalTotals::Footers m_totals;
    QStackedWidget *m_gridStack = nullptr;
    PickedNode m_selected{JournalStatement::rootCode(), {}};
    QString m_loadedCategory;
    bool m_shown = false;
    // MONEY_RECORD_ID of the rows written through the window since the list was loaded: the list
    // keeps showing them whether or not its statement selects them, and so do the footers.
    QStringList m_writtenRecords;
    // The find dialog lives as long as the window, so that it opens again with the last
    // search's conditions; its fields are set again when the columns were rebuilt.
    std::unique_ptr<TFindFormDialog> m_find;
    bool m_findFieldsStale = true;
};
