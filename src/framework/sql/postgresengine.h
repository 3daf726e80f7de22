#pragma once

#include <QString>

class QSqlDatabase;
struct EngineAlias;

// What only the PostgreSQL client library itself can tell about an open Qt PostgreSQL connection,
// and the session settings the program's statements rely on.
namespace PostgresEngine {

// The Qt driver's name; whether it is installed.
QString driverName();
bool driverAvailable();

// Points db at the server of alias: host (a name, an address or a socket directory), port,
// database and user. The password is never taken from our files: libpq reads its password file
// (~/.pgpass, PGPASSFILE) or PGPASSWORD, as PostgreSQL users expect.
void configure(QSqlDatabase &db, const EngineAlias &alias);

// Settings of a freshly opened session: DateStyle 'ISO, MDY' (the statements write dates as
// 'MM/DD/YYYY'), standard_conforming_strings on (a backslash inside a quoted value is then a
// backslash, as the quoting helper assumes; the session is refused when the server will not have
// it), and a lock wait bounded as SQLite's busy timeout is. Returns the failure, empty when done.
QString applySessionSettings(QSqlDatabase &db);

// True while the server holds a transaction open on the connection (also an aborted one); true
// when the connection is not an open PostgreSQL connection, since nothing can be told then.
bool inTransaction(const QSqlDatabase &db);
// True when the connection to the server has been lost.
bool connectionLost(const QSqlDatabase &db);

} // namespace PostgresEngine
