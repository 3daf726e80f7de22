/*
 * Fixed texts and the root-category query of the hierarchy pickers. Each function reads no state,
 * so the same input always gives the same text or statement.
 */
#include "money/pickerrules.h"

QString PickerRules::caption(Picker picker)
{
    // MoneyType and MoneyTypeRoot share one caption, as do Employee and EmployeeDepartment. A
    // value outside the listed ones falls through to an empty text.
    switch (picker) {
    case Picker::MoneyType:
    case Picker::MoneyTypeRoot:
        return QStringLiteral("单位收支类别选择窗口");
    case Picker::Dept:
        return QStringLiteral("部门选择窗口");
    case Picker::Employee:
    case Picker::EmployeeDepartment:
        return QStringLiteral("人员选择窗口");
    }
    return {};
}

QString PickerRules::noSelection(Picker picker)
{
    switch (picker) {
    case Picker::MoneyType:
        return QStringLiteral("必须选择一个账款类别节点");
    case Picker::MoneyTypeRoot:
        return QStringLiteral("必须选择一个收支类别节点");
    case Picker::Dept:
        return QStringLiteral("必须选择一个业务单位节点");
    case Picker::Employee:
        return QStringLiteral("必须选择一个人员记录");
    case Picker::EmployeeDepartment:
        return QStringLiteral("必须选择一个部门[节点]");
    }
    return {};
}

SqlStatement PickerRules::rootCategoriesStatement()
{
    SqlStatement s("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME,ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = ");
    // Only rows whose PRIOR_ID is "G001" are selected, so the list holds just the level directly
    // under that row, in stored ORDER_ID order.
    return s.text(QStringLiteral("G001")).append(" ORDER BY ORDER_ID");
}

QString PickerRules::departmentRootCaption(const QString &orgName)
{
    return orgName.isEmpty() ? QStringLiteral("公司名称") : orgName;
}
