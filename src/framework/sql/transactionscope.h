#pragma once

#include <QtGlobal>

class Database;

// One unit of work that is either done whole or not at all. The outermost scope begins a
// transaction that writes (SqlDialect::beginWriteTransaction: on SQLite BEGIN IMMEDIATE, so the
// write lock is taken up front and what the scope reads stays as read until it ends), inner
// scopes are savepoints. A scope that is left without commit() (by return or by exception) rolls back.
// Scopes end innermost first; a scope that ends while inner ones are still open ends them too
// and undoes their uncommitted work, which a later commit() of theirs reports as an error.
// When the engine rolls the transaction back by itself (a full disk, an I/O error), every scope
// on the connection is dead: each further statement and every commit() fail with that error
// until the outermost scope has ended, so nothing after the engine's rollback is ever written.
class TransactionScope
{
public:
    explicit TransactionScope(Database &database); // throws DatabaseError
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit(); // throws DatabaseError; the scope is finished either way
    void rollback();
    bool isOpen() const { return m_open; }

private:
    void undo() noexcept;
    // Still open on the connection (not ended by an enclosing scope).
    bool isCurrent() const;

    Database &m_db;
    qsizetype m_level;
    quint64 m_serial;
    bool m_open = true;
};
