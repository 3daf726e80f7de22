#pragma once

#include "framework/sql/databaseerror.h"
#include "framework/sql/sqldialect.h"
#include "framework/sql/sqlstatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

struct EngineAlias;

// One database connection, named like the engine's database names ("ZBCashDataBase" for the
// program's connection). Every statement of the system runs through it: it renders composed
// statements in the backend's dialect, raises DatabaseError on failure, lets tests record the
// statements run and inject faults, and in strict builds refuses statement text that still
// carries syntax of another dialect.
class Database
{
public:
    enum class Backend { Sqlite, Postgres };

    // File name of the SQLite database inside a data directory.
    static QString sqliteFileName();

    // Runs on a freshly opened connection before any setting that writes (journal mode and the
    // like) is applied, so that a database it refuses, by throwing, is left exactly as it was.
    using Inspection = std::function<void(Database &)>;

    // Whether this build can open databases of the alias's backend.
    static bool backendAvailable(const EngineAlias &alias);

    // Opens the database that alias stands for. Throws DatabaseError when it cannot be opened
    // (a missing SQLite file is such a failure: the program never creates a database).
    static std::unique_ptr<Database> open(const EngineAlias &alias, const QString &connectionName,
                                          const Inspection &inspect = {});
    // Opens the PostgreSQL database of a server alias and sets the session up (see PostgresEngine).
    // Throws DatabaseError when the server cannot be reached, refuses the user or the session.
    static std::unique_ptr<Database> openServer(const EngineAlias &alias, const QString &connectionName,
                                                const Inspection &inspect = {});
    // Opens (create: or creates) an SQLite database file. Throws DatabaseError on failure, or
    // whatever inspect throws.
    static std::unique_ptr<Database> openSqliteFile(const QString &path, const QString &connectionName,
                                                    bool create = false, const Inspection &inspect = {});

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Backend backend() const { return m_backend; }
    const SqlDialect &dialect() const { return *m_dialect; }
    QString connectionName() const { return m_name; }
    QSqlDatabase handle() const;

    QString render(const SqlStatement &statement) const { return statement.render(*m_dialect); }

    // Run a statement; the query is positioned before its first row (forward-only on SQLite; on a
    // server the result is read whole, so that other statements may run while it is read).
    QSqlQuery exec(const SqlStatement &statement);
    // Run statement text composed elsewhere from program text and quoted values.
    QSqlQuery exec(const QString &composed);
    // Run a statement with ? placeholders and bound values.
    QSqlQuery exec(const QString &withPlaceholders, const QVariantList &values);

    // Nesting depth of open TransactionScopes (0 outside any transaction).
    int transactionDepth() const { return static_cast<int>(m_scopes.size()); }
    // True when the engine has rolled back the open transaction by itself (a full disk, an I/O
    // error, an interrupt). Until the outermost scope has ended, every statement and commit
    // then fails with the error that ended it, so that nothing runs outside the transaction.
    bool transactionEnded() const { return m_ended.has_value(); }

    // Test seams: every statement run is appended to sink (nullptr stops recording); a fault
    // injector returning true for a statement makes it fail as if the engine had refused it.
    void setRecorder(QStringList *sink) { m_recorder = sink; }
    void setFaultInjector(std::function<bool(const QString &statement)> failWhen) { m_failWhen = std::move(failWhen); }

    // The program's connection "ZBCashDataBase", used by the shared data functions. Not owned.
    static Database *primary();
    static void setPrimary(Database *database);

private:
    friend class TransactionScope;
    Database(const QString &connectionName, Backend backend);
    void checkStatementText(const QString &text, const QString &fixedText) const;
    QSqlQuery run(const QString &text, const QString &fixedText, const QVariantList *values);
    // Transaction control; not recorded. Rollbacks are never failed by the fault injector.
    void execControl(const QString &text, bool injectable = true);
    // Refuses a statement that cannot run as the program wrote it.
    void refuseUnrunnable(const QString &text, const QVariantList *values) const;
    // Begins the outermost transaction as the dialect spells it.
    void beginWriteTransaction();
    // Whether the engine still holds the connection's transaction open.
    bool engineInTransaction() const;
    // The savepoint behind which one statement runs, and its undoing.
    static QString statementSavepoint();
    void undoStatement() noexcept;
    // Raises the error that ended the transaction when the engine is no longer in it.
    void refuseInEndedTransaction();
    // Raises the error of a failed statement, noting first whether it ended the transaction.
    [[noreturn]] void fail(const QSqlError &error, const QString &text);
    // Ends the scopes from level on; the outermost one's end leaves an ended transaction behind.
    void endScopes(qsizetype level);

    QString m_name;
    Backend m_backend;
    const SqlDialect *m_dialect;
    // Serial numbers of the open TransactionScopes, outermost first.
    QList<quint64> m_scopes;
    quint64 m_lastScope = 0;
    // The error with which the engine ended the open transaction.
    std::optional<DatabaseError> m_ended;
    QStringList *m_recorder = nullptr;
    std::function<bool(const QString &)> m_failWhen;
};
