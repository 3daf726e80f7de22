#pragma once

#include <QString>

class Database;

// The journal the statements of the journal's windows are measured on: 1,000,000 entries over a
// four-level tree of 500 categories (top-level "001" to "004", 4, 5 and 5 children below each),
// about ten years of them, every third audited. It is built once into the temporary directory
// under a name that changes with the journal's table and indexes, so that reruns start at once.
namespace BenchCategoryJournal {

constexpr int entryCount = 1000000;

// The connection to it, built and opened at the first call; it goes with the application object.
Database &journal();

// Prints the statement and the query plan SQLite chose for it.
void printPlan(Database &db, const QString &title, const QString &statement);

} // namespace BenchCategoryJournal
