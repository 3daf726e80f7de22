#include "framework/sql/transactionscope.h"

#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"

namespace {
QString savepointName(qsizetype level)
{
    return QStringLiteral("sp_level_%1").arg(level);
}
} // namespace

TransactionScope::TransactionScope(Database &database)
    : m_db(database)
    , m_level(database.m_scopes.size())
    , m_serial(database.m_lastScope + 1)
{
    if (m_level == 0)
        m_db.beginWriteTransaction();
    else
        m_db.execControl(QStringLiteral("SAVEPOINT ") + savepointName(m_level));
    m_db.m_lastScope = m_serial;
    m_db.m_scopes.append(m_serial);
}

TransactionScope::~TransactionScope()
{
    if (m_open)
        rollback();
}

bool TransactionScope::isCurrent() const
{
    return m_level < m_db.m_scopes.size() && m_db.m_scopes.at(m_level) == m_serial;
}

void TransactionScope::commit()
{
    if (!m_open)
        return;
    m_open = false;
    if (!isCurrent()) {
        const QString why = QStringLiteral("the transaction was already ended by an enclosing scope");
        throw DatabaseError(QSqlError(why, why, QSqlError::TransactionError), {});
    }
    // Inner scopes still open were never committed: their work is undone, not taken along.
    const bool innerOpen = m_db.m_scopes.size() > m_level + 1;
    try {
        // Committing what is left after the engine's own rollback would keep half the work.
        m_db.refuseInEndedTransaction();
        m_db.m_scopes.resize(m_level);
        if (innerOpen)
            m_db.execControl(QStringLiteral("ROLLBACK TO ") + savepointName(m_level + 1), false);
        m_db.execControl(m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepointName(m_level));
        m_db.endScopes(m_level);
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
    if (!isCurrent())
        return; // an enclosing scope has already undone it
    undo();
}

void TransactionScope::undo() noexcept
{
    // After the engine's own rollback there is nothing left to undo.
    const bool ended = m_db.transactionEnded();
    m_db.endScopes(m_level);
    if (ended)
        return;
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
