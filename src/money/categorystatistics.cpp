#include "money/categorystatistics.h"

#include "framework/messages/conversionerror.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "money/codedhierarchy.h"
#include "money/hierarchy.h"
#include "money/journaltotals.h"

#include <QSqlQuery>

namespace {

const QString journalTable = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

// The sums of a statement's rows in cents, 0 when no row is summed. Each amount is rounded to
// the cent and made a whole number before it is added, as the journal's footers add them: a sum
// of doubles loses cents beyond 2^53 cents, and a total beyond any whole number of cents then
// fails rather than showing a figure cut to the largest. An empty amount counts nothing: SUM
// passes it by, so it needs no COALESCE of its own (one call less per entry and column).
QString sums()
{
    return QStringLiteral("CAST(COALESCE(SUM(CAST(ROUND(%1 * 100) AS BIGINT)),0) AS BIGINT),"
                          "CAST(COALESCE(SUM(CAST(ROUND(%2 * 100) AS BIGINT)),0) AS BIGINT)")
        .arg(QStringLiteral("MONEY_INTO_NUMBER"), QStringLiteral("MONEY_OUT_NUMBER"));
}

SqlStatement &andSearch(SqlStatement &statement, const SqlStatement &search)
{
    if (!search.isEmpty())
        statement.append(" AND ").append(search);
    return statement;
}

// The code that follows every code beginning with code in code point order: its last character
// one higher. Empty when the subtree cannot be spelled as a range: a code whose length is no
// whole number of levels (the subtree condition then compares a prefix of another length) or
// whose last character is not plain ASCII.
QString successor(const QString &code)
{
    if (code.isEmpty() || code.size() % CodedHierarchy::serialWidth != 0)
        return {};
    const char16_t last = code.back().unicode();
    if (last < 0x20 || last >= 0x7e)
        return {};
    QString next = code;
    next.back() = QChar(static_cast<char16_t>(last + 1));
    return next;
}

// Adds row to result unless its net or the totals with it lie beyond any whole number of cents,
// which no footer could show: the computation then ends with a message, the rows so far kept.
void append(CategoryStatistics::Result &result, const CategoryStatistics::Row &row)
{
    const CategoryStatistics::Totals t = result.totals();
    qint64 net = 0;
    qint64 income = 0;
    qint64 expense = 0;
    if (__builtin_sub_overflow(row.income, row.expense, &net) ||
        __builtin_add_overflow(t.income, row.income, &income) ||
        __builtin_add_overflow(t.expense, row.expense, &expense) || __builtin_sub_overflow(income, expense, &net))
        throw ConversionError(ConversionError::Kind::Other, QStringLiteral("统计金额超出范围"));
    result.rows.append(row);
}

} // namespace

CategoryStatistics::Totals CategoryStatistics::Result::totals() const
{
    Totals t;
    for (const Row &row : rows) {
        t.income += row.income;
        t.expense += row.expense;
    }
    return t;
}

SqlStatement CategoryStatistics::ownStatement(const QString &node, const SqlStatement &search)
{
    SqlStatement s(QStringLiteral("SELECT COUNT(*),%1 FROM %2 WHERE MONEY_TYPE_ID = ").arg(sums(), journalTable));
    s.text(node);
    return andSearch(s, search);
}

SqlStatement CategoryStatistics::subtreeStatement(const QString &child, const SqlStatement &search) const
{
    SqlStatement s(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(sums(), journalTable));
    // Where codes compare by code point the subtree is a range of the category index, which the
    // engine reads alone; elsewhere the prefix is compared row by row.
    const QString next = successor(child);
    if (m_db.dialect().comparesTextByCodePoint() && !next.isEmpty())
        s.append("MONEY_TYPE_ID >= ").text(child).append(" AND MONEY_TYPE_ID < ").text(next);
    else
        s.append(MoneyTypePrefixConditionOf(child));
    return andSearch(s, search);
}

SqlStatement CategoryStatistics::detailCondition(const Row &row, const SqlStatement &search)
{
    SqlStatement s;
    if (row.own)
        s.append("MONEY_TYPE_ID = ").text(row.code);
    else
        s.append(MoneyTypePrefixConditionOf(row.code));
    return andSearch(s, search);
}

CategoryStatistics::Result CategoryStatistics::compute(const QString &node, const SqlStatement &search,
                                                       const Progress &progress) const
{
    Result result;
    try {
        {
            QSqlQuery q = m_db.exec(ownStatement(node, search));
            if (q.next() && q.value(0).toLongLong() > 0) {
                Row own{node, {}, q.value(1).toLongLong(), q.value(2).toLongLong(), true};
                SqlStatement name("SELECT MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = ");
                QSqlQuery n = m_db.exec(name.text(node));
                if (n.next())
                    own.name = n.value(0).toString();
                append(result, own);
            }
        }
        QList<Row> children;
        {
            QSqlQuery q = m_db.exec(CodedHierarchy(CodedHierarchy::Kind::Categories).childrenStatement(node));
            while (q.next())
                children.append({q.value(0).toString(), q.value(1).toString()});
        }
        const int count = static_cast<int>(children.size());
        for (int i = 0; i < count; ++i) {
            if (progress && !progress(i, count)) {
                result.stopped = true;
                break;
            }
            Row row = children.at(i);
            QSqlQuery q = m_db.exec(subtreeStatement(row.code, search));
            if (q.next()) {
                row.income = q.value(0).toLongLong();
                row.expense = q.value(1).toLongLong();
            }
            append(result, row);
        }
    } catch (const DatabaseError &) {
        result.error = std::current_exception();
    } catch (const ConversionError &) {
        result.error = std::current_exception();
    }
    return result;
}
