#pragma once

#include "framework/sql/sqlstatement.h"

#include <QString>

// The fixed texts and statements of the four pickers of the coded hierarchies.
class PickerRules
{
public:
    enum class Picker { MoneyType, MoneyTypeRoot, Dept, Employee, EmployeeDepartment };

    static QString caption(Picker picker);
    // The message when OK is pressed without a selection.
    static QString noSelection(Picker picker);
    // The top-level categories of the root picker, in ORDER_ID order.
    static SqlStatement rootCategoriesStatement();
    // The caption of the category tree's root.
    static QString categoryRootCaption() { return QStringLiteral("账款类别"); }
    // The caption of the department tree's root: the organisation's name, "公司名称" while empty.
    static QString departmentRootCaption(const QString &orgName);
};
