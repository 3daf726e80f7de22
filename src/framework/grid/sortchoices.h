#pragma once

#include "framework/grid/itemchoice.h"

#include <QStringList>

// The sort dialog: one item "按" + caption + "排序" for each of the first twelve captions, and the
// ORDER BY clause of the chosen one.
class SortChoices
{
public:
    static constexpr int maxItems = 12;
    static constexpr int tallFrom = 9; // more than eight items make the window taller
    static constexpr int tallWindowHeight = 252;
    static constexpr int tallGroupHeight = 166;
    static QString defaultCaption() { return QStringLiteral("排序方式选择"); }

    SortChoices(const QStringList &captions, const QStringList &columns, const QString &alias = {});

    const QStringList &items() const { return m_items; }
    bool tall() const { return m_items.size() >= tallFrom; }
    int groupHeight() const { return tall() ? tallGroupHeight : ItemChoice::radioGroupHeight(m_items.size()); }
    // " ORDER BY " + alias + "." + the chosen column (without an alias just the column); empty
    // for 0 (cancelled) or a position outside the items, so that the caller keeps its order.
    QString orderBy(int chosen) const;

private:
    QStringList m_items;
    QStringList m_columns;
    QString m_alias;
};
