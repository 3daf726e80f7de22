#pragma once

#include "framework/ui/tzbdform.h"
#include "money/hierarchypickers.h"
#include "money/ledgerservice.h"
#include "money/ledgerstatement.h"
#include "money/ui/dialogpickers.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class SelectionDialogs;
class TEditIntoOutMoneyAccountForm;
class TFindFormDialog;
class TSetAccountDateForm;
class TZBNDBGrid;
class TZBTreeView;

// The ledger window ("单位收支台账录入编辑窗口"): the top-level categories under the root on the
// left, the ledger rows of the selected one that match the search on the right with footer sums.
// Rows are corrected by hand through the ledger editor, audited (the status only), and the
// audited entries behind a row are shown. "设 置" sets the closing day. The list statement, the
// columns and the rules are LedgerStatement's and LedgerService's.
class TIntoOutMoneyAccountForm : public TZBDForm
{
    Q_OBJECT
public:
    // The collaborators the window uses; the program's dialogs when not given (tests give their
    // own; given ones must outlive the window).
    struct Setup
    {
        HierarchyPickers *pickers = nullptr;
        SelectionDialogs *dialogs = nullptr;
        LedgerService::StatusChooser chooseStatus;
        std::function<std::optional<QString>(const QString &current)> chooseMonth;
        // Runs the find dialog; true when confirmed. Execute() when not given.
        std::function<bool(TFindFormDialog &)> runFind;
        // Runs the ledger editor. exec() when not given.
        std::function<void(TEditIntoOutMoneyAccountForm &)> runEditor;
        // Runs the closing-day dialog. exec() when not given.
        std::function<void(TSetAccountDateForm &)> runSettings;
        // Shows the audited entries of a category's subtree from start to end ("YYYY-MM-DD").
        // The entry detail window when not given.
        std::function<void(const QString &code, const QString &name, const QString &start, const QString &end)>
            showEntries;
    };

    TIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner, Setup setup);
    TIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner)
        : TIntoOutMoneyAccountForm(context, owner, Setup())
    {}
    ~TIntoOutMoneyAccountForm() override;

    TZBTreeView *const Tree;
    TZBNDBGrid *const Grid;
    QLabel *const SearchLabel;
    QPushButton *const EntriesButton;
    QAction *AuditButton, *SettingsButton;

    const LedgerStatement &statement() const { return m_statement; }
    QString SelectedCode() const { return m_selected.code; }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void FindClick() override;
    void PrintClick() override {}
    void ConfirmClick() override { AuditClick(); }
    void AuditClick();
    void SettingsClick();
    void EntriesClick();

protected:
    void FormShow() override;

private:
    void search(bool firstShowing);
    void load();
    void nodeSelected(QTreeWidgetItem *node);
    void openEditor(bool adding);

    Setup m_setup;
    OwnedSeams m_ownSeams;
    std::unique_ptr<LedgerService> m_service;
    LedgerStatement m_statement;
    TFieldsDataArray m_columns;
    PickedNode m_selected{LedgerStatement::rootCode(), {}};
    PickedNode m_lastCategory;
    QString m_loadedCategory;
    bool m_shown = false;
};
