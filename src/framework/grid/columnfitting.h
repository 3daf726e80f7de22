#pragma once

#include <QList>

// The column widths of the read-only selection grid (TSelectForm), fitted to about 102
// characters in all.
namespace ColumnFitting {

constexpr int total = 102;

// With S the sum of the widths and n their number: when S <= 101 every column is widened by
// round((102 - S) / n - 1); otherwise, with a = round((S - 102) / n - 1), a column wider than 10a
// gets 4a, else wider than 8a 3a, else wider than 6a 2a, else wider than 3a a, and narrower ones
// keep their width. Halves round away from zero. When the unit (the widening, or a) comes out 0
// or less the widths are returned as they are, so no column is shrunk to nothing.
QList<int> fitted(const QList<int> &widths);

} // namespace ColumnFitting
