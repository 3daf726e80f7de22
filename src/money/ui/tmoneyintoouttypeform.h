#pragma once

#include "money/ui/thierarchyform.h"

// The income and expense categories: the tree under "账款类别" (the root has no row) and the
// record's order, name and note.
class TMoneyIntoOutTypeForm : public THierarchyForm
{
    Q_OBJECT
public:
    TMoneyIntoOutTypeForm(const FormContext &context, QWidget *owner);

    TZBDBEdit *OrderEdit, *NameEdit, *NoteEdit;

    void EditClick() override;

protected:
    QWidget *nameEdit() const override;
};
