#pragma once

#include "framework/grid/findcondition.h"

#include <QList>
#include <QString>
#include <QStringList>

// The conditions the full find dialog has added so far, without widgets: the joining rules, the
// lines of its list box, removal and the result of "确定[F3]".
class FindConditionList
{
public:
    enum class Join { None, And, Or };

    // Adds a built condition. The first is kept as built; each further one needs a join
    // ("必须有一个查找逻辑", the focus on "并且" — FindCondition::Focus::Join).
    FindCondition::Refusal add(const FindCondition::Built &built, Join join);
    // Removes the line at index and its condition; an index outside the list removes nothing.
    void remove(int index);
    void clear() { m_entries.clear(); }

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return static_cast<int>(m_entries.size()); }
    // "确定[F3]" is enabled only while the list holds a condition.
    bool canConfirm() const { return !isEmpty(); }

    // The list box's lines, as each was shown when its condition was added.
    QStringList lines() const;
    QString displayText() const { return lines().join(QString()); }

    // The result of "确定[F3]": the condition pieces in order, the first without its
    // conjunction, each further one beginning with " and " or " or "; an empty list is refused
    // with "没有查找表达式" (the focus on the field list).
    std::variant<QList<SqlStatement>, FindCondition::Refusal> confirm() const;
    // The pieces as they stand (the first one may still carry its conjunction when the line
    // before it was removed); confirm() gives the result.
    QList<SqlStatement> pieces() const;
    // The pieces of confirm() one after the other, for a WHERE clause; empty for an empty list.
    static SqlStatement joined(const QList<SqlStatement> &pieces);

private:
    struct Entry
    {
        Join join = Join::None;
        SqlStatement condition;
        QString line;
    };
    QList<Entry> m_entries;
};
