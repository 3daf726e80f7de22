/*
 * Builds the ledger list's SQL and describes its grid columns. setSearch stores the find dialog's
 * outcome as a search mode plus a parenthesized condition, and setCategory stores a category code.
 * statement() reads both and composes a fresh SELECT on every call, so the setters may be called
 * in any order before it. columns and amountColumns are static: amountColumns names the same four
 * amount fields that columns gives sum footers.
 */
#include "money/ledgerstatement.h"

namespace {

constexpr int accountBookWidth = 21;

// Fills the five string attributes every column needs. The caption is decoded as UTF-8 because it
// holds Chinese text; the codes are plain Latin-1.
TFieldsData column(const char *field, const char *caption, const char *kind, const char *find, const char *alias)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(field);
    d.DisplayName = QString::fromUtf8(caption);
    d.ValueKind = QString::fromLatin1(kind);
    d.FindCode = QString::fromLatin1(find);
    d.TableAlias = QString::fromLatin1(alias);
    return d;
}

} // namespace

void LedgerStatement::setSearch(Search search, const QStringList &pieces)
{
    m_search = search;
    // Cleared for every mode, so switching to AllData or Closed leaves no earlier condition
    // behind.
    m_searchCondition.clear();
    if (search != Search::Conditions)
        return;
    const QString joined = pieces.join(QString());
    // Pieces that join to nothing but whitespace, e.g. {"", " "}, fall back to AllData instead of
    // producing an empty condition after " AND ".
    if (joined.trimmed().isEmpty())
        m_search = Search::AllData;
    else
        m_searchCondition = QLatin1Char('(') + joined + QLatin1Char(')');
}

SqlStatement LedgerStatement::statement() const
{
    SqlStatement s("SELECT DISTINCT B.ORDER_ID,B.MONEY_TYPE_NAME,A.* FROM ZB_MONEY_MONTH_TABLE A,"
                   "ZB_MONEY_INTO_OUT_TYPE_TABLE B WHERE A.MONEY_TYPE_ID = B.MONEY_TYPE_ID");
    // A closed find dialog shows nothing; comparing with a text would still list a category coded so.
    if (m_search == Search::Closed)
        s.append(" AND 1 = 0");
    else if (m_search == Search::Conditions)
        s.append(" AND ").append(m_searchCondition);
    // An empty code and the root code both mean every category, so neither adds a filter.
    if (!m_category.isEmpty() && m_category != rootCode())
        s.append(" AND  (A.MONEY_TYPE_ID = ").text(m_category).append(") ");
    // Ordering by month first and then by B.ORDER_ID keeps the categories within each month in
    // their configured order.
    return s.append(" ORDER BY A.MONEY_MONTH,B.ORDER_ID");
}

const QStringList &LedgerStatement::amountColumns()
{
    static const QStringList amounts{QStringLiteral("PRIOR_MONEY"), QStringLiteral("INTO_MONEY"),
                                     QStringLiteral("OUT_MONEY"), QStringLiteral("TODAY_MONEY")};
    return amounts;
}

TFieldsDataArray LedgerStatement::columns(bool accountBookAmounts)
{
    TFieldsDataArray out;
    TFieldsData status = column("STATUS", "状态", "C", "B", "A");
    status.SecondName = QStringLiteral("已审核;未审核");
    status.FooterKind = QStringLiteral("合计:");
    status.DisplayWidth = 8;
    out << status;
    TFieldsData month = column("MONEY_MONTH", "台账年月", "C", "T", "A");
    month.FooterKind = QStringLiteral("@Count");
    month.DisplayWidth = 12;
    out << month;
    out << column("MONEY_TYPE_NAME", "账款类别", "C", "T", "B");
    out << column("MONEY_START_DATE", "起始日期", "D", "D", "A");
    out << column("MONEY_END_DATE", "终止日期", "D", "D", "A");
    const QList<std::pair<const char *, const char *>> amounts{{"PRIOR_MONEY", "前月结转"},
                                                               {"INTO_MONEY", "本月进账"},
                                                               {"OUT_MONEY", "本月支出"},
                                                               {"TODAY_MONEY", "本月结存"}};
    for (const auto &[field, caption] : amounts) {
        TFieldsData amount = column(field, caption, "N", "T", "A");
        amount.FooterKind = QStringLiteral("@Sum");
        // Amounts are 21 characters wide in account-book mode and 12 otherwise.
        amount.DisplayWidth = accountBookAmounts ? accountBookWidth : 12;
        out << amount;
    }
    out << column("NOTE", "备注", "C", "T", "A");
    out << column("VERIFY_NAME", "审核人员", "C", "T", "A");
    out << column("VERIFY_DATE", "审核日期", "D", "D", "A");
    out << column("CREATE_NAME", "建档人员", "C", "T", "A");
    out << column("CREATE_DATE", "建档日期", "D", "D", "A");
    out << column("EDIT_NAME", "修改人员", "C", "T", "A");
    out << column("EDIT_DATE", "修改日期", "D", "D", "A");
    // The category code is carried in every row but hidden. It is the only column with an empty
    // find code, so the find dialog cannot search on it.
    TFieldsData code = column("MONEY_TYPE_ID", "账款类别编号", "C", "", "A");
    code.Visible = false;
    out << code;
    return out;
}
