#pragma once

#include <QDate>
#include <QString>

// The program's date conventions: dates travel as texts "YYYY-MM-DD"; typed dates may use "-",
// "/" or "." as separator, and a two-digit year is read as the year of the hundred-year span
// that begins 70 years before the current year.
namespace DateText {

// "YYYY-MM-DD"; empty for an invalid date.
QString format(QDate date);
// The date a text stands for, or an invalid date. Accepts "YYYY-MM-DD", "YYYY/M/D", "YY-M-D"
// and the like (leading and trailing blanks ignored). today fixes the two-digit-year window.
QDate parse(const QString &text, QDate today = QDate::currentDate());
// The four-digit year for a two-digit year, in the window that begins 70 years before today.
int expandYear(int twoDigitYear, QDate today = QDate::currentDate());

} // namespace DateText
