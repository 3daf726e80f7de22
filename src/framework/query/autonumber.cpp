#include "framework/query/autonumber.h"

#include "framework/system/datafunctions.h"

namespace {

// Local spelling of the substring call under each dialect the windows may name.
QString substringSpelling(TSqlType type, bool trailingBlank = false)
{
    QString spelling;
    switch (type) {
    case TSqlType::urStandard:
        spelling = QStringLiteral("SubString(%1 FROM %2 FOR %3)");
        break;
    case TSqlType::urSql_Server:
        spelling = QStringLiteral("SubString(%1,%2,%3)");
        break;
    case TSqlType::urAccess:
        spelling = QStringLiteral("MID(%1,%2,%3)");
        break;
    }
    if (trailingBlank)
        spelling.insert(spelling.size() - 1, QLatin1Char(' '));
    return spelling;
}

} // namespace

bool AutoNumber::isNumbered(QChar kind)
{
    const QChar k = kind.toUpper();
    return k == QLatin1Char('C') || k == QLatin1Char('Y') || k == QLatin1Char('M') || k == QLatin1Char('D');
}

QString AutoNumber::period(const Request &request)
{
    switch (request.kind.toUpper().toLatin1()) {
    case 'Y':
        return request.monthValue.left(4);
    case 'M':
        return request.monthValue;
    case 'D':
        return request.dayValue;
    default:
        return {};
    }
}

// Only values of the expected form count: prefix, period and exactly the counter's digits (with
// width 0, up to the 15 digits a counter may have), so that the largest is the largest number and
// a hand-typed value such as "200703A" or a text order in which "9" follows "10" are left aside.
SqlStatement AutoNumber::statement(const Request &request)
{
    const QString &f = request.field;
    const QString spelling = substringSpelling(request.sqlType);
    const int l = static_cast<int>(request.prefix.size());
    const QString p = period(request);
    const int k = static_cast<int>(p.size());
    const int w = request.width;
    const int d = w - k;
    const bool counted = request.kind.toUpper() != QLatin1Char('C');

    SqlStatement s("SELECT MAX(");
    if (!counted && w == 0) {
        const SqlStatement counter = l > 0 ? SqlStatement().substring(f, l + 1, maxDigits, spelling) : SqlStatement(f);
        s << "CAST(" << counter << " AS BIGINT)) From " << request.table << " WHERE ";
        if (l > 0) {
            s.substring(f, 1, l, spelling) << " = ";
            s.text(request.prefix) << " AND ";
        }
        s.charLength(SqlStatement(f)) << " BETWEEN " << QString::number(l + 1) << " AND "
                                      << QString::number(l + maxDigits) << " AND ";
        s.digitsOnly(counter);
    } else {
        if (counted) {
            s.substring(f, l + k + 1, w, spelling) << ") From " << request.table << " WHERE ";
            if (l > 0) {
                s.substring(f, l + 1, k, spelling) << "= ";
                s.text(p) << " AND  ";
                s.substring(f, 1, l, spelling) << " = ";
                s.text(request.prefix);
            } else {
                const bool month = request.kind.toUpper() == QLatin1Char('M');
                s.substring(f, 1, k, substringSpelling(request.sqlType, month)) << "= ";
                s.text(p);
            }
        } else if (l > 0) {
            s.substring(f, l + 1, w, spelling) << ") From " << request.table << " WHERE ";
            s.substring(f, 1, l, spelling) << " = ";
            s.text(request.prefix);
        } else {
            s.substring(f, 1, w, spelling) << ") From " << request.table;
        }
        if (d > 0) {
            s << (l > 0 || counted ? " AND " : " WHERE ");
            s.charLength(SqlStatement(f)) << " = " << QString::number(l + k + d) << " AND ";
            s.digitsOnly(SqlStatement().substring(f, l + k + 1, d, spelling));
        }
    }
    if (!request.extraCondition.isEmpty()) {
        const bool hasWhere = s.fixedText(SqlDialect::local()).contains(QLatin1String("WHERE"), Qt::CaseInsensitive);
        s << (hasWhere ? " AND " : " WHERE ") << request.extraCondition;
    }
    return s;
}

std::optional<QString> AutoNumber::nextValue(const Request &request, const QString &maxResult)
{
    const bool counted = request.kind.toUpper() != QLatin1Char('C');
    if (!counted && request.width == 0) {
        // Beyond 15 digits a double no longer counts in steps of one (and soon leaves qint64).
        const double max = ReadNumber(maxResult);
        if (max >= 999999999999999.0)
            return std::nullopt;
        return request.prefix + QString::number(static_cast<qint64>(max) + 1);
    }
    const QString p = period(request);
    const int digits = request.width - static_cast<int>(p.size());
    if (digits <= 0 || digits > maxDigits)
        return std::nullopt;
    QString padded = maxResult + QStringLiteral("000000000");
    if (padded.size() < digits)
        padded += QString(digits - padded.size(), QLatin1Char('0'));
    const qint64 next = static_cast<qint64>(ReadNumber(padded.left(digits))) + 1;
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    // A counter that outgrows its digits would start again at zero and repeat old numbers.
    if (next >= limit)
        return std::nullopt;
    return request.prefix + p + QString::number(next).rightJustified(digits, QLatin1Char('0'));
}
