#pragma once

#include "framework/query/tzbquery.h"

#include <QStringList>

class TestDatabase;

// A code table of one text column (the first lookup list of the journal's text fields), set up
// as a small function window would: table, field list and the creator's stamps.
namespace CodeTableFixture {

inline const QString table = QStringLiteral("ZB_MONEY_TEXT_FIELD1_TABLE");
inline const QString field = QStringLiteral("MONEY_TEXT_FIELD1");

void configure(TZBQuery &query);
// Rows written directly into the table, in order.
void insert(TestDatabase &db, const QStringList &values);

} // namespace CodeTableFixture
