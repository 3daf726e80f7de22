#pragma once

#include <QStringList>

class Database;

// The business invariants of the monthly ledger, checked against the journal. For every
// top-level category, its ledger rows in month order must satisfy:
// - every amount is a canonical two-decimal value and TODAY = PRIOR + INTO - OUT to the cent;
// - each row's PRIOR equals the previous row's TODAY (the first row's PRIOR is 0 when
//   openingBalancesZero, as for a ledger built by postings alone);
// - the date ranges are well formed, increase with the month and never overlap;
// - INTO and OUT are the sums of the audited entries ("已审核") of the category's subtree whose
//   dates lie in the row's range, and every audited entry lies in a row of its category.
// Returns one line per violation found; empty when the ledger is sound. Without amountsFromEntries
// the last rule is left out, for ledgers whose amounts were corrected by hand.
QStringList ledgerViolations(Database &db, bool openingBalancesZero = true, bool amountsFromEntries = true);
