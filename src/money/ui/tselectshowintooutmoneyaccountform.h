#pragma once

#include "money/ui/entrydetailwindow.h"

// The entry detail window of the ledger: the audited entries behind a ledger row.
class TSelectShowIntoOutMoneyAccountForm : public EntryDetailWindow
{
    Q_OBJECT
public:
    TSelectShowIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner, SelectionDialogs *dialogs = nullptr);

    // Lists the audited entries of the category's subtree dated from start to end (both
    // "YYYY-MM-DD" as stored) under the label name + "  " + start + "<--->" + end, modally.
    // Refuses a code without a subtree with "错误的账款类别".
    static void showEntries(const FormContext &context, QWidget *owner, const QString &code, const QString &name,
                            const QString &start, const QString &end);
    // The same in a given window, without showing it; false when refused (the message shown).
    bool OpenOnLedgerRow(const QString &code, const QString &name, const QString &start, const QString &end);
};
