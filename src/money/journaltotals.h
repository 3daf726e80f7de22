#pragma once

#include "framework/sql/sqlstatement.h"

#include <QHash>
#include <QString>
#include <QVariant>

class Database;

// The journal's amounts in whole cents: each row's net (income minus expense) and the footers
// of the income, expense and net columns, so that the net footer equals the income footer minus
// the expense footer to the cent however many rows are listed.
namespace JournalTotals {

// An amount as a stored or typed value in cents: numbers rounded to the nearest cent, text read
// leniently (ReadNumber), null and unreadable values 0.
qint64 cents(const QVariant &amount);
// The net of one row in cents: income minus expense, either missing counting 0.
qint64 netCents(const QVariant &income, const QVariant &expense);
// The net of one row as the grid's number (cents / 100).
double net(const QVariant &income, const QVariant &expense);
// Cents as text with two decimals ("-12.50").
QString text(qint64 cents);

struct Footers
{
    qint64 rows = 0;
    qint64 income = 0;  // cents
    qint64 expense = 0; // cents
    qint64 net() const { return income - expense; }
};

// The footer texts of the income, expense and net columns by field name, for the grid's footer.
QHash<QString, QString> footerTexts(const Footers &footers);

// The statement read() runs: the row count and the two sums in cents.
SqlStatement statement(const SqlStatement &condition);
// The footers of the rows that condition selects (empty: every row), as JournalStatement's
// condition() gives it, in one statement. Throws DatabaseError.
Footers read(Database &db, const SqlStatement &condition);

// An expression over one row's amounts in cents, for sums the database makes.
QString centsExpression(const QString &column);

} // namespace JournalTotals
