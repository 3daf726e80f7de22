#pragma once

#include "money/ui/entrydetailwindow.h"

// The entry detail window of the journal and the statistics: the entries a condition selects.
class TSelectShowIntoOutMoneyForm : public EntryDetailWindow
{
    Q_OBJECT
public:
    TSelectShowIntoOutMoneyForm(const FormContext &context, QWidget *owner, SelectionDialogs *dialogs = nullptr);

    // Shows the entries condition selects (composed, without " WHERE ") under label, modally.
    static void showEntries(const FormContext &context, QWidget *owner, const SqlStatement &condition,
                            const QString &label);
    // The entries of a category's subtree that match search (empty: all of them), under label;
    // refuses a code without a subtree with "错误的账款类别".
    static void showCategory(const FormContext &context, QWidget *owner, const QString &code,
                             const SqlStatement &search, const QString &label);
};
