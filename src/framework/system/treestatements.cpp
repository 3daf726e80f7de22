#include "framework/system/treestatements.h"

#include "framework/sql/database.h"
#include "framework/system/datafunctions.h"
#include "framework/text/textfunctions.h"

#include <QRegularExpression>

void TreeStatements::SetStatements(int which, const QString &statement, int digits, const QString &captionSuffix,
                                   const QString &quote, const QString &suffix)
{
    Statement &target = which == 0 ? m_children : m_count;
    target = {statement, suffix, quote, captionSuffix, digits};
}

void TreeStatements::clear()
{
    m_children = {};
    m_count = {};
}

// "C": sql + '<code>' + " " + suffix; bare: sql + code + " " + suffix; no code: sql + " " + suffix.
SqlStatement TreeStatements::compose(const Statement &statement, const QString &code, bool writeCode)
{
    SqlStatement s(statement.sql);
    if (writeCode) {
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,18}$"));
        if (statement.quote != QLatin1String("C") && number.match(code).hasMatch())
            s.integer(code.toLongLong());
        else
            s.text(code);
    }
    return s.append(QStringLiteral(" ")).append(statement.suffix);
}

SqlStatement TreeStatements::childrenStatement(const QString &code) const
{
    return compose(m_children, code, !m_children.quote.isEmpty());
}

SqlStatement TreeStatements::countStatement(const QString &code) const
{
    return compose(m_count, code, true);
}

QString TreeStatements::caption(const QString &name) const
{
    return (m_children.digits > 0 ? ZeroPad(name, m_children.digits) : name) + m_children.captionSuffix;
}

QList<TreeStatements::Child> TreeStatements::readChildren(Database &db, const QString &code) const
{
    QList<Child> children;
    if (m_children.sql.isEmpty() || fixedChildren())
        return children;
    QSqlQuery q = db.exec(childrenStatement(code));
    while (q.next())
        children.append({q.value(0).toString(), q.value(1).toString()});
    return children;
}

bool TreeStatements::showsExpandMark(Database &db, const QString &code) const
{
    if (markWithoutCounting())
        return true;
    if (!hasCount())
        return false;
    return ScalarNumber(db, countStatement(code)) > 0;
}
