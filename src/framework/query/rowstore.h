#pragma once

#include "framework/query/datafield.h"

#include <QHash>
#include <QVector>

#include <functional>

// The rows of an open data set, in order. A row is known by an id: a positive id is a row of
// the database, read on demand by pages through the fetcher and kept in a bounded cache; a
// negative id is a row held here (a new row, a row of a statement read whole). A row whose
// values were posted keeps them here until the data set is closed.
class RowStore
{
public:
    // Reads the rows with the given database ids; rows that no longer exist are left out.
    using Fetcher = std::function<QHash<qint64, RowValues>(const QVector<qint64> &ids)>;

    static constexpr int PageSize = 200;
    static constexpr int MaxCachedRows = 20000;

    void reset(QVector<qint64> ids, Fetcher fetcher);
    void clear();

    int count() const { return static_cast<int>(m_ids.size()); }
    qint64 idAt(int pos) const { return m_ids.at(pos); }
    int indexOf(qint64 id) const { return static_cast<int>(m_ids.indexOf(id)); }
    // The row at pos (0 <= pos < count()); a row that vanished from the database reads as empty.
    // Fetching may throw DatabaseError.
    RowValues row(int pos);
    // The values of the row at pos when they are held here (a new or posted row), else nullptr.
    const RowValues *held(int pos) const;
    // Replaces the values of the row at pos.
    void put(int pos, RowValues values);
    // A new row held here, placed at pos.
    void insert(int pos, RowValues values);
    void remove(int pos);
    // Forgets the rows read from the database, so that they are read again.
    void dropCache() { m_cache.clear(); }
    // Whether rows of the database are read through the fetcher (else every row is held here).
    bool fetches() const { return bool(m_fetcher); }
    // Forgets what is held and cached for the database row at pos, so that the database's row
    // is read again; false (and nothing forgotten) for a row held here only.
    bool forget(int pos);
    // Makes the row at pos the database row id (a new row once written, a held row found in
    // the database), forgets what was held for it, and reads it (may throw DatabaseError).
    void rebind(int pos, qint64 id);

private:
    void fetchAround(int pos);

    QVector<qint64> m_ids;
    QHash<qint64, RowValues> m_cache;
    QHash<qint64, RowValues> m_held;
    qint64 m_nextHeld = -1;
    Fetcher m_fetcher;
};
