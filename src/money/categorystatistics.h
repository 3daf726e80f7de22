#pragma once

#include "framework/sql/sqlstatement.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>

class Database;

// The journal's income and expense per category: for a node, one row for the entries booked on
// the node itself and one row per child with the totals of the child's whole subtree, every sum
// restricted by the search. Amounts are whole cents, each row's sums taken entry by entry as the
// journal's footers take them, so that the rows add up to the journal's totals to the cent.
class CategoryStatistics
{
public:
    struct Row
    {
        QString code;
        QString name;
        qint64 income = 0;  // cents
        qint64 expense = 0; // cents
        bool own = false;   // the node's own entries rather than a child's subtree
        qint64 net() const { return income - expense; }
        bool operator==(const Row &) const = default;
    };

    struct Totals
    {
        qint64 income = 0;
        qint64 expense = 0;
        qint64 net() const { return income - expense; }
    };

    struct Result
    {
        QList<Row> rows;
        bool stopped = false; // the progress asked to stop; rows holds what was done by then
        // The failure that ended the computation (a statement that failed); rows holds what was
        // done before it.
        std::exception_ptr error;
        Totals totals() const;
    };

    // Told before each child: child (0-based) of children. Returning false stops the computation
    // before that child.
    using Progress = std::function<bool(int child, int children)>;

    explicit CategoryStatistics(Database &db)
        : m_db(db)
    {}

    // The rows for node (the root "G001" or a category) under search, a condition over the
    // journal's columns without " WHERE " (empty: every entry), as JournalStatement::condition()
    // gives it for the root. The node's own row comes first and only when some entry is booked on
    // it; then every child in ORDER_ID order, with zeros when its subtree holds no entry. Never
    // throws for a failing statement: see Result::error.
    Result compute(const QString &node, const SqlStatement &search, const Progress &progress = {}) const;

    // The condition that selects exactly the entries behind a row's figures: for the node's own
    // row its own entries, for a child the child's subtree, each joined with the search.
    static SqlStatement detailCondition(const Row &row, const SqlStatement &search);

    // The statement compute() runs for a child's subtree on this connection.
    SqlStatement subtreeStatement(const QString &child, const SqlStatement &search) const;
    // The statement compute() runs for the node's own entries.
    static SqlStatement ownStatement(const QString &node, const SqlStatement &search);

private:
    Database &m_db;
};
