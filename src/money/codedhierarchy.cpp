/*
 * Maps the two kinds to their table and columns, and derives from them the counters, refusal
 * checks and tree statements of a hierarchy of coded nodes. insertDefaults builds the code and
 * ORDER_ID counter items once. nextChildCode and nextOrder draw from those same items through
 * AutoNumber, so a value drawn here matches what the query component draws. The refusal functions
 * query the given database in a fixed order and return the first message that applies. The
 * statement builders split each SQL text into a fixed part, the quoted code and a suffix, so the
 * tree view can reuse the fixed parts.
 */
#include "money/codedhierarchy.h"

#include "framework/query/autonumber.h"
#include "framework/sql/database.h"
#include "framework/system/datafunctions.h"
#include "framework/system/treestatements.h"

namespace {

bool isCategories(CodedHierarchy::Kind kind)
{
    return kind == CodedHierarchy::Kind::Categories;
}

} // namespace

QString CodedHierarchy::table() const
{
    return isCategories(m_kind) ? QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE") : QStringLiteral("SYS_COMPANY_TABLE");
}

QString CodedHierarchy::codeColumn() const
{
    return isCategories(m_kind) ? QStringLiteral("MONEY_TYPE_ID") : QStringLiteral("COMPANY_ID");
}

QString CodedHierarchy::nameColumn() const
{
    return isCategories(m_kind) ? QStringLiteral("MONEY_TYPE_NAME") : QStringLiteral("COMPANY_NAME");
}

// The explicit root test is needed because "G001" has four characters, and the rounding would
// otherwise put it on level 2.
int CodedHierarchy::levelOf(const QString &code)
{
    if (code.isEmpty() || code == rootCode())
        return 0;
    // Rounds up to whole groups: a six-character code gives (6 + 2) / 3 = 2, and a seven-character
    // one gives (7 + 2) / 3 = 3.
    return static_cast<int>((code.size() + serialWidth - 1) / serialWidth);
}

QString CodedHierarchy::priorCondition(const QString &parentCode)
{
    return QStringLiteral("  PRIOR_ID = ") + SqlDialect::local().textLiteral(parentCode);
}

// The code counter and the ORDER_ID counter share the PRIOR_ID condition, so both count only among
// the parent's existing children; CREATE_NAME and CREATE_DATE are constant items carrying the
// given stamps.
TInsertDataArray CodedHierarchy::insertDefaults(const QString &parentCode, const QString &userName,
                                                const QString &today) const
{
    const QString condition = priorCondition(parentCode);
    TInsertData code;
    code.FieldName = codeColumn();
    code.DisplayName = QStringLiteral("纪录编号");
    code.Kind = QStringLiteral("C");
    code.Width = serialWidth;
    // Children of the root get no prefix, since "G001" is not a prefix of their codes; the
    // children of "001" are prefixed with "001".
    code.Prefix = parentCode == rootCode() ? QString() : parentCode;
    code.ExtraCondition = condition;
    TInsertData creator;
    creator.FieldName = QStringLiteral("CREATE_NAME");
    creator.Kind = QStringLiteral("A");
    creator.Value = userName;
    TInsertData created;
    created.FieldName = QStringLiteral("CREATE_DATE");
    created.Kind = QStringLiteral("A");
    created.Value = today;
    TInsertData order;
    order.FieldName = QStringLiteral("ORDER_ID");
    order.DisplayName = QStringLiteral("序号");
    order.Kind = QStringLiteral("C");
    order.ExtraCondition = condition;
    // The order is relied on: nextChildCode reads item 0 and nextOrder reads item 3.
    return {code, creator, created, order};
}

namespace {

// The value a counter insert item draws, as the query component draws it.
std::optional<QString> drawn(Database &db, const QString &table, const TInsertData &item)
{
    // Hands the first column of the first row to AutoNumber::nextValue, or an empty string when no
    // row comes back; nextValue may give nothing. The item's Kind must not be empty.
    AutoNumber::Request request;
    request.kind = item.Kind.at(0);
    request.field = item.FieldName;
    request.table = table;
    request.prefix = item.Prefix;
    request.width = item.Width;
    request.extraCondition = item.ExtraCondition;
    QSqlQuery query = db.exec(AutoNumber::statement(request));
    return AutoNumber::nextValue(request, query.next() ? query.value(0).toString() : QString());
}

} // namespace

std::optional<QString> CodedHierarchy::nextChildCode(Database &db, const QString &parentCode) const
{
    return drawn(db, table(), insertDefaults(parentCode, {}, {}).at(0));
}

qint64 CodedHierarchy::nextOrder(Database &db, const QString &parentCode) const
{
    // Yields 0 when nothing is drawn or the drawn text is not a number.
    return drawn(db, table(), insertDefaults(parentCode, {}, {}).at(3)).value_or(QString()).toLongLong();
}

// The checks run in this order and the first that applies wins; the first two need no query, the
// last two read the database.
QString CodedHierarchy::addRefusal(Database &db, const QString &parentCode) const
{
    if (parentCode.isEmpty())
        return QStringLiteral("必须选择一个节点");
    if (levelOf(parentCode) >= maxLevels)
        return isCategories(m_kind) ? QStringLiteral("账款类别只能有四级") : QStringLiteral("部门只能有四级");
    if (const QString gone = parentRefusal(db, parentCode); !gone.isEmpty())
        return gone;
    if (!nextChildCode(db, parentCode))
        return isCategories(m_kind) ? QStringLiteral("该账款类别已有999个下级账款类别，不能再增加")
                                    : QStringLiteral("该部门已有999个下级部门，不能再增加");
    return {};
}

QString CodedHierarchy::parentRefusal(Database &db, const QString &parentCode) const
{
    // The root and an empty code pass without a query, since the category root has no row to
    // count.
    if (levelOf(parentCode) == 0)
        return {};
    SqlStatement count(QStringLiteral("SELECT COUNT(%1) FROM %2 WHERE %1 = ").arg(codeColumn(), table()));
    if (ScalarNumber(db, count.text(parentCode)) > 0)
        return {};
    return isCategories(m_kind) ? QStringLiteral("上级账款类别已被删除，不能增加")
                                : QStringLiteral("上级部门已被删除，不能增加");
}

QString CodedHierarchy::deleteRefusal(Database &db, const QString &code) const
{
    if (code.isEmpty())
        return QStringLiteral("必须选择一个节点");
    if (code == rootCode())
        return QStringLiteral("根节点不能删除");
    if (ScalarNumber(db, countStatement(code)) > 0)
        return isCategories(m_kind) ? QStringLiteral("请先删除该账款类别的下级账款类别")
                                    : QStringLiteral("请先删除该部门的下级部门");
    struct Reference
    {
        const char *fixed;
        const char *message;
    };
    // Each fixed text ends at "=" and gets the quoted code appended. The arrays are checked in
    // their order, so journal entries are reported before ledger rows.
    static const Reference categoryReferences[] = {
        {"SELECT COUNT(MONEY_TYPE_ID) FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID =",
         "有该账款类别的收支记录，该账款类别不能删除"},
        {"SELECT COUNT(MONEY_TYPE_ID) FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID =",
         "有该账款类别的收支台账记录，该账款类别不能删除"},
    };
    static const Reference departmentReferences[] = {
        {"SELECT COUNT(COMPANY_ID) FROM ZB_EMPLOYEE_TABLE WHERE COMPANY_ID =",
         "员工数据库中有对该记录的引用,记录不能删除"},
    };
    // Generic, so it takes either array; it returns the message of the first reference with a
    // positive count, or empty when none has one.
    const auto check = [&](const auto &references) -> QString {
        for (const Reference &r : references) {
            SqlStatement s(r.fixed);
            if (ScalarNumber(db, s.text(code)) > 0)
                return QString::fromUtf8(r.message);
        }
        return {};
    };
    return isCategories(m_kind) ? check(categoryReferences) : check(departmentReferences);
}

// Ends at "PRIOR_ID = " so the caller appends the quoted parent code; the ORDER BY part is kept
// apart in childrenSuffix.
QString CodedHierarchy::childrenSql() const
{
    return QStringLiteral("SELECT %1,%2,ORDER_ID FROM %3 WHERE PRIOR_ID = ").arg(codeColumn(), nameColumn(), table());
}

QString CodedHierarchy::countSql() const
{
    return QStringLiteral("SELECT Count(%1) FROM %2 WHERE PRIOR_ID = ").arg(codeColumn(), table());
}

SqlStatement CodedHierarchy::childrenStatement(const QString &code) const
{
    SqlStatement s(childrenSql());
    s.text(code);
    return s.append(childrenSuffix());
}

SqlStatement CodedHierarchy::countStatement(const QString &code) const
{
    SqlStatement s(countSql());
    return s.text(code);
}

void CodedHierarchy::setTreeStatements(TreeStatements &statements, int level) const
{
    statements.clear();
    statements.SetStatements(0, childrenSql(), 0, {}, QStringLiteral("C"), childrenSuffix());
    // Slot 1 gets the count statement for departments on every level, and for categories only
    // while level is below maxLevels.
    if (!isCategories(m_kind) || level < maxLevels)
        statements.SetStatements(1, countSql(), 0, {}, QStringLiteral("C"), {});
}
