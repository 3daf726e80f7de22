#include "money/journaltotals.h"

#include "framework/sql/database.h"
#include "framework/system/datafunctions.h"

#include <QSqlQuery>

#include <cmath>

namespace JournalTotals {

qint64 cents(const QVariant &amount)
{
    if (amount.isNull() || !amount.isValid())
        return 0;
    double value = 0;
    if (amount.typeId() == QMetaType::QString || amount.typeId() == QMetaType::QByteArray) {
        value = ReadNumber(amount.toString());
    } else {
        bool ok = false;
        value = amount.toDouble(&ok);
        if (!ok)
            value = 0;
    }
    const double scaled = std::round(value * 100.0);
    // Beyond what a double holds exactly to the cent, and not a number at all, count nothing.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e15)
        return 0;
    return static_cast<qint64>(scaled);
}

qint64 netCents(const QVariant &income, const QVariant &expense)
{
    return cents(income) - cents(expense);
}

double net(const QVariant &income, const QVariant &expense)
{
    return static_cast<double>(netCents(income, expense)) / 100.0;
}

QString text(qint64 value)
{
    const bool negative = value < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString centsExpression(const QString &column)
{
    return QStringLiteral("CAST(ROUND(COALESCE(%1,0) * 100) AS BIGINT)").arg(column);
}

QHash<QString, QString> footerTexts(const Footers &footers)
{
    return {{QStringLiteral("MONEY_INTO_NUMBER"), text(footers.income)},
            {QStringLiteral("MONEY_OUT_NUMBER"), text(footers.expense)},
            {QStringLiteral("MONEY_SUM_NUMBER"), text(footers.net())}};
}

SqlStatement statement(const SqlStatement &condition)
{
    SqlStatement s(QStringLiteral("SELECT COUNT(*),SUM(%1),SUM(%2) FROM ZB_INTO_OUT_MONEY_TABLE")
                       .arg(centsExpression(QStringLiteral("MONEY_INTO_NUMBER")),
                            centsExpression(QStringLiteral("MONEY_OUT_NUMBER"))));
    if (!condition.isEmpty())
        s.append(" WHERE ").append(condition);
    return s;
}

Footers read(Database &db, const SqlStatement &condition)
{
    QSqlQuery q = db.exec(statement(condition));
    Footers f;
    if (q.next()) {
        f.rows = q.value(0).toLongLong();
        f.income = q.value(1).toLongLong();
        f.expense = q.value(2).toLongLong();
    }
    return f;
}

} // namespace JournalTotals
