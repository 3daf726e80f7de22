#include "money/ui/tselectshowintooutmoneyform.h"

#include "money/entrydetail.h"

TSelectShowIntoOutMoneyForm::TSelectShowIntoOutMoneyForm(const FormContext &context, QWidget *owner,
                                                         SelectionDialogs *dialogs)
    : EntryDetailWindow(context, owner, dialogs)
{
    setObjectName(QStringLiteral("SelectShowIntoOutMoneyForm"));
}

void TSelectShowIntoOutMoneyForm::showEntries(const FormContext &context, QWidget *owner, const SqlStatement &condition,
                                              const QString &label)
{
    TSelectShowIntoOutMoneyForm window(context, owner);
    window.OpenOn(condition, label);
    window.exec();
}

void TSelectShowIntoOutMoneyForm::showCategory(const FormContext &context, QWidget *owner, const QString &code,
                                               const SqlStatement &search, const QString &label)
{
    const Result<SqlStatement> condition = EntryDetail::statisticsCondition(code, search);
    if (!ShowOutcome(context.messages, condition.outcome()))
        return;
    showEntries(context, owner, condition.value(), label);
}
