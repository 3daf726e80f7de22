#pragma once

#include "framework/query/tzbquery.h"

#include <QString>

class TestDatabase;

// The journal data set as the journal window sets it up: table, status rules, stamps, numbers,
// uniqueness checks and the full update statements keyed on the journal's three key columns.
namespace JournalFixture {

inline const QString user = QStringLiteral("张三");
inline const QString today = QStringLiteral("2007-03-15");

// Also gives the data set the test's connection (the primary one TestDatabase installs) and the
// message sink in force (RecordingMessages installs itself).
void configure(TZBQuery &query, bool numbered = true);

// One journal row written directly into the table.
void insertEntry(TestDatabase &db, const QString &recordId, const QString &moneyId, const QString &status,
                 double into = 0, double out = 0, const QString &type = QStringLiteral("G001001"));

// The update statements of a table keyed on the given columns, in the window's layout.
TZBUpdateSql updateSql(const QString &table, const QStringList &keys);

} // namespace JournalFixture
