#pragma once

class Database;

// One unit of work that is either done whole or not at all. The outermost scope begins a
// transaction (BEGIN IMMEDIATE on SQLite, so the write lock is taken up front), inner scopes are
// savepoints. A scope that is left without commit() (by return or by exception) rolls back.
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

    Database &m_db;
    int m_level;
    bool m_open = true;
};
