/*
 * Composes the detail list's conditions from a category's subtree condition, so the root or an
 * empty code is refused instead of matching the whole journal.
 */
#include "money/entrydetail.h"

#include "money/hierarchy.h"
#include "money/journalstatement.h"

namespace {

const QString wrongCategory = QStringLiteral("错误的账款类别");

// The subtree condition of a category; empty for the root (whose code is no prefix of its
// categories' codes) and for an empty code.
SqlStatement subtreeOf(const QString &code)
{
    return code == JournalStatement::rootCode() ? SqlStatement() : MoneyTypePrefixConditionOf(code);
}

} // namespace

namespace EntryDetail {

SqlStatement statement(const SqlStatement &condition, const QString &chosenOrder, int sortChoices)
{
    SqlStatement out("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    out.append(condition);
    // The condition follows WHERE directly, so it must not be empty. With fewer than two sort
    // choices, or no chosen order, the journal's default order is used.
    return out.append(sortChoices >= 2 && !chosenOrder.isEmpty() ? chosenOrder : JournalStatement::defaultOrder());
}

Result<SqlStatement> ledgerCondition(const QString &code, const QString &start, const QString &end)
{
    SqlStatement out = subtreeOf(code);
    if (out.isEmpty())
        return Outcome::warning(wrongCategory);
    out.append(" AND STATUS = ").text(QStringLiteral("已审核")).append(" AND MONEY_DATE >= ");
    // A false return from isoDate refuses with the offending text. Start is checked before end, so
    // when both are wrong only start is reported.
    if (!out.isoDate(start))
        return Outcome::warning(QStringLiteral("错误的起始日期：") + start);
    out.append(" AND MONEY_DATE <= ");
    if (!out.isoDate(end))
        return Outcome::warning(QStringLiteral("错误的终止日期：") + end);
    return out;
}

QString ledgerLabel(const QString &name, const QString &start, const QString &end)
{
    return name + QStringLiteral("  ") + start + QStringLiteral("<--->") + end;
}

Result<SqlStatement> statisticsCondition(const QString &code, const SqlStatement &search)
{
    SqlStatement out = subtreeOf(code);
    if (out.isEmpty())
        return Outcome::warning(wrongCategory);
    // The search is joined with AND only when it has text, so an empty search keeps every entry of
    // the subtree.
    if (!search.isEmpty())
        out.append(" AND ").append(search);
    return out;
}

} // namespace EntryDetail
