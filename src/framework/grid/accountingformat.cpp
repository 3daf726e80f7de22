#include "framework/grid/accountingformat.h"

#include "framework/system/datafunctions.h"
#include "framework/text/decimaltext.h"

#include <cmath>

namespace AccountingFormat {

Line lineRightOf(int box)
{
    if (box == 3)
        return Line::Red;
    if (box == 1 || (box >= 6 && box <= 18 && box % 3 == 0))
        return Line::Green;
    return Line::Grey;
}

Layout layout(const QVariant &value, int boxes)
{
    Layout out;
    out.boxes = qMax(0, boxes);
    if (value.isNull())
        return out;
    double number = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        if (value.toString().trimmed().isEmpty())
            return out;
        number = ReadNumber(value.toString());
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return out;
    }
    // Not an amount: the boxes stay empty rather than showing a zero that looks like one.
    if (!std::isfinite(number))
        return out;
    out.text = DecimalText::rounded(number, 2);
    out.negative = out.text.startsWith(QLatin1Char('-'));
    QString digits = out.text;
    digits.remove(QLatin1Char('.'));
    std::reverse(digits.begin(), digits.end());
    out.overflow = digits.size() > out.boxes;
    if (!out.overflow)
        out.characters = digits;
    return out;
}

} // namespace AccountingFormat
