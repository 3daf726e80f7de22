#include "framework/grid/findconditionlist.h"

namespace {

QString conjunction(FindConditionList::Join join)
{
    switch (join) {
    case FindConditionList::Join::And:
        return QStringLiteral(" and ");
    case FindConditionList::Join::Or:
        return QStringLiteral(" or ");
    case FindConditionList::Join::None:
        break;
    }
    return {};
}

} // namespace

FindCondition::Refusal FindConditionList::add(const FindCondition::Built &built, Join join)
{
    if (m_entries.isEmpty()) {
        const QString relation =
            built.relationDisabled ? QStringLiteral(" 等于 ") : QLatin1Char(' ') + built.relation + QLatin1Char(' ');
        m_entries.append({Join::None, built.condition, QLatin1Char(' ') + built.field + relation + built.value});
        return {};
    }
    if (join == Join::None)
        return {Outcome::warning(QStringLiteral("必须有一个查找逻辑")), FindCondition::Focus::Join};
    // The spelling of the list's lines is the dialog's own, "或着" and the double blank included.
    QString line = join == Join::And ? QStringLiteral(" 并且 ") : QStringLiteral(" 或着 ");
    if (built.relationDisabled)
        line += QLatin1Char(' ') + built.field + QStringLiteral(" 等于 ") + built.value;
    else
        line += built.field + QLatin1Char(' ') + built.relation + QLatin1Char(' ') + built.value;
    m_entries.append({join, built.condition, line});
    return {};
}

void FindConditionList::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

QStringList FindConditionList::lines() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.line;
    return out;
}

QList<SqlStatement> FindConditionList::pieces() const
{
    QList<SqlStatement> out;
    for (const Entry &e : m_entries) {
        SqlStatement s(conjunction(e.join));
        s << e.condition;
        out << s;
    }
    return out;
}

std::variant<QList<SqlStatement>, FindCondition::Refusal> FindConditionList::confirm() const
{
    if (m_entries.isEmpty())
        return FindCondition::Refusal{Outcome::warning(QStringLiteral("没有查找表达式")), FindCondition::Focus::Field};
    QList<SqlStatement> out = pieces();
    out.first() = m_entries.first().condition;
    return out;
}

SqlStatement FindConditionList::joined(const QList<SqlStatement> &pieces)
{
    SqlStatement s;
    for (const SqlStatement &p : pieces)
        s << p;
    return s;
}
