#include "money/ui/tselectshowintooutmoneyaccountform.h"

#include "framework/messages/outcome.h"
#include "money/entrydetail.h"

TSelectShowIntoOutMoneyAccountForm::TSelectShowIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner,
                                                                       SelectionDialogs *dialogs)
    : EntryDetailWindow(context, owner, dialogs)
{
    setObjectName(QStringLiteral("SelectShowIntoOutMoneyAccountForm"));
}

bool TSelectShowIntoOutMoneyAccountForm::OpenOnLedgerRow(const QString &code, const QString &name, const QString &start,
                                                         const QString &end)
{
    const Result<SqlStatement> condition = EntryDetail::ledgerCondition(code, start, end);
    if (!ShowOutcome(context().messages, condition.outcome()))
        return false;
    OpenOn(condition.value(), EntryDetail::ledgerLabel(name, start, end));
    return true;
}

void TSelectShowIntoOutMoneyAccountForm::showEntries(const FormContext &context, QWidget *owner, const QString &code,
                                                     const QString &name, const QString &start, const QString &end)
{
    TSelectShowIntoOutMoneyAccountForm window(context, owner);
    if (window.OpenOnLedgerRow(code, name, start, end))
        window.exec();
}
