#pragma once

#include "framework/sql/sqlstatement.h"

#include <QList>
#include <QString>

class Database;

// The statements of a coded-hierarchy tree (TZBTreeView) and how it reads a level, without the
// widget: the children statement, the count statement that decides a node's expand mark, and how
// captions are made. Windows set both statements for the level being expanded.
//
// Quoting modes: "C" writes the node's code as a quoted text; any other non-empty mode writes it
// bare (as a number when the code is one, else quoted, so that no code can become statement
// text); an empty children mode writes no code at all. A count mode of "A" counts nothing and
// gives every node an expand mark.
class TreeStatements
{
public:
    struct Statement
    {
        QString sql;    // up to the point where the code follows
        QString suffix; // after the code, e.g. " ORDER BY ORDER_ID"
        QString quote;  // the quoting mode
        QString captionSuffix;
        int digits = 0; // 0: the caption is the name; n > 0: the name zero-padded to n characters
    };
    struct Child
    {
        QString code;
        QString name;
    };

    // which 0: the children statement; 1: the count statement.
    void SetStatements(int which, const QString &statement, int digits, const QString &captionSuffix,
                       const QString &quote, const QString &suffix);
    void clear();
    const Statement &children() const { return m_children; }
    const Statement &count() const { return m_count; }

    // The children come from a fixed list the window holds (children statement "A").
    bool fixedChildren() const { return m_children.sql == QLatin1String("A"); }
    // Every node gets an expand mark without counting (count mode "A").
    bool markWithoutCounting() const { return m_count.quote == QLatin1String("A"); }
    bool hasCount() const { return !m_count.sql.isEmpty() && !markWithoutCounting(); }

    SqlStatement childrenStatement(const QString &code) const;
    SqlStatement countStatement(const QString &code) const;
    // The caption of a child: the name (zero-padded with digits > 0) followed by the suffix.
    QString caption(const QString &name) const;

    // The children of code, first column the code, second the name. DatabaseError passes on.
    QList<Child> readChildren(Database &db, const QString &code) const;
    // Whether the node gets an expand mark: always in mode "A", else when the count statement
    // counts more than zero (read leniently); never without a count statement.
    bool showsExpandMark(Database &db, const QString &code) const;

private:
    static SqlStatement compose(const Statement &statement, const QString &code, bool writeCode);

    Statement m_children;
    Statement m_count;
};
