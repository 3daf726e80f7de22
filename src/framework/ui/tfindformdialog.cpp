#include "framework/ui/tfindformdialog.h"

#include "framework/ui/findwindow.h"

TFindFormDialog::TFindFormDialog(const FormContext &context, QWidget *owner)
    : FindDialogBase(FindCondition::Variant::Full, context, owner)
{}

const QList<SqlStatement> &TFindFormDialog::Conditions() const
{
    return window()->conditions();
}

QString TFindFormDialog::DisplayText() const
{
    return window()->displayText();
}
