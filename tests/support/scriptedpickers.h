#pragma once

#include "money/hierarchypickers.h"

#include <QList>
#include <QStringList>

// HierarchyPickers for tests: each picker returns the answers queued for it, in order (nothing,
// as if closed, when none is left), and every opening is recorded with its arguments.
class ScriptedPickers final : public HierarchyPickers
{
public:
    QList<std::optional<PickedNode>> moneyTypes;
    QList<std::optional<PickedRootCategory>> rootCategories;
    QList<std::optional<PickedNode>> departments;
    QList<std::optional<PickedEmployee>> employees;
    QStringList opened; // "MoneyType", "MoneyTypeRoot", "Dept <code> <name>", "Employee[ department]"

    std::optional<PickedNode> pickMoneyType() override
    {
        opened << QStringLiteral("MoneyType");
        return next(moneyTypes);
    }
    std::optional<PickedRootCategory> pickMoneyTypeRoot() override
    {
        opened << QStringLiteral("MoneyTypeRoot");
        return next(rootCategories);
    }
    std::optional<PickedNode> pickDept(const QString &startCode, const QString &startName) override
    {
        opened << QStringLiteral("Dept %1 %2").arg(startCode, startName);
        return next(departments);
    }
    std::optional<PickedEmployee> pickEmployee(bool departmentOnly) override
    {
        opened << (departmentOnly ? QStringLiteral("Employee department") : QStringLiteral("Employee"));
        return next(employees);
    }

private:
    template <typename T> static std::optional<T> next(QList<std::optional<T>> &answers)
    {
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
