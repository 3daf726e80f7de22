#pragma once

#include "framework/messages/outcome.h"

#include <QString>

// Numbers as the user reads them.

// value as text with decimals digits after the point (1-9; any other count means none), rounded
// half away from zero on the decimal value (1.005 to two decimals gives "1.01"). A mode moves
// the rounding threshold of the first dropped digit: "五舍六入" (5 drops, 6 rounds up),
// "三舍四入", "二舍三入" and "一舍二入"; for negative values the thresholds mirror. Any other
// mode rounds plainly.
QString RoundText(int decimals, const QString &mode, double value);

// An amount in Chinese capital numerals as written on vouchers and cheques: "1234.5" gives
// "壹仟贰佰叁拾肆元伍角整", "-0.5" gives "负伍角整", zero an empty text. The text is read
// leniently (ReadNumber). An amount of more than twelve integer digits is refused with the
// warning "所处理数据超出范围!".
Result<QString> AmountInCapitals(const QString &text);
