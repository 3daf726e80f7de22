#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Amounts drawn as in an account book: the value with two decimals, without its point, one
// digit to a box, the boxes counted from the right edge of the cell (box 1 holds the fen, box 2
// the jiao, box 3 the yuan). The line right of box 3 is red, the lines right of boxes 1, 6, 9,
// 12, 15 and 18 green (the cell's edge and the thousands), the others grey. Negative amounts
// are drawn in red with their sign in the box before the digits; an empty value leaves the
// boxes empty.
namespace AccountingFormat {

enum class Line { Grey, Green, Red };

struct Layout
{
    int boxes = 0;
    // The character of each box, box 1 first; shorter than boxes when the value needs fewer.
    QString characters;
    bool negative = false;
    // The value needs more boxes than there are: it is shown as plain text instead (text),
    // rather than losing its leading digits.
    bool overflow = false;
    QString text; // the value with two decimals ("" when empty)
};

// The line right of a box (1-based, counted from the right).
Line lineRightOf(int box);

// The layout of a value (a number, or text read leniently; null, empty text, NaN or infinity:
// empty) in that many boxes.
Layout layout(const QVariant &value, int boxes);

} // namespace AccountingFormat
