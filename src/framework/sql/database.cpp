#include "framework/sql/database.h"

#include "framework/sql/databaseerror.h"
#include "framework/sql/enginealias.h"
#include "framework/sql/postgresengine.h"
#include "framework/sql/sqliteengine.h"
#include "framework/sql/textwithnulerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>

#include <cmath>
#include <stdexcept>

namespace {

Database *g_primary = nullptr;

QSqlError engineError(const QString &text, QSqlError::ErrorType type = QSqlError::StatementError)
{
    return QSqlError(text, text, type);
}

// The statement with its quoted literals left out, except those that look like local-dialect
// dates: what strict builds check for foreign syntax.
QString withoutLiterals(const QString &text)
{
    // Possessive, so that a long literal is matched run by run rather than one character per
    // backtracking frame, which exhausts the matcher's stack and left the literal unrecognised.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']++|'')*+'"));
    static const QRegularExpression localDate(QStringLiteral(R"(^'\d{1,2}/\d{1,2}/\d{4}'$)"));
    QString out;
    qsizetype last = 0;
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += localDate.match(m.captured()).hasMatch() ? m.captured() : QStringLiteral("?");
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Bytes of text in UTF-8.
qint64 utf8Length(const QString &text)
{
    qint64 bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// Whether text is beyond what the engine takes within limits of these many bytes: it holds text
// as UTF-16 while taking it over and as UTF-8 afterwards. Beyond the first limit SQLite fails
// with an error that has lost its sense.
bool exceedsLimits(const QString &text, int utf16Limit, int utf8Limit)
{
    if (utf16Limit >= 0 && text.size() * 2 > utf16Limit)
        return true;
    // Most texts are far below the limit: measure only those that might reach it.
    return utf8Limit >= 0 && text.size() * 3 > utf8Limit && utf8Length(text) > utf8Limit;
}

[[noreturn]] void refuseTooLarge(const QString &text)
{
    // SQLITE_TOOBIG, so that the error keeps its sense whatever the engine would have made of it.
    const QString why = QStringLiteral("string or blob too big");
    throw DatabaseError(QSqlError(why, why, QSqlError::StatementError, QStringLiteral("18")), text);
}

void applySqliteSettings(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // LIKE compares case-sensitively, as the desktop engine did; FULL survives power loss.
    for (const char *pragma :
         {"PRAGMA case_sensitive_like = ON", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = OFF"}) {
        if (!q.exec(QString::fromLatin1(pragma)))
            throw DatabaseError(q.lastError(), QString::fromLatin1(pragma));
    }
    // With a write-ahead log readers never wait for a writer (a window reading rows while
    // another workstation saves would freeze for the writer's whole transaction). The last
    // connection to close folds the log back into the file and removes it. A connection that
    // cannot write keeps the file's journal mode: switching would be a write.
    const QString wal = QStringLiteral("PRAGMA journal_mode = WAL");
    constexpr int sqliteReadOnly = 8;
    if (!q.exec(wal) && (q.lastError().nativeErrorCode().toInt() & 0xff) != sqliteReadOnly)
        throw DatabaseError(q.lastError(), wal);
}

} // namespace

QString Database::sqliteFileName()
{
    return QStringLiteral("daderozo.sqlite");
}

Database::Database(const QString &connectionName, Backend backend)
    : m_name(connectionName)
    , m_backend(backend)
    , m_dialect(backend == Backend::Sqlite ? &SqlDialect::sqlite() : &SqlDialect::local())
{}

Database::~Database()
{
    if (g_primary == this)
        g_primary = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Database::backendAvailable(const EngineAlias &alias)
{
    return alias.backend == EngineAlias::Backend::Sqlite || PostgresEngine::driverAvailable();
}

std::unique_ptr<Database> Database::open(const EngineAlias &alias, const QString &connectionName,
                                         const Inspection &inspect)
{
    if (alias.backend == EngineAlias::Backend::Sqlite)
        return openSqliteFile(QDir(alias.dataDir).filePath(sqliteFileName()), connectionName, false, inspect);
    return openServer(alias, connectionName, inspect);
}

std::unique_ptr<Database> Database::openServer(const EngineAlias &alias, const QString &connectionName,
                                               const Inspection &inspect)
{
    if (!PostgresEngine::driverAvailable())
        throw DatabaseError(
            engineError(QStringLiteral("backend %1 is not available in this build").arg(alias.backendName()),
                        QSqlError::ConnectionError),
            {});
    if (alias.databaseName.isEmpty())
        throw DatabaseError(engineError(QStringLiteral("the alias %1 names no server database").arg(alias.name),
                                        QSqlError::ConnectionError),
                            {});
    if (QSqlDatabase::contains(connectionName))
        throw DatabaseError(engineError(QStringLiteral("connection name %1 is already in use").arg(connectionName),
                                        QSqlError::ConnectionError),
                            {});
    std::unique_ptr<Database> database(new Database(connectionName, Backend::Postgres));
    QSqlDatabase db = QSqlDatabase::addDatabase(PostgresEngine::driverName(), connectionName);
    PostgresEngine::configure(db, alias);
    if (!db.open()) {
        // The driver's text leads with its own words; the server's reason follows them.
        const QSqlError error = db.lastError();
        throw DatabaseError(QSqlError(error.driverText(), error.databaseText().trimmed(), QSqlError::ConnectionError),
                            {});
    }
    if (const QString why = PostgresEngine::applySessionSettings(db); !why.isEmpty())
        throw DatabaseError(engineError(why, QSqlError::ConnectionError), {});
    if (inspect)
        inspect(*database);
    return database;
}

std::unique_ptr<Database> Database::openSqliteFile(const QString &path, const QString &connectionName, bool create,
                                                   const Inspection &inspect)
{
    if (!create && !QFileInfo(path).isFile())
        throw DatabaseError(
            engineError(QStringLiteral("database file %1 does not exist").arg(path), QSqlError::ConnectionError), {});
    // Adding a connection under a name in use would take it from its owner, and the failed or
    // later closed newcomer would then remove the owner's connection by that name.
    if (QSqlDatabase::contains(connectionName))
        throw DatabaseError(engineError(QStringLiteral("connection name %1 is already in use").arg(connectionName),
                                        QSqlError::ConnectionError),
                            {});
    std::unique_ptr<Database> database(new Database(connectionName, Backend::Sqlite));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(create ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000")
                                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READWRITE"));
    if (!db.open())
        throw DatabaseError(db.lastError(), {});
    if (inspect)
        inspect(*database);
    applySqliteSettings(db);
    return database;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

void Database::checkStatementText(const QString &text, const QString &fixedText) const
{
#ifdef DADEROZO_STRICT_SQL
    if (m_dialect->carriesForeignSyntax(fixedText))
        throw DatabaseError(engineError(QStringLiteral("statement carries syntax of another dialect: %1").arg(text)),
                            text);
#else
    Q_UNUSED(text);
    Q_UNUSED(fixedText);
#endif
}

void Database::refuseUnrunnable(const QString &text, const QVariantList *values) const
{
    // A NUL would end the statement text inside the engine, breaking the statement at a value.
    if (text.contains(QChar(0)))
        throw TextWithNulError(text);
    for (const QVariant &v : values ? *values : QVariantList()) {
        if ((v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && !std::isfinite(v.toDouble()))
            throw std::invalid_argument("a statement cannot hold a number that is not finite");
        if ((v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) && !v.isNull() &&
            (!v.toDateTime().isValid() || !SqlDialect::isWritableDate(v.toDate())))
            throw std::invalid_argument("a statement cannot hold an invalid date");
    }
    if (m_backend != Backend::Sqlite) {
        // A server's text cannot hold a NUL at all, bound or not.
        for (const QVariant &v : values ? *values : QVariantList()) {
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                throw TextWithNulError(text);
        }
        return;
    }
    const int limit = SqliteEngine::lengthLimit(handle());
    if (exceedsLimits(text, limit, SqliteEngine::statementLengthLimit(handle())))
        refuseTooLarge(text);
    for (const QVariant &v : values ? *values : QVariantList()) {
        if (v.typeId() == QMetaType::QString && exceedsLimits(v.toString(), limit, limit))
            refuseTooLarge(text);
    }
}

bool Database::engineInTransaction() const
{
    return m_backend == Backend::Sqlite ? SqliteEngine::inTransaction(handle())
                                        : PostgresEngine::inTransaction(handle());
}

void Database::refuseInEndedTransaction()
{
    if (!m_ended && !m_scopes.isEmpty() && !engineInTransaction()) {
        const QString why = QStringLiteral("the engine ended the transaction");
        m_ended = DatabaseError(engineError(why, QSqlError::TransactionError), {});
    }
    if (m_ended)
        throw *m_ended;
}

void Database::fail(const QSqlError &error, const QString &text)
{
    QSqlError reported = error;
    // A lost server connection reports no SQLSTATE of its own: it is given connection_failure,
    // so that it reads as the connection failure it is.
    if (m_backend == Backend::Postgres && error.nativeErrorCode().isEmpty() && PostgresEngine::connectionLost(handle()))
        reported =
            QSqlError(error.driverText(), error.databaseText(), QSqlError::ConnectionError, QStringLiteral("08006"));
    const DatabaseError raised(reported, text);
    if (!m_scopes.isEmpty() && !m_ended && !engineInTransaction())
        m_ended = raised;
    throw raised;
}

void Database::endScopes(qsizetype level)
{
    m_scopes.resize(std::min(level, m_scopes.size()));
    if (m_scopes.isEmpty())
        m_ended.reset();
}

QSqlQuery Database::run(const QString &text, const QString &fixedText, const QVariantList *values)
{
    checkStatementText(text, fixedText);
    refuseUnrunnable(text, values);
    refuseInEndedTransaction();
    if (m_recorder)
        m_recorder->append(text);
    if (m_failWhen && m_failWhen(text))
        throw DatabaseError(engineError(QStringLiteral("injected failure")), text);
    // Where a failed statement would abort the whole transaction, it runs behind a savepoint of its
    // own, so that it is undone alone, as SQLite does.
    const bool guarded = !m_scopes.isEmpty() && m_dialect->failedStatementAbortsTransaction();
    if (guarded)
        execControl(statementSavepoint(), false);
    QSqlQuery query(handle());
    // The server's driver reads a forward-only result row by row from the connection and drops
    // what is left of it when another statement runs there; callers read a result while they
    // write (and each statement of a transaction is followed by its savepoint's release), so a
    // server's result is taken whole.
    query.setForwardOnly(m_backend == Backend::Sqlite);
    bool ok;
    if (values) {
        ok = query.prepare(text);
        for (const QVariant &v : *values)
            query.addBindValue(v.typeId() == QMetaType::QString ? QVariant(SqlDialect::storableText(v.toString())) : v);
        ok = ok && query.exec();
    } else {
        ok = query.exec(text);
    }
    if (!ok) {
        const QSqlError error = query.lastError();
        if (guarded)
            undoStatement();
        fail(error, text);
    }
    if (guarded)
        execControl(QStringLiteral("RELEASE SAVEPOINT zb_statement"), false);
    return query;
}

QString Database::statementSavepoint()
{
    return QStringLiteral("SAVEPOINT zb_statement");
}

void Database::undoStatement() noexcept
{
    QSqlQuery query(handle());
    // When even this fails the connection is gone; the engine ends the transaction itself.
    if (query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT zb_statement")))
        query.exec(QStringLiteral("RELEASE SAVEPOINT zb_statement"));
}

void Database::beginWriteTransaction()
{
    const QStringList statements = m_dialect->beginWriteTransaction();
    execControl(statements.first());
    try {
        // One begin for the fault injector, however many statements the dialect spells it with.
        for (qsizetype i = 1; i < statements.size(); ++i)
            execControl(statements.at(i), false);
    } catch (...) {
        // The lock was not had (another workstation held it too long): nothing is left open.
        QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QSqlQuery Database::exec(const SqlStatement &statement)
{
    return run(statement.render(*m_dialect), statement.fixedText(*m_dialect), nullptr);
}

QSqlQuery Database::exec(const QString &composed)
{
    return run(composed, withoutLiterals(composed), nullptr);
}

QSqlQuery Database::exec(const QString &withPlaceholders, const QVariantList &values)
{
    return run(withPlaceholders, withoutLiterals(withPlaceholders), &values);
}

void Database::execControl(const QString &text, bool injectable)
{
    refuseInEndedTransaction();
    if (injectable && m_failWhen && m_failWhen(text))
        throw DatabaseError(engineError(QStringLiteral("injected failure")), text);
    QSqlQuery query(handle());
    if (!query.exec(text))
        fail(query.lastError(), text);
}

Database *Database::primary()
{
    return g_primary;
}

void Database::setPrimary(Database *database)
{
    g_primary = database;
}
