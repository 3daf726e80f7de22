#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The outline of a SELECT statement as far as paging needs it. A statement over one table of the
// schema (with an optional alias, a WHERE and an ORDER BY, no DISTINCT, grouping, union or limit,
// and no aggregate or window function among its columns) is pageable: its row ids
// (Schema::rowIdColumn(), never given twice) can be read in order first and its rows fetched
// later by id. Any other statement is read whole.
class SelectShape
{
public:
    explicit SelectShape(const QString &statement);

    bool isPageable() const { return m_pageable; }
    // Whether the text is a SELECT statement with a FROM clause at all.
    bool isSelect() const { return !m_fromRest.isEmpty(); }
    // The first table after FROM (for a join, the first of them); empty when none was found.
    const QString &baseTable() const { return m_table; }

    // The row ids of the statement's rows, in the statement's own order.
    QString keyStatement() const;
    // The statement's columns followed by the row id, for the given row ids (order not kept).
    QString pageStatement(const QVector<qint64> &rowIds) const;
    // SELECT SUM(expression) statements that together cover the rows with the given ids, each
    // once; the expression may name the statement's columns (statementColumns, the names of its
    // result) and its table's, a name of both meaning the statement's column. A run of
    // consecutive ids is one range, so rows read in their table's order take one statement.
    QStringList sumStatements(const QString &expression, QVector<qint64> rowIds,
                              const QStringList &statementColumns = {}) const;
    // SELECT SUM(expression) over all rows the statement gives now; for a pageable statement
    // the expression is over its table's columns, otherwise over the statement's.
    QString sumStatement(const QString &expression) const;
    // SELECT COUNT(*) over the statement's rows.
    QString countStatement() const;

    // The row id of the statement's table as the statement names it (its alias or the table).
    QString rowIdTerm() const { return rowIdRef(); }
    // The terms of the statement's own ORDER BY (empty when it has none).
    QString orderList() const;
    // The statement ordered by terms instead: its ORDER BY replaced, or one added (before a
    // LIMIT).
    QString withOrder(const QString &terms) const;

private:
    void findOrder(const QString &masked, qsizetype from);
    QString tableRef() const { return m_alias.isEmpty() ? m_table : m_alias; }
    QString rowIdRef() const;
    // The table's columns, qualified, that statementColumns does not name.
    QString tableColumnsBeside(const QStringList &statementColumns) const;
    // SELECT columns FROM the table WHERE its row id is one of rowIds.
    QString rowsStatement(const QString &columns, const QVector<qint64> &rowIds) const;

    QString m_statement;
    QString m_selectList;
    QString m_fromRest;      // everything after FROM
    QString m_fromUnordered; // everything after FROM, without ORDER BY
    QString m_table;
    QString m_alias;
    bool m_pageable = false;
    // The top-level ORDER BY: where it starts, where its terms start and where they end (the
    // LIMIT or the end); -1 when there is none.
    qsizetype m_orderAt = -1;
    qsizetype m_orderTerms = -1;
    qsizetype m_orderEnd = -1;
};
