/*
 * Supplies a value for the find dialog, chosen by the field's upper-cased name. Departments come
 * from the department picker started at the root, and employees from the employee picker.
 * MONEY_TEXT_FIELD columns come from their ZB_<field>_TABLE lookup list. Any other field, or a
 * cancelled pick, gives no value.
 */
#include "money/ui/journalfindvalues.h"

#include "framework/forms/formcontext.h"
#include "framework/grid/pickfunctions.h"
#include "framework/system/appstate.h"
#include "money/hierarchypickers.h"
#include "money/journalstatement.h"

namespace JournalFindValues {

std::optional<FindCondition::Picked> pick(const FormContext &context, HierarchyPickers &pickers,
                                          SelectionDialogs &dialogs, const TFieldsDataArray &columns,
                                          const QString &shown, const QString &field)
{
    const QString name = field.toUpper();
    if (name == QLatin1String("MONEY_DEPT_NAME")) {
        const std::optional<PickedNode> dept = pickers.pickDept(JournalStatement::rootCode(), context.state.OrgName);
        if (!dept)
            return std::nullopt;
        // Both parts of the pick are the department's name.
        return FindCondition::Picked{dept->name, dept->name};
    }
    if (name == QLatin1String("MONEY_EMPLOYEE_NAME")) {
        const std::optional<PickedEmployee> employee = pickers.pickEmployee();
        // An accepted pick with an empty employee name counts as no pick.
        if (!employee || employee->employeeName.isEmpty())
            return std::nullopt;
        return FindCondition::Picked{employee->employeeName, employee->employeeName};
    }
    const QString table = QStringLiteral("ZB_") + name + QStringLiteral("_TABLE");
    // Example: money_text_field3 gives the table ZB_MONEY_TEXT_FIELD3_TABLE. Values are offered
    // only when that table has a value column and the name starts with MONEY_TEXT_FIELD.
    if (LookupValueColumn(table).isEmpty() || !name.startsWith(QLatin1String("MONEY_TEXT_FIELD")))
        return std::nullopt;
    QString caption = name;
    // The dialog's caption is the column's display name. If several columns match, the last one
    // wins; if none does, the upper-cased field name stays.
    for (const TFieldsData &column : columns) {
        if (column.FieldName.compare(name, Qt::CaseInsensitive) == 0)
            caption = column.DisplayName;
    }
    // The shown text seeds the lookup dialog, and the picked value comes back in it.
    QString text = shown;
    if (!PickLookupValue(context.db, dialogs, context.messages, table, text, caption))
        return std::nullopt;
    return FindCondition::Picked{text, text};
}

} // namespace JournalFindValues
