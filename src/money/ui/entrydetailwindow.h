#pragma once

#include "framework/sql/sqlstatement.h"
#include "framework/ui/tzbapppopform.h"
#include "money/journalcolumns.h"
#include "money/journaltotals.h"

#include <memory>

class QLabel;
class SelectionDialogs;

// The entry detail window ("单位收支明细记录窗口"): the journal entries a condition selects, read
// only, in the journal's order and with the journal's columns, per-row net and footers in cents.
// It offers only the list, printing and closing; the keys for adding, editing, deleting, saving
// and cancelling do nothing. The ledger's and the statistics' detail windows are this window.
class EntryDetailWindow : public TZBAppPopForm
{
    Q_OBJECT
public:
    // dialogs: the sort dialog's opener (the program's when null; a given one must outlive the
    // window).
    EntryDetailWindow(const FormContext &context, QWidget *owner, SelectionDialogs *dialogs = nullptr);
    ~EntryDetailWindow() override;

    // The entries condition selects (an already composed condition, without " WHERE "), listed
    // at the next showing with label above the grid.
    void OpenOn(const SqlStatement &condition, const QString &label);

    QLabel *const TitleLabel;
    const JournalColumns &columns() const { return m_columns; }
    const JournalTotals::Footers &totals() const { return m_totals; }

    void AddClick() override {}
    void EditClick() override {}
    void DeleteClick() override {}
    void SaveClick() override {}
    void CancelClick() override {}
    void OKClick() override {}

protected:
    void FormShow() override;

private:
    void load();

    SelectionDialogs *m_dialogs;
    std::unique_ptr<SelectionDialogs> m_ownDialogs;
    JournalColumns m_columns;
    JournalTotals::Footers m_totals;
    SqlStatement m_condition;
    bool m_pending = false;
};
