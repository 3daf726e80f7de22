#pragma once

#include "framework/sql/sqlstatement.h"

#include <QString>

class Database;

// Coded hierarchies (categories in ZB_MONEY_INTO_OUT_TYPE_TABLE, departments in
// SYS_COMPANY_TABLE): a code on level n has 3n characters and begins with its parent's code.

// The condition that selects the subtree of code on level level:
// " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  <3*level>) = '<code>'", the column prefixed with
// alias + "." when an alias is given. Level 0 (the root) or below gives an empty condition.
SqlStatement MoneyTypePrefixCondition(const QString &code, int level, const QString &alias = {});
// The same with the level taken from the code's length (three characters per level).
SqlStatement MoneyTypePrefixConditionOf(const QString &code, const QString &alias = {});
// The same for departments on COMPANY_ID.
SqlStatement CompanyPrefixCondition(const QString &code, int level, const QString &alias = {});

// The names of a category and its ancestors from the top-level category down, joined with "-";
// empty for an unknown code. A damaged hierarchy (a missing ancestor, a loop, more than four
// levels) gives an empty text too.
QString MoneyTypePath(Database &db, const QString &code);
// The code of the top-level category that holds the category (the category itself when it is
// top-level); empty for an unknown code, the root and a damaged hierarchy.
QString TopMoneyType(Database &db, const QString &code);
// The names of a department and its ancestors below the organisation, joined without a
// separator; empty for an unknown code, the organisation itself and a damaged hierarchy.
QString CompanyPath(Database &db, const QString &code);
