#pragma once

#include "framework/sql/enginealias.h"

#include <QString>

// The PostgreSQL server of the tests (DADEROZO_TEST_POSTGRES) and the databases they make on it:
// each test gets a database of its own, copied from a template that holds the installed schema
// (built once, by whichever suite needs it first), and dropped when the test ends. These are the
// tests' own administration statements, run on the server only.
namespace TestServer {

// Whether DADEROZO_TEST_POSTGRES names a server.
bool given();
// The server as an alias of the program, naming the given maintenance database.
EngineAlias alias();
// A new database, empty or with the installed schema and shipped rows; its alias.
EngineAlias createDatabase(bool withSchema);
// Removes a database made by createDatabase(), closing what is still connected to it.
void dropDatabase(const QString &name);

} // namespace TestServer
