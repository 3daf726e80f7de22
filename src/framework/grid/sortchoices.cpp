#include "framework/grid/sortchoices.h"

#include <algorithm>

SortChoices::SortChoices(const QStringList &captions, const QStringList &columns, const QString &alias)
    : m_alias(alias)
{
    const qsizetype count = std::min<qsizetype>({captions.size(), columns.size(), maxItems});
    for (qsizetype i = 0; i < count; ++i) {
        m_items << QStringLiteral("按") + captions.at(i) + QStringLiteral("排序");
        m_columns << columns.at(i);
    }
}

QString SortChoices::orderBy(int chosen) const
{
    if (chosen < 1 || chosen > m_columns.size())
        return {};
    const QString column = m_columns.at(chosen - 1);
    return QStringLiteral(" ORDER BY ") + (m_alias.isEmpty() ? column : m_alias + QLatin1Char('.') + column);
}
