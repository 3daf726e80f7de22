#pragma once

#include "framework/ui/finddialogbase.h"

// The find dialog that builds exactly one condition (the user administration's search):
//
//   TFindSimpleFormDialog find(context, this);
//   find.SetFindFields(fields);
//   if (find.Execute() && !find.AllData())
//       where << find.Condition();
class TFindSimpleFormDialog : public FindDialogBase
{
    Q_OBJECT
public:
    TFindSimpleFormDialog(const FormContext &context, QWidget *owner);

    // Non-zero: the dialog's text in a traditional-Chinese font of size 11; otherwise the
    // simplified one of size 9.
    int Language = 0;

    // The condition built on confirming; empty after "全部数据".
    const SqlStatement &Condition() const;

protected:
    void prepareWindow() override;
};
