#pragma once

#include "framework/sql/sqlstatement.h"

#include <QString>

#include <optional>

// What the pickers of the coded hierarchies return, and the seam through which the windows open
// them. Production opens the modal dialogs (TSelectMoneyTypeForm, TSelectMoneyTypeRootForm,
// TSelectDeptForm, TSelectEmployeeForm); tests answer them from a script. Each returns nothing
// when the user closes the dialog without a choice.

struct PickedNode
{
    QString code;
    QString name;
};

struct PickedRootCategory
{
    int index = -1; // position among the top-level categories, from 0
    QString code;
    QString name;
};

struct PickedDepartmentCondition
{
    QString name;
    SqlStatement condition; // the department's subtree; empty for the organisation (all rows)
};

struct PickedEmployee
{
    QString employeeName; // empty when only a department was asked for
    QString departmentCode;
    QString departmentName;
};

class HierarchyPickers
{
public:
    virtual ~HierarchyPickers() = default;

    // A category anywhere in the tree; the root may be chosen and yields "G001".
    virtual std::optional<PickedNode> pickMoneyType() = 0;
    // A top-level category.
    virtual std::optional<PickedRootCategory> pickMoneyTypeRoot() = 0;
    // A department in the subtree below the start node (the start node itself included).
    virtual std::optional<PickedNode> pickDept(const QString &startCode, const QString &startName) = 0;
    // An employee from the grid of the selected department; with departmentOnly a department
    // node is enough (the entry editor's use) and no employee is returned.
    virtual std::optional<PickedEmployee> pickEmployee(bool departmentOnly = false) = 0;

    // The department picker's second entry point: the chosen department's name and its subtree
    // condition on COMPANY_ID (with alias + "." in front of the column when an alias is given).
    std::optional<PickedDepartmentCondition> pickDeptCondition(const QString &startCode, const QString &startName,
                                                               const QString &alias = {});
};
