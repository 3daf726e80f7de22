/*
 * Wraps pickDept: a closed dialog yields nothing, otherwise the chosen name plus the condition
 * CompanyPrefixCondition builds from the chosen code, its level and the alias.
 */
#include "money/hierarchypickers.h"

#include "money/codedhierarchy.h"
#include "money/hierarchy.h"

std::optional<PickedDepartmentCondition>
HierarchyPickers::pickDeptCondition(const QString &startCode, const QString &startName, const QString &alias)
{
    const std::optional<PickedNode> picked = pickDept(startCode, startName);
    if (!picked)
        return std::nullopt;
    return PickedDepartmentCondition{
        picked->name, CompanyPrefixCondition(picked->code, CodedHierarchy::levelOf(picked->code), alias)};
}
