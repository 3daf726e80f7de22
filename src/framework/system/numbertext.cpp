#include "framework/system/numbertext.h"

#include "framework/system/datafunctions.h"
#include "framework/text/decimaltext.h"

namespace {

int shiftOf(const QString &mode)
{
    if (mode == QStringLiteral("五舍六入"))
        return -1;
    if (mode == QStringLiteral("三舍四入"))
        return 1;
    if (mode == QStringLiteral("二舍三入"))
        return 2;
    if (mode == QStringLiteral("一舍二入"))
        return 3;
    return 0;
}

const char16_t *const numerals[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};

QString numeral(QChar digit)
{
    return QString::fromUtf16(numerals[digit.unicode() - u'0']);
}

// One group of up to four digits. Zeros between non-zero digits are read as one 零; a group
// that is not the leading one and begins with 0 is preceded by one 零, as the rules for amounts
// in capitals require (0500 after 亿 reads 零伍佰); trailing zeros are not read.
QString groupText(const QString &digits, bool leading)
{
    static const char16_t *const units[] = {u"仟", u"佰", u"拾", u""};
    const int offset = 4 - static_cast<int>(digits.size());
    QString out;
    bool pendingZero = false;
    bool any = false;
    for (int i = 0; i < digits.size(); ++i) {
        if (digits.at(i) == QLatin1Char('0')) {
            pendingZero = pendingZero || any || !leading;
            continue;
        }
        if (pendingZero)
            out += QStringLiteral("零");
        out += numeral(digits.at(i)) + QString::fromUtf16(units[offset + i]);
        pendingZero = false;
        any = true;
    }
    return out;
}

QString integerText(const QString &digits)
{
    if (digits == QLatin1String("0"))
        return {};
    const qsizetype n = digits.size();
    if (n <= 4)
        return groupText(digits, true);
    if (n <= 8)
        return groupText(digits.left(n - 4), true) + QStringLiteral("万") + groupText(digits.right(4), false);
    const QString middle = groupText(digits.mid(n - 8, 4), false);
    return groupText(digits.left(n - 8), true) + QStringLiteral("亿") +
           (middle.isEmpty() ? QString() : middle + QStringLiteral("万")) + groupText(digits.right(4), false);
}

QString decimalText(QChar jiao, QChar fen)
{
    const bool hasJiao = jiao != QLatin1Char('0');
    const bool hasFen = fen != QLatin1Char('0');
    if (!hasJiao && !hasFen)
        return {};
    if (!hasJiao)
        return QStringLiteral("零") + numeral(fen) + QStringLiteral("分");
    return numeral(jiao) + QStringLiteral("角") + (hasFen ? numeral(fen) + QStringLiteral("分") : QString());
}

} // namespace

QString RoundText(int decimals, const QString &mode, double value)
{
    if (decimals < 1 || decimals > 9)
        decimals = 0;
    const int shift = shiftOf(mode);
    if (shift == 0)
        return DecimalText::rounded(value, decimals);
    // Rounded to one more decimal first, then moved by the mode's units of that decimal, read back
    // and rounded again.
    return DecimalText::rounded(ReadNumber(DecimalText::rounded(value, decimals + 1, shift)), decimals);
}

Result<QString> AmountInCapitals(const QString &text)
{
    QString rest = text.trimmed();
    bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative)
        rest.remove(0, 1);
    double value = ReadNumber(rest.isEmpty() ? QStringLiteral("0") : rest);
    if (value < 0) {
        negative = !negative;
        value = -value;
    }
    const QString formatted = DecimalText::rounded(value, 2);
    const qsizetype point = formatted.indexOf(QLatin1Char('.'));
    const QString integer = formatted.left(point);
    if (integer.size() > 12)
        return Outcome::warning(QStringLiteral("所处理数据超出范围!"));
    const QString decimals = decimalText(formatted.at(point + 1), formatted.at(point + 2));
    if (decimals.isEmpty() && integer == QLatin1String("0"))
        return QString();
    QString out = integerText(integer) + QStringLiteral("元") + decimals;
    if (!out.contains(QStringLiteral("分")))
        out += QStringLiteral("整");
    if (out.startsWith(QStringLiteral("元")))
        out.remove(0, 1);
    return negative ? QStringLiteral("负") + out : out;
}
