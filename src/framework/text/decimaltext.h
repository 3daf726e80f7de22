#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Exact decimal rounding of floating-point amounts. A double is taken as the shortest decimal
// text that reads back as the same double (1.005 is 1.005, not 1.00499999999999989...), so
// rounding works on the value the user typed and ties go away from zero.
namespace DecimalText {

// value with exactly decimals digits after the point (none when decimals is 0), rounded half
// away from zero. shiftUnits first adds that many units of the last digit kept (+1 with two
// decimals adds 0.01). A result of zero carries no sign. NaN and infinity give "0".
QString rounded(double value, int decimals, int shiftUnits = 0);

// value in whole cents, rounded half away from zero; nothing when it does not fit (or is not a
// finite number).
std::optional<qint64> cents(double value);

// A value as the text a user reads and ReadNumber reads back. Qt writes large and small doubles
// with an exponent ("1e+05"); here they keep plain decimal notation, shortest form. A double
// that is not a finite number gives an empty text; other values their own text.
QString valueText(const QVariant &value);

// A canonical two-decimal amount for whole cents: the double nearest to cents / 100.
double fromCents(qint64 cents);

} // namespace DecimalText
