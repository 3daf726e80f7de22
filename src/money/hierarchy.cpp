#include "money/hierarchy.h"

#include "framework/sql/database.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString root = QStringLiteral("G001");
// Rows exist on levels 1 to 4; a climb that takes more steps is going round a damaged tree.
constexpr int maxLevels = 4;

SqlStatement prefixCondition(const QString &column, const QString &code, int level, const QString &alias,
                             const QString &spelling)
{
    if (level <= 0)
        return {};
    // No code is that long; the cap only keeps 3 * level within an int.
    const int length = 3 * std::min(level, std::numeric_limits<int>::max() / 3);
    SqlStatement condition(" ");
    condition.substring(alias.isEmpty() ? column : alias + QLatin1Char('.') + column, 1, length, spelling);
    return condition.append(" = ").text(code);
}

struct Node
{
    bool found = false;
    QString parent;
    QString name;
};

Node readNode(Database &db, const QString &fixed, const QString &code)
{
    SqlStatement s(fixed);
    QSqlQuery q = db.exec(s.text(code));
    Node node;
    if (q.next()) {
        node.found = true;
        node.parent = q.value(0).toString();
        node.name = q.value(1).toString();
    }
    return node;
}

// The names from the node below the root down to code, or empty when the climb does not reach
// the root within the levels a hierarchy can have.
QStringList namesToRoot(Database &db, const QString &fixed, const QString &code)
{
    QStringList names;
    QSet<QString> seen;
    QString current = code;
    for (int step = 0; step < maxLevels && current != root && !seen.contains(current); ++step) {
        seen.insert(current);
        const Node node = readNode(db, fixed, current);
        if (!node.found)
            return {};
        names.prepend(node.name);
        if (node.parent == root)
            return names;
        current = node.parent;
    }
    return {};
}

} // namespace

SqlStatement MoneyTypePrefixCondition(const QString &code, int level, const QString &alias)
{
    return prefixCondition(QStringLiteral("MONEY_TYPE_ID"), code, level, alias,
                           QStringLiteral("SUBSTRING(%1 FROM %2  FOR  %3)"));
}

SqlStatement MoneyTypePrefixConditionOf(const QString &code, const QString &alias)
{
    return MoneyTypePrefixCondition(code, static_cast<int>(std::lround(code.size() / 3.0)), alias);
}

SqlStatement CompanyPrefixCondition(const QString &code, int level, const QString &alias)
{
    // The form with an alias is written with two blanks after FROM.
    return prefixCondition(QStringLiteral("COMPANY_ID"), code, level, alias,
                           alias.isEmpty() ? QStringLiteral("SUBSTRING(%1 FROM %2  FOR  %3)")
                                           : QStringLiteral("SUBSTRING(%1 FROM  %2  FOR  %3)"));
}

QString MoneyTypePath(Database &db, const QString &code)
{
    return namesToRoot(db,
                       QStringLiteral("SELECT PRIOR_ID,MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE "
                                      "MONEY_TYPE_ID = "),
                       code)
        .join(QLatin1Char('-'));
}

QString TopMoneyType(Database &db, const QString &code)
{
    QSet<QString> seen;
    QString current = code;
    for (int step = 0; step < maxLevels && current != root && !current.isEmpty() && !seen.contains(current); ++step) {
        seen.insert(current);
        SqlStatement s("SELECT PRIOR_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = ");
        QSqlQuery q = db.exec(s.text(current));
        const QString parent = q.next() ? q.value(0).toString() : QString();
        if (parent == root)
            return current;
        if (parent == QLatin1String("G002"))
            return {};
        current = parent;
    }
    return {};
}

QString CompanyPath(Database &db, const QString &code)
{
    return namesToRoot(db, QStringLiteral("SELECT PRIOR_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = "),
                       code)
        .join(QString());
}
