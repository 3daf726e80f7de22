#include "money/journalstatement.h"

#include "money/codedhierarchy.h"
#include "money/hierarchy.h"

namespace {

// Matches no row whatever the table holds. Comparing a column with a text (MONEY_ID =
// 'MONEY_ID') would still list an entry numbered so.
const QString noRow = QStringLiteral("1 = 0");

} // namespace

void JournalStatement::setSearch(Search search, const QStringList &pieces)
{
    m_search = search;
    m_searchCondition.clear();
    if (search == Search::Conditions) {
        const QString joined = pieces.join(QString());
        if (joined.trimmed().isEmpty())
            m_search = Search::AllData;
        else
            m_searchCondition = QLatin1Char('(') + joined + QLatin1Char(')');
    }
    m_chosenOrder.clear();
}

bool JournalStatement::needsSortDialog(int sortChoices) const
{
    return m_search != Search::Closed && m_chosenOrder.isEmpty() && sortChoices >= 2;
}

QString JournalStatement::order(int sortChoices) const
{
    if (m_search == Search::Closed || sortChoices < 2 || m_chosenOrder.isEmpty())
        return defaultOrder();
    return m_chosenOrder;
}

SqlStatement JournalStatement::condition() const
{
    SqlStatement out;
    if (m_search == Search::Closed)
        out.append(noRow);
    else if (m_search == Search::Conditions)
        out.append(m_searchCondition);
    if (m_category.isEmpty() || m_category == rootCode())
        return out;
    const SqlStatement category = MoneyTypePrefixCondition(m_category, CodedHierarchy::levelOf(m_category));
    if (!out.isEmpty())
        out.append(" AND ");
    return out.append(category);
}

SqlStatement JournalStatement::statement(int sortChoices) const
{
    SqlStatement out("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ");
    const SqlStatement where = condition();
    if (!where.isEmpty())
        out.append(" WHERE ").append(where);
    const QString orderBy = order(sortChoices);
    if (m_search != Search::Conditions || orderBy != defaultOrder())
        return out.append(orderBy);
    // A search reads every row it tests: scanning the table and sorting the rows found is far
    // cheaper than walking the date index and looking each row up in turn.
    return out.append(" ORDER BY ").orderTermOffIndex(QStringLiteral("MONEY_DATE")).append(",MONEY_ID");
}

QString JournalStatement::label(Search search, const QString &description)
{
    const QString head = QStringLiteral("查找条件：");
    return search == Search::Closed ? head + QStringLiteral("不显示资料") : head + description;
}
