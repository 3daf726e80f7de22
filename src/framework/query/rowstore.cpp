#include "framework/query/rowstore.h"

void RowStore::reset(QVector<qint64> ids, Fetcher fetcher)
{
    clear();
    m_ids = std::move(ids);
    m_fetcher = std::move(fetcher);
}

void RowStore::clear()
{
    m_ids.clear();
    m_ids.squeeze();
    m_cache.clear();
    m_held.clear();
    m_nextHeld = -1;
    m_fetcher = nullptr;
}

RowValues RowStore::row(int pos)
{
    const qint64 id = m_ids.at(pos);
    if (auto held = m_held.constFind(id); held != m_held.constEnd())
        return *held;
    if (id < 0)
        return {};
    auto cached = m_cache.constFind(id);
    if (cached == m_cache.constEnd()) {
        fetchAround(pos);
        cached = m_cache.constFind(id);
        if (cached == m_cache.constEnd())
            return {};
    }
    return *cached;
}

const RowValues *RowStore::held(int pos) const
{
    const auto it = m_held.constFind(m_ids.at(pos));
    return it != m_held.constEnd() ? &*it : nullptr;
}

// Reads the page that holds pos, so that a view scrolling through the rows costs one statement
// per page.
void RowStore::fetchAround(int pos)
{
    if (!m_fetcher)
        return;
    const int first = pos - pos % PageSize;
    const int last = qMin(count(), first + PageSize);
    QVector<qint64> wanted;
    wanted.reserve(last - first);
    for (int i = first; i < last; ++i) {
        const qint64 id = m_ids.at(i);
        if (id > 0 && !m_held.contains(id) && !m_cache.contains(id))
            wanted.append(id);
    }
    if (m_cache.size() + wanted.size() > MaxCachedRows)
        m_cache.clear();
    const QHash<qint64, RowValues> rows = m_fetcher(wanted);
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        m_cache.insert(it.key(), it.value());
    for (qint64 id : wanted) {
        if (!m_cache.contains(id))
            m_cache.insert(id, RowValues());
    }
}

void RowStore::put(int pos, RowValues values)
{
    m_held.insert(m_ids.at(pos), std::move(values));
}

void RowStore::insert(int pos, RowValues values)
{
    const qint64 id = m_nextHeld--;
    m_ids.insert(pos, id);
    m_held.insert(id, std::move(values));
}

void RowStore::remove(int pos)
{
    const qint64 id = m_ids.at(pos);
    m_ids.remove(pos);
    m_held.remove(id);
    m_cache.remove(id);
}

bool RowStore::forget(int pos)
{
    const qint64 id = m_ids.at(pos);
    if (id < 0)
        return false;
    m_held.remove(id);
    m_cache.remove(id);
    return true;
}

void RowStore::rebind(int pos, qint64 id)
{
    m_held.remove(m_ids.at(pos));
    m_ids[pos] = id;
    m_held.remove(id);
    m_cache.remove(id);
    if (!m_fetcher)
        return;
    const QHash<qint64, RowValues> rows = m_fetcher({id});
    m_cache.insert(id, rows.value(id));
}
