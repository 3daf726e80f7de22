#pragma once

#include "framework/query/queryconfig.h"

#include <QString>

class DataSet;

// The footer under a grid's columns, as the field list asks for it: "@Sum" the sum of the
// column's field (or of the item's footer field), "@Count" the number of rows, any other text
// as it stands. Sums come from the data set over all of its rows, never from the rows in view,
// and are rounded with RoundText.
namespace FooterValues {

struct Rounding
{
    int decimals = 2;
    QString mode; // a RoundText mode such as "四舍五入"; empty: plain rounding
};

struct Cell
{
    enum class Kind { None, Sum, Count, Text };
    Kind kind = Kind::None;
    QString text;
    bool alignRight = false;
};

// The footer of one field-list item over the data set. Throws DatabaseError when a sum cannot
// be read; a field that cannot be summed (missing, or calculated without a sum expression)
// gives an empty sum.
Cell footer(const TFieldsData &item, const DataSet &set, const Rounding &rounding = {});

// The field whose sum a "@Sum" footer shows.
QString sumField(const TFieldsData &item);

// A count in a display format: digit placeholders "0" (always a digit) and "#" (a digit when
// needed), "," for thousands separators, the rest, and text between quotes, as it stands
// ("#,##0条" gives "1,234条"). An empty format gives the plain number.
QString countText(qint64 count, const QString &format);

} // namespace FooterValues
