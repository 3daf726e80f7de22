#include "framework/query/fieldvalue.h"

#include "framework/sql/sqldialect.h"
#include "framework/text/decimaltext.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace FieldValue {

bool isEmpty(const QVariant &value)
{
    // A number that is none (not-a-number, infinite) reads as empty text, but it is not nothing.
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble()))
        return false;
    return value.isNull() || DecimalText::valueText(value).isEmpty();
}

bool readNumber(const QString &text, double *value)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QChar(0xFFE5)))
        rest = rest.mid(1);
    rest.remove(QLatin1Char(','));
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!decimal.match(rest).hasMatch())
        return false;
    bool ok = false;
    const double parsed = rest.toDouble(&ok);
    if (ok && value)
        *value = parsed;
    return ok;
}

QDate readDate(const QString &text)
{
    static const QRegularExpression separated(QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch m = separated.match(trimmed);
    if (!m.hasMatch())
        m = compact.match(trimmed);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool same(FieldKind kind, const QVariant &a, const QVariant &b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) == isEmpty(b);
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Float: {
        double x = 0;
        double y = 0;
        const QString left = DecimalText::valueText(a);
        const QString right = DecimalText::valueText(b);
        if (!readNumber(left, &x) || !readNumber(right, &y))
            return left == right;
        return x == y;
    }
    case FieldKind::Boolean:
        return a.toBool() == b.toBool();
    case FieldKind::Blob:
        return a.toByteArray() == b.toByteArray();
    case FieldKind::Date:
        return a.toString().trimmed() == b.toString().trimmed();
    case FieldKind::Text:
        return a.toString() == b.toString();
    }
    return a == b;
}

QVariant forBinding(FieldKind kind, const QVariant &value)
{
    switch (kind) {
    case FieldKind::Text: {
        const QString text = value.toString();
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    case FieldKind::Integer: {
        // The nearest whole number, not the truncated one; a number beyond 64 bits has none and
        // counts as no number.
        constexpr double beyond64Bits = 9223372036854775808.0;
        double number = 0;
        if (isEmpty(value) || !readNumber(DecimalText::valueText(value), &number) ||
            !(std::fabs(number) < beyond64Bits))
            return QVariant(QMetaType::fromType<qint64>());
        return static_cast<qint64>(std::llround(number));
    }
    case FieldKind::Float: {
        double number = 0;
        if (isEmpty(value) || !readNumber(DecimalText::valueText(value), &number))
            return QVariant(QMetaType::fromType<double>());
        return number;
    }
    case FieldKind::Date:
        // No date is NULL: a server's date column cannot hold empty text.
        return isEmpty(value) ? QVariant(QMetaType::fromType<QDate>()) : QVariant(value.toString().trimmed());
    case FieldKind::Boolean:
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    case FieldKind::Blob:
        return value.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(value.toByteArray());
    }
    return value;
}

bool storable(FieldKind kind, const QVariant &value, QVariant *bound)
{
    QVariant out;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Float: {
        double number = 0;
        if (!isEmpty(value) && (!readNumber(DecimalText::valueText(value), &number) || !std::isfinite(number)))
            return false;
        out = forBinding(kind, value);
        if (!isEmpty(value) && out.isNull())
            return false;
        // An integer column holds 32 bits; a longer number would be stored as another one.
        if (kind == FieldKind::Integer && !out.isNull() &&
            (out.toLongLong() < std::numeric_limits<qint32>::min() ||
             out.toLongLong() > std::numeric_limits<qint32>::max()))
            return false;
        break;
    }
    case FieldKind::Date:
        if (isEmpty(value)) {
            out = forBinding(kind, value);
        } else {
            const QDate date = readDate(value.toString());
            if (!SqlDialect::isWritableDate(date))
                return false;
            out = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        break;
    default:
        out = forBinding(kind, value);
    }
    if (bound)
        *bound = out;
    return true;
}

} // namespace FieldValue
