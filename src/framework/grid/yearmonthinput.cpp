#include "framework/grid/yearmonthinput.h"

#include "framework/text/gbtext.h"

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

YearMonthInput::Check refuse(const char *message, YearMonthInput::Edit focus)
{
    return {Outcome::warning(QString::fromUtf8(message)), focus};
}

} // namespace

YearMonthInput::Pieces YearMonthInput::split(const QString &label)
{
    const QByteArray bytes = GbText::encode(label);
    if (bytes.size() != 10)
        return {};
    // The pieces must be numbers, so they are plain digits and can be read byte by byte.
    const QString year = QString::fromLatin1(bytes.left(4)).trimmed();
    const QString month = QString::fromLatin1(bytes.mid(6, 2)).trimmed();
    if (!allDigits(year) || !allDigits(month))
        return {};
    return {year, month};
}

YearMonthInput::Check YearMonthInput::check(const QString &year, const QString &month)
{
    using E = Edit;
    if (year.isEmpty())
        return refuse("必须有一个年份", E::Year);
    if (year.size() != 4 || !allDigits(year))
        return refuse("错误的年份,正确的年份如2000年是:\"2000\"", E::Year);
    if (month.isEmpty())
        return refuse("必须输入月份", E::Month);
    if (month.size() != 2 || !allDigits(month))
        return refuse("月份必须是2位数，如2月应为：02 ", E::Month);
    if (month.toInt() > 12)
        return refuse("月份不能大于12", E::Month);
    if (month.toInt() < 1)
        return refuse("月份不能小于1", E::Month);
    return {};
}

QString YearMonthInput::label(const Pieces &pieces)
{
    return pieces.year + QStringLiteral("年") + pieces.month + QStringLiteral("月");
}
