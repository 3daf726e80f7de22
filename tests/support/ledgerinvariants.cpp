#include "support/ledgerinvariants.h"

#include "framework/sql/database.h"
#include "framework/text/datetext.h"
#include "framework/text/decimaltext.h"
#include "money/hierarchy.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>

namespace {

struct Row
{
    QString month;
    QDate start;
    QDate end;
    qint64 prior = 0;
    qint64 into = 0;
    qint64 out = 0;
    qint64 today = 0;
    qint64 entriesInto = 0;
    qint64 entriesOut = 0;
};

// The amount in cents; a violation when it is not a canonical two-decimal value.
qint64 canonicalCents(double value, const QString &where, QStringList &violations)
{
    const std::optional<qint64> cents = DecimalText::cents(value);
    if (!cents || DecimalText::fromCents(*cents) != value) {
        violations << QStringLiteral("%1: amount %2 is not a two-decimal value").arg(where).arg(value, 0, 'g', 17);
        return cents.value_or(0);
    }
    return *cents;
}

QMap<QString, QList<Row>> readLedger(Database &db, QStringList &violations)
{
    QMap<QString, QList<Row>> ledger;
    QSqlQuery q = db.exec(QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_MONTH,MONEY_START_DATE,MONEY_END_DATE,"
                                         "PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE "
                                         "ORDER BY MONEY_TYPE_ID,MONEY_MONTH"));
    while (q.next()) {
        Row row;
        row.month = q.value(1).toString();
        const QString where = q.value(0).toString() + QLatin1Char(' ') + row.month;
        row.start = DateText::parse(q.value(2).toString());
        row.end = DateText::parse(q.value(3).toString());
        row.prior = canonicalCents(q.value(4).toDouble(), where, violations);
        row.into = canonicalCents(q.value(5).toDouble(), where, violations);
        row.out = canonicalCents(q.value(6).toDouble(), where, violations);
        row.today = canonicalCents(q.value(7).toDouble(), where, violations);
        ledger[q.value(0).toString()].append(row);
    }
    return ledger;
}

void addEntries(Database &db, QMap<QString, QList<Row>> &ledger, QStringList &violations)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT MONEY_RECORD_ID,MONEY_TYPE_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
                                         "MONEY_OUT_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE WHERE STATUS = '已审核'"));
    QList<QStringList> entries;
    while (q.next())
        entries.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString()});
    q.finish();
    for (const QStringList &e : entries) {
        const QString top = TopMoneyType(db, e.at(1));
        const QDate date = DateText::parse(e.at(2));
        Row *holder = nullptr;
        for (Row &row : ledger[top])
            if (row.start <= date && date <= row.end)
                holder = &row;
        if (!holder) {
            violations << QStringLiteral("audited entry %1 of %2 lies in no ledger row").arg(e.at(0), e.at(2));
            continue;
        }
        holder->entriesInto += DecimalText::cents(e.at(3).toDouble()).value_or(0);
        holder->entriesOut += DecimalText::cents(e.at(4).toDouble()).value_or(0);
    }
}

void checkCategory(const QString &code, const QList<Row> &rows, bool openingBalancesZero, bool amountsFromEntries,
                   QStringList &violations)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        const QString where = code + QLatin1Char(' ') + row.month;
        if (row.today != row.prior + row.into - row.out)
            violations << QStringLiteral("%1: TODAY %2 != PRIOR %3 + INTO %4 - OUT %5")
                              .arg(where)
                              .arg(row.today)
                              .arg(row.prior)
                              .arg(row.into)
                              .arg(row.out);
        const bool first = i == 0;
        if (!first || openingBalancesZero) {
            const qint64 brought = first ? 0 : rows.at(i - 1).today;
            if (row.prior != brought)
                violations
                    << QStringLiteral("%1: PRIOR %2 != %3 brought forward").arg(where).arg(row.prior).arg(brought);
        }
        if (!row.start.isValid() || !row.end.isValid() || row.start > row.end)
            violations << QStringLiteral("%1: bad date range").arg(where);
        if (!first && rows.at(i - 1).end >= row.start)
            violations << QStringLiteral("%1: range overlaps or precedes %2").arg(where, rows.at(i - 1).month);
        if (amountsFromEntries && (row.into != row.entriesInto || row.out != row.entriesOut))
            violations << QStringLiteral("%1: INTO/OUT %2/%3 but audited entries sum to %4/%5")
                              .arg(where)
                              .arg(row.into)
                              .arg(row.out)
                              .arg(row.entriesInto)
                              .arg(row.entriesOut);
    }
}

} // namespace

QStringList ledgerViolations(Database &db, bool openingBalancesZero, bool amountsFromEntries)
{
    QStringList violations;
    QMap<QString, QList<Row>> ledger = readLedger(db, violations);
    addEntries(db, ledger, violations);
    for (auto it = ledger.cbegin(); it != ledger.cend(); ++it)
        checkCategory(it.key(), it.value(), openingBalancesZero, amountsFromEntries, violations);
    return violations;
}
