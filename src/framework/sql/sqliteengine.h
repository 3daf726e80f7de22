#pragma once

class QSqlDatabase;

// What only the SQLite library itself can tell about an open Qt SQLite connection.
namespace SqliteEngine {

// True while the engine holds a transaction open on the connection; false once it has ended it,
// also when it rolled it back by itself (a full disk, an I/O error, an interrupt). True when the
// connection is not an open SQLite connection, since nothing can be told then.
bool inTransaction(const QSqlDatabase &db);

// The engine's limit on the length of one text or statement in bytes (SQLITE_LIMIT_LENGTH and
// SQLITE_LIMIT_SQL_LENGTH); -1 when the connection is not an open SQLite connection.
int lengthLimit(const QSqlDatabase &db);
int statementLengthLimit(const QSqlDatabase &db);
// Sets both limits (the statement limit to at most the length limit); for tests.
void setLengthLimit(const QSqlDatabase &db, int bytes);

} // namespace SqliteEngine
