#include "framework/text/editfilter.h"

namespace EditFilter {

namespace {

constexpr QChar backspace = QLatin1Char('\b');
constexpr QChar enter = QLatin1Char('\r');
constexpr QChar minus = QLatin1Char('-');

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

Verdict integerVerdict(const QString &text, QChar typed)
{
    if (isDigit(typed) || typed == backspace || typed == enter)
        return Verdict::Accept;
    if (typed == minus)
        return text.contains(minus) ? Verdict::Refuse : Verdict::Accept;
    return Verdict::Refuse;
}

Verdict floatVerdict(const QString &text, QChar typed)
{
    if (typed == QLatin1Char('.') || typed == QLatin1Char(','))
        return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')) ? Verdict::Refuse
                                                                                  : Verdict::InsertDecimalPoint;
    return integerVerdict(text, typed);
}

Verdict dateVerdict(QChar typed)
{
    return isDigit(typed) || typed == minus || typed == QLatin1Char('/') || typed == backspace || typed == enter
               ? Verdict::Accept
               : Verdict::Refuse;
}

} // namespace

Verdict check(TEditTypes type, const QString &text, int selectionStart, int selectionLength, QChar typed)
{
    const bool replacesFromStart = selectionLength > 0 && selectionStart == 0;
    switch (type) {
    case TEditTypes::etInteger:
        return replacesFromStart ? Verdict::Accept : integerVerdict(text, typed);
    case TEditTypes::etFloat:
        // Even unexamined, a comma goes in as the point it stands for.
        if (replacesFromStart)
            return typed == QLatin1Char(',') ? Verdict::InsertDecimalPoint : Verdict::Accept;
        return floatVerdict(text, typed);
    case TEditTypes::etDate:
        return dateVerdict(typed);
    case TEditTypes::etString:
    case TEditTypes::etTime:
    case TEditTypes::etPhone:
        break;
    }
    return Verdict::Accept;
}

int maxLengthOnEntry(TEditTypes type, int maxLength, const QString &text)
{
    if (type == TEditTypes::etFloat && maxLength == 0)
        return 16;
    if (type == TEditTypes::etDate)
        return 10;
    if (type == TEditTypes::etInteger && maxLength == 0 && text.contains(minus))
        return 11;
    return maxLength;
}

int maxLengthOnKey(TEditTypes type, int maxLength, QChar typed)
{
    return type == TEditTypes::etInteger && maxLength == 0 && typed == minus ? 11 : maxLength;
}

} // namespace EditFilter
