#pragma once

#include "framework/messages/outcome.h"

#include <QDate>
#include <QString>

#include <functional>

class Database;
struct AppState;

// The monthly ledger (ZB_MONEY_MONTH_TABLE): one row per top-level category and ledger month
// with the balance brought forward (PRIOR_MONEY), income (INTO_MONEY), expense (OUT_MONEY) and
// closing balance (TODAY_MONEY). Amounts are kept in whole cents.

// The ledger month that contains a date: its label "YYYY年MM月" and its first and last day.
struct LedgerPeriod
{
    QString month;
    QDate start;
    QDate end;

    // The first and last day as "MM/DD/YYYY".
    QString startText() const;
    QString endText() const;
};

// The ledger month of date for the cut-off day cutoffDay (the setting "GACCOUNT_DAY"): with a
// cut-off of 1 to 31 a ledger month ends on that day (or on the month's last day when it is
// shorter) and the days after it belong to the next month; any other cut-off gives calendar
// months.
LedgerPeriod LedgerMonth(QDate date, int cutoffDay);
// The same with the cut-off day read from the setting "GACCOUNT_DAY".
LedgerPeriod LedgerMonth(Database &db, QDate date);

// Posts an audited entry of the top-level category code (named name) into the ledger
// (post = true), or takes it out again when its audit is withdrawn (post = false): the income
// and expense go into the ledger month of date, the difference into the balances of every later
// month of the category. The first entry of a ledger month creates its row with the closing
// balance of the category's latest earlier month, stamped with state's user and working date.
//
// Refused with a warning when the date lies in more than one ledger row of the category, in a
// row of another month, in an audited row, or when a new row would clash with the date range of
// an existing one, or when a withdrawal's date lies in no row while the row of its month has
// another range (that row never received the entry); refused with the error "修改资金进出台账数据库时发生错误" when the
// database fails. Everything runs in one transaction (a savepoint inside the caller's), so a refusal or failure changes
// nothing; the transaction has ended before the outcome is returned, so no lock is held while the caller shows it.
//
// alongside (the caller's change of the entry's status) runs in the same transaction after a
// successful posting: either both are done or neither. An exception from alongside undoes the
// posting and is passed on.
Outcome PostToLedger(Database &db, const AppState &state, QDate date, const QString &code, const QString &name,
                     bool post, double expense, double income, const std::function<void()> &alongside = {});
