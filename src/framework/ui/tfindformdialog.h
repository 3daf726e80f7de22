#pragma once

#include "framework/ui/finddialogbase.h"

// The find dialog of the list windows: the user adds conditions one by one, joined by "and" or
// "or"; the window puts Conditions() into the WHERE clause of its query
// (FindConditionList::joined gives them as one piece), or reads all data when AllData() is set.
//
//   TFindFormDialog find(context, this);
//   find.Caption = QStringLiteral("单位收支数据");
//   find.AllDataTable = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");
//   find.PopupWindow = [this](const QString &shown, const QString &field) { return pickFor(field, shown); };
//   find.SetFindFields(fields); // the TFieldsDataArray of the window's query
//   if (find.Execute() && !find.AllData())
//       where << FindConditionList::joined(find.Conditions());
//
// The conditions added stay between two openings until Clear() or SetFindFields().
class TFindFormDialog : public FindDialogBase
{
    Q_OBJECT
public:
    TFindFormDialog(const FormContext &context, QWidget *owner);

    // The condition pieces: the first without a conjunction, each further one beginning with
    // " and " or " or "; empty after "全部数据".
    const QList<SqlStatement> &Conditions() const;
    // The lines of the list box joined.
    QString DisplayText() const;
};
