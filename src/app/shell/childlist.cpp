#include "app/shell/childlist.h"

#include <algorithm>

void ChildList::add(const QString &name, QObject *window, const QString &caption)
{
    m_entries.prepend(Entry{name, window, caption, true});
}

QObject *ChildList::find(const QString &name)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.name == name; });
    if (it == m_entries.end())
        return nullptr;
    if (QObject *window = it->window)
        return window;
    m_entries.erase(it);
    return nullptr;
}

bool ChildList::purgeStale()
{
    return m_entries.removeIf([](const Entry &e) { return e.window.isNull(); }) > 0;
}

bool ChildList::remove(const QObject *window)
{
    return m_entries.removeIf([&](const Entry &e) { return e.window == window; }) > 0;
}

bool ChildList::setVisible(const QObject *window, bool visible)
{
    bool found = false;
    for (Entry &e : m_entries) {
        if (e.window == window) {
            e.visible = visible;
            found = true;
        }
    }
    return found;
}

bool ChildList::anyVisible() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.visible; });
}
