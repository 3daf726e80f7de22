#pragma once

#include "framework/sql/sqlstatement.h"

#include <QString>
#include <QStringList>

// The journal's list statement: the entries of the selected category's subtree that match the
// search, in the chosen order. Pure: it composes the statement and reads nothing.
class JournalStatement
{
public:
    // What the find dialog left: it was closed without confirming (no entry is shown), all data
    // was asked for, or its condition pieces were confirmed.
    enum class Search { Closed, AllData, Conditions };

    static QString rootCode() { return QStringLiteral("G001"); }
    static QString defaultOrder() { return QStringLiteral(" ORDER BY MONEY_DATE,MONEY_ID"); }

    JournalStatement() = default;

    // The find dialog's result. pieces are the dialog's condition pieces, each already composed
    // with its values quoted and carrying its own connector; they are joined without separator
    // and wrapped in parentheses. Confirmed without a piece counts as all data.
    void setSearch(Search search, const QStringList &pieces = {});
    Search search() const { return m_search; }
    // The selected category; empty or the root lists every category.
    void setCategory(const QString &code) { m_category = code; }
    const QString &category() const { return m_category; }
    // The ORDER BY clause the sort dialog gave (" ORDER BY " + column); empty when none was chosen.
    void setChosenOrder(const QString &orderBy) { m_chosenOrder = orderBy; }
    const QString &chosenOrder() const { return m_chosenOrder; }

    // Whether the list asks the user for an order before it loads: the find dialog was
    // confirmed, no order was chosen yet and there are at least two sort choices.
    bool needsSortDialog(int sortChoices) const;
    // The order the list uses: the chosen one when there are at least two sort choices and the
    // search was confirmed, else by date and record number.
    QString order(int sortChoices) const;

    // The condition of the list without " WHERE ": search and category joined with " AND ", or
    // whichever exists; empty when neither does. A closed find dialog gives a condition that no
    // row meets.
    SqlStatement condition() const;
    // "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE " + " WHERE " + condition + order. With search
    // conditions the default order is one the engine sorts rather than reads from the date index.
    SqlStatement statement(int sortChoices) const;

    // The label above the grid: "查找条件：" + the dialog's description of its conditions, or
    // "查找条件：不显示资料" after the dialog was closed.
    static QString label(Search search, const QString &description);

private:
    Search m_search = Search::Closed;
    QString m_searchCondition;
    QString m_category;
    QString m_chosenOrder;
};
