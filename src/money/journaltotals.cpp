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
    // Large amounts count as the database sums them (to the nearest cent a double holds); only
    // what no whole number of cents can hold, and not a number at all, counts nothing.
    constexpr double beyondCents = 9.2e18;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= beyondCents)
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
    // A server sums whole numbers as decimals, which the driver reads back as doubles that lose
    // cents beyond 2^53; cast back, the sums arrive as whole numbers.
    SqlStatement s(QStringLiteral("SELECT COUNT(*),CAST(SUM(%1) AS BIGINT),CAST(SUM(%2) AS BIGINT) "
                                  "FROM ZB_INTO_OUT_MONEY_TABLE")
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

SqlStatement withRecords(const SqlStatement &condition, const QStringList &records)
{
    if (condition.isEmpty() || records.isEmpty())
        return condition;
    SqlStatement s("(");
    s.append(condition).append(") OR MONEY_RECORD_ID IN (");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            s.append(",");
        s.text(records.at(i));
    }
    return s.append(")");
}

} // namespace JournalTotals
