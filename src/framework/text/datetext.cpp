#include "framework/text/datetext.h"

#include <QRegularExpression>

namespace DateText {

QString format(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

int expandYear(int twoDigitYear, QDate today)
{
    const int windowStart = today.year() - 70;
    int year = windowStart - windowStart % 100 + twoDigitYear;
    if (year < windowStart)
        year += 100;
    return year;
}

QDate parse(const QString &text, QDate today)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{1,4})[-/.](\d{1,2})[-/.](\d{1,2})$)"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() <= 2)
        year = expandYear(year, today);
    else if (m.captured(1).size() == 3)
        return {};
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace DateText
