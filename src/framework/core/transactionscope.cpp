#include "transactionscope.h"

#include "database.h"

namespace {
QString savepointName(int level)
{
    return QStringLiteral("sp_level_%1").arg(level);
}
} // namespace

TransactionScope::TransactionScope(Database &database)
    : m_db(database)
    , m_level(database.m_depth)
{
    if (m_level == 0)
        m_db.execControl(m_db.backend() == Database::Backend::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                                     : QStringLiteral("BEGIN"));
    else
        m_db.execControl(QStringLiteral("SAVEPOINT ") + savepointName(m_level));
    ++m_db.m_depth;
}

TransactionScope::~TransactionScope()
{
    if (m_open)
        rollback();
}

void TransactionScope::commit()
{
    if (!m_open)
        return;
    m_open = false;
    --m_db.m_depth;
    try {
        m_db.execControl(m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepointName(m_level));
    } catch (...) {
        // A failed commit must not leave the transaction open behind the caller's back.
        undo();
        throw;
    }
}

void TransactionScope::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --m_db.m_depth;
    undo();
}

void TransactionScope::undo() noexcept
{
    try {
        if (m_level == 0) {
            m_db.execControl(QStringLiteral("ROLLBACK"), false);
        } else {
            m_db.execControl(QStringLiteral("ROLLBACK TO ") + savepointName(m_level), false);
            m_db.execControl(QStringLiteral("RELEASE ") + savepointName(m_level), false);
        }
    } catch (...) {
        // Nothing more can be done here; the engine ends a failed transaction by itself.
    }
}
