#pragma once

#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"
#include "money/journalstatement.h"

#include <QString>
#include <QStringList>

// The ledger window's list: the rows of ZB_MONEY_MONTH_TABLE (alias A) joined with the names and
// order of their categories (alias B), narrowed by the search and the selected category, in month
// and category order; and the columns the data set, the grid and the find dialog share. Pure: it
// composes the statement and reads nothing.
class LedgerStatement
{
public:
    using Search = JournalStatement::Search;

    static QString rootCode() { return JournalStatement::rootCode(); }

    // The find dialog's result, as JournalStatement takes it: pieces joined without separator
    // and wrapped in parentheses; confirmed without a piece counts as all data.
    void setSearch(Search search, const QStringList &pieces = {});
    Search search() const { return m_search; }
    // The selected top-level category; empty or the root lists every category.
    void setCategory(const QString &code) { m_category = code; }
    const QString &category() const { return m_category; }

    // "SELECT DISTINCT B.ORDER_ID,B.MONEY_TYPE_NAME,A.* FROM ..." with the search and the
    // category, ordered by month and category order. A closed find dialog lists nothing.
    SqlStatement statement() const;

    // The columns: status (footer "合计:"), month (row count), category name, the range, the
    // four amounts (footer sums; 21 characters wide when accountBookAmounts), the note and the
    // stamps, and MONEY_TYPE_ID carried but hidden. Their find conditions name their table's alias.
    static TFieldsDataArray columns(bool accountBookAmounts);
    static const QStringList &amountColumns();

private:
    Search m_search = Search::Closed;
    QString m_searchCondition;
    QString m_category;
};
