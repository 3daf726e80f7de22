/*
 * Produces the indented rows of a coded hierarchy's printed list by reading a node and then its
 * children depth first, one statement per node. rows() reads the start node's own row unless it is
 * the root, then walk() recurses through childrenStatement(), appending each child before its own
 * subtree so the list keeps tree order. The hierarchy kind decides the title and whether the phone
 * column is read.
 */
#include "money/hierarchyprintlist.h"

#include "framework/sql/database.h"

namespace {

int digitsOf(int n)
{
    return static_cast<int>(QString::number(n).size());
}

} // namespace

QString HierarchyPrintList::positionPrefix(int position, int count)
{
    // Pads by the difference in digits so the names line up: position 7 of 12 gives 2 - 1 = 1
    // blank, "7. ", while position 12 of 12 gives none, "12.".
    const int padding = std::max(0, digitsOf(count) - digitsOf(position));
    return QString::number(position) + QLatin1Char('.') + QString(padding, QLatin1Char(' '));
}

QString HierarchyPrintList::title() const
{
    return m_hierarchy.kind() == CodedHierarchy::Kind::Categories ? QStringLiteral("账款类别列表")
                                                                  : QStringLiteral("公司部门资料");
}

// Departments read COMPANY_PHONE besides, which their list prints in its second column.
SqlStatement HierarchyPrintList::childrenStatement(const QString &code) const
{
    const bool departments = m_hierarchy.kind() == CodedHierarchy::Kind::Departments;
    SqlStatement s(QStringLiteral("SELECT %1,%2,NOTE,ORDER_ID%3 FROM %4 WHERE PRIOR_ID = ")
                       .arg(m_hierarchy.codeColumn(), m_hierarchy.nameColumn(),
                            departments ? QStringLiteral(",COMPANY_PHONE") : QString(), m_hierarchy.table()));
    s.text(code);
    return s.append(CodedHierarchy::childrenSuffix());
}

QList<HierarchyPrintList::Row> HierarchyPrintList::rows(Database &db, const QString &code, bool withPositions) const
{
    QList<Row> rows;
    if (code.isEmpty())
        return rows;
    QString indent;
    // The root has no row of its own to print, so its children start without indent.
    if (code != CodedHierarchy::rootCode()) {
        const bool departments = m_hierarchy.kind() == CodedHierarchy::Kind::Departments;
        SqlStatement s(QStringLiteral("SELECT %1,NOTE%2 FROM %3 WHERE %4 = ")
                           .arg(m_hierarchy.nameColumn(), departments ? QStringLiteral(",COMPANY_PHONE") : QString(),
                                m_hierarchy.table(), m_hierarchy.codeColumn()));
        QSqlQuery own = db.exec(s.text(code));
        // A code that matches no row yields an empty list, not just its children.
        if (!own.next())
            return rows;
        rows.append({code, own.value(0).toString(), own.value(1).toString(),
                     departments ? own.value(2).toString() : QString()});
        indent = QStringLiteral("  ");
    }
    walk(db, code, indent, CodedHierarchy::levelOf(code), withPositions, rows);
    return rows;
}

void HierarchyPrintList::walk(Database &db, const QString &code, const QString &indent, int depth, bool withPositions,
                              QList<Row> &rows) const
{
    // Depth starts at the start code's level, so the recursion stops at maxLevels even when a code
    // reappears below itself.
    if (depth >= CodedHierarchy::maxLevels)
        return;
    const bool departments = m_hierarchy.kind() == CodedHierarchy::Kind::Departments;
    QList<Row> children;
    QSqlQuery q = db.exec(childrenStatement(code));
    // COMPANY_PHONE is value 4 because childrenStatement reads code, name, NOTE and ORDER_ID
    // before it; ORDER_ID is read but not kept.
    while (q.next())
        children.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         departments ? q.value(4).toString() : QString()});
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        Row row = children.at(i);
        const QString prefix = indent + (withPositions ? positionPrefix(i + 1, count) : QString());
        row.name.prepend(prefix);
        rows.append(row);
        walk(db, row.code, indent + QStringLiteral("  "), depth + 1, withPositions, rows);
    }
}
