#pragma once

#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"

#include <QString>

#include <optional>

class Database;
class TreeStatements;

// The rules both coded hierarchies share: categories (ZB_MONEY_INTO_OUT_TYPE_TABLE, whose root
// "G001" has no row) and departments (SYS_COMPANY_TABLE, whose root row "G001" holds the
// organisation). A child's code is its parent's code followed by a three-digit serial, so a code
// on level n has 3n characters; rows live on levels 1 to 4.
//
// The class holds no state beyond the kind; every function reads the database it is given and
// reports refusals as message texts (empty: allowed) for the window to show.
class CodedHierarchy
{
public:
    enum class Kind { Categories, Departments };

    static constexpr int maxLevels = 4;
    static constexpr int serialWidth = 3;
    static QString rootCode() { return QStringLiteral("G001"); }
    // The parent code the department root row carries.
    static QString rootRowParent() { return QStringLiteral("G002"); }

    explicit CodedHierarchy(Kind kind)
        : m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    QString table() const;
    QString codeColumn() const;
    QString nameColumn() const;

    // 0 for the root (and an empty code), else the code's length in groups of three.
    static int levelOf(const QString &code);

    // Why a child cannot be added under parentCode (empty when it can): no node selected, a
    // parent on the last level, a parent that is gone, or a parent whose 999 serials are used up
    // (the serial would wrap).
    QString addRefusal(Database &db, const QString &parentCode) const;

    // Why a child of parentCode cannot be stored (empty when it can): the parent's row is gone,
    // deleted by another workstation while the child was entered. The root always stands.
    QString parentRefusal(Database &db, const QString &parentCode) const;

    // The code a new child of parentCode gets: one more than the largest serial among the
    // parent's children; nothing when the serials are used up.
    std::optional<QString> nextChildCode(Database &db, const QString &parentCode) const;
    // The ORDER_ID a new child of parentCode gets: one more than the largest among its siblings.
    qint64 nextOrder(Database &db, const QString &parentCode) const;

    // The query component's insert defaults for a new child of parentCode: the code and ORDER_ID
    // counters restricted to the parent's children, and the creator's stamps. They draw exactly
    // what nextChildCode and nextOrder give.
    TInsertDataArray insertDefaults(const QString &parentCode, const QString &userName, const QString &today) const;

    // Why the node cannot be deleted (empty when it can), by the first rule that applies: no node,
    // the root, children in the table (loaded in a tree or not), then for categories journal
    // entries before ledger rows, for departments employees. Run it inside the transaction that
    // deletes, so that no child or reference can appear between the check and the delete.
    QString deleteRefusal(Database &db, const QString &code) const;

    // The statement that lists the children of code for a tree, ordered by ORDER_ID, and the one
    // that counts them; code is quoted.
    SqlStatement childrenStatement(const QString &code) const;
    SqlStatement countStatement(const QString &code) const;
    // The fixed parts of those statements (up to the code, and after it) for TZBTreeView.
    QString childrenSql() const;
    QString countSql() const;
    static QString childrenSuffix() { return QStringLiteral(" ORDER BY ORDER_ID"); }

    // Sets the tree's statements for expanding a node on level: its children by PRIOR_ID, ordered
    // by ORDER_ID, each counted for its expand mark (categories below level 4 only; departments on
    // every level).
    void setTreeStatements(TreeStatements &statements, int level) const;

private:
    // The condition "  PRIOR_ID = '<parent>'" with the code quoted by the one quoting helper.
    static QString priorCondition(const QString &parentCode);

    Kind m_kind;
};
