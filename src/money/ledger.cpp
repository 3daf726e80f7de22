/*
 * Posts one journal entry's income and expense into the monthly ledger table, or withdraws them,
 * inside one transaction. PostToLedger converts the amounts to cents and runs a Posting, which
 * finds the ledger row whose date range holds the entry's date, refuses conflicting ranges,
 * updates that month's row or inserts a new one, and then shifts every later month's balances by
 * the net change. Values at or beyond maxCents abort through Unpostable.
 */
#include "money/ledger.h"

#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/text/datetext.h"
#include "framework/text/decimaltext.h"

#include <cmath>
#include <optional>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString failureMessage = QStringLiteral("修改资金进出台账数据库时发生错误");

// A posting that cannot be written: an invalid date, or an amount that cannot be kept in cents
// (not a number, or far beyond any real amount).
struct Unpostable
{
};

// The amount columns hold doubles. Below 2^46 yuan (about 7e13) doubles lie closer together than
// a cent, so every amount in cents has a double of its own that reads back as the same cents.
constexpr qint64 maxCents = 7'000'000'000'000'000;

// Rounds a stored or passed double to cents through DecimalText::cents; an unconvertible value or
// one at or beyond plus or minus maxCents throws Unpostable, which PostToLedger turns into the
// failure message.
qint64 centsOf(double value)
{
    const std::optional<qint64> c = DecimalText::cents(value);
    if (!c || *c <= -maxCents || *c >= maxCents)
        throw Unpostable();
    return *c;
}

// The value written for an amount in cents.
double amount(qint64 cents)
{
    // Checked again because sums such as brought + delta can reach maxCents even when each part
    // lies inside it.
    if (cents <= -maxCents || cents >= maxCents)
        throw Unpostable();
    return DecimalText::fromCents(cents);
}

QString label(QDate monthDay)
{
    // The year is padded to four digits and the month to two, so that the MAX and < comparisons on
    // MONEY_MONTH in insertMonth and carryForward order the labels as months.
    return QStringLiteral("%1年%2月")
        .arg(monthDay.year(), 4, 10, QLatin1Char('0'))
        .arg(monthDay.month(), 2, 10, QLatin1Char('0'));
}

QString shownDate(const QString &stored)
{
    const QDate date = DateText::parse(stored);
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : stored;
}

// The statement text "... WHERE MONEY_TYPE_ID = '<code>' AND MONEY_START_DATE <= <date> AND
// MONEY_END_DATE >= <date>" shared by the look-ups of the row that holds the date.
SqlStatement rowsHoldingDate(const char *select, const QString &code, QDate date)
{
    SqlStatement s(select);
    s.text(code).append(" AND MONEY_START_DATE <= ").date(date).append(" AND MONEY_END_DATE >= ").date(date);
    return s;
}

class Posting
{
public:
    Posting(Database &db, const AppState &state, QDate date, const QString &code, const QString &name, bool post,
            qint64 expense, qint64 income)
        : m_db(db)
        , m_state(state)
        , m_date(date)
        , m_code(code)
        , m_name(name)
        , m_post(post)
        , m_expense(expense)
        , m_income(income)
        , m_delta(income - expense)
    {}

    // Runs the posting; false when it is refused, with the warning in refusal().
    bool run();
    const QString &refusal() const { return m_refusal; }

private:
    QString dateHeader() const
    {
        return QStringLiteral("账款日期:") + DateText::format(m_date) + QStringLiteral("\n\r") +
               QStringLiteral("账款类别:") + m_name + crlf;
    }
    QString categoryHeader() const
    {
        // Reads m_period, so it only holds meaningful text once run() has set the period.
        return QStringLiteral("账款类别:") + m_name + crlf + QStringLiteral("台账年月:") + m_period.month + crlf;
    }
    bool refuse(const QString &warning)
    {
        m_refusal = warning;
        return false;
    }
    bool refuseByRowsHoldingDate();
    bool refuseSameMonth();
    bool refuseNewRow();
    void updateMonth();
    void insertMonth();
    void carryForward();
    SqlStatement setAmounts(const char *first, qint64 a, const char *second, qint64 b, const char *third, qint64 c,
                            const QString &month) const;

    Database &m_db;
    const AppState &m_state;
    QDate m_date;
    QString m_code;
    QString m_name;
    bool m_post;
    qint64 m_expense;
    qint64 m_income;
    qint64 m_delta;
    LedgerPeriod m_period;
    QString m_refusal;
};

bool Posting::run()
{
    // The period comes first: the refusal texts and every later step use its month label and
    // range.
    m_period = LedgerMonth(m_db, m_date);
    // Two or more rows holding the date leave the target row ambiguous, so posting stops before
    // anything is written.
    if (refuseByRowsHoldingDate())
        return false;
    SqlStatement find = rowsHoldingDate("SELECT MONEY_TYPE_ID,MONEY_MONTH,STATUS,INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM "
                                        "ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ",
                                        m_code, m_date);
    QSqlQuery row = m_db.exec(find);
    const bool found = row.next();
    const QString month = found ? row.value(1).toString() : QString();
    const QString status = found ? row.value(2).toString() : QString();
    row.finish();
    if (found) {
        // A row that holds the date but carries another month label than the computed period is
        // refused rather than updated.
        if (month != m_period.month)
            return refuse(dateHeader() + QStringLiteral("台账年月:") + m_period.month + crlf +
                          QStringLiteral("该账款日期在台账里记录包含在台账年月 ") + month + QStringLiteral(" 里") +
                          crlf + QStringLiteral("请先修改台账里的台账年月"));
        // An audited month row may be changed neither by a posting nor by a withdrawal.
        if (status == QStringLiteral("已审核"))
            return refuse(categoryHeader() +
                          QStringLiteral("台账数据库中该年月该账款类别的台账记录是已审核的，不能审核该项收支记录"));
    }
    // A row holding the date is updated; a withdrawal without one only checks for a same-month row
    // with another range; a posting without one checks for range conflicts and inserts a new month
    // row.
    if (found) {
        updateMonth();
    } else if (!m_post) {
        // The month's row no longer holds the date (its range was changed by hand): it never
        // received this entry, so nothing may be taken out of it.
        if (refuseSameMonth())
            return false;
    } else {
        if (refuseNewRow())
            return false;
        insertMonth();
    }
    carryForward();
    return true;
}

bool Posting::refuseByRowsHoldingDate()
{
    const SqlStatement count =
        rowsHoldingDate("SELECT Count(MONEY_TYPE_ID) FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ", m_code, m_date);
    const qint64 rows = std::llround(ScalarNumber(m_db, count));
    if (rows < 2)
        return false;
    refuse(dateHeader() + QStringLiteral("该日期包含在 ") + QString::number(rows) +
           QStringLiteral(" 个台账记录里,请先修改这些台账的起始和结束日期范围"));
    return true;
}

// A row of the month that does not hold the date has another range.
bool Posting::refuseSameMonth()
{
    SqlStatement sameMonth("SELECT MONEY_START_DATE,MONEY_END_DATE FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ");
    // Only reached when no row holds the date, so any row found with this month label has a
    // different range from the computed period.
    sameMonth.text(m_code).append(" AND MONEY_MONTH = ").text(m_period.month);
    QSqlQuery q = m_db.exec(sameMonth);
    const QString ours =
        QStringLiteral("日期范围 ") + m_period.startText() + QStringLiteral(" <----> ") + m_period.endText() + crlf;
    if (q.next()) {
        refuse(categoryHeader() + ours + QStringLiteral("台账年月:") + m_period.month + crlf +
               QStringLiteral("日期范围 ") + shownDate(q.value(0).toString()) + QStringLiteral(" <----> ") +
               shownDate(q.value(1).toString()) + crlf +
               QStringLiteral("同一台账年月,不同的日期范围,不能审核记录,请修改台账里面的该台账年月的日期范围"));
        return true;
    }
    return false;
}

// A new row must neither repeat the month with another range nor share a day with another row.
bool Posting::refuseNewRow()
{
    if (refuseSameMonth())
        return true;
    SqlStatement overlap(
        "SELECT MONEY_MONTH,MONEY_START_DATE,MONEY_END_DATE FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ");
    // Two ranges share a day when each starts no later than the other ends: a row from the 1st to
    // the 10th overlaps a period from the 5th to the 4th of the next month.
    overlap.text(m_code)
        .append(" AND MONEY_START_DATE <= ")
        .date(m_period.end)
        .append(" AND MONEY_END_DATE >= ")
        .date(m_period.start);
    const QString ours =
        QStringLiteral("日期范围 ") + m_period.startText() + QStringLiteral(" <----> ") + m_period.endText() + crlf;
    QSqlQuery q = m_db.exec(overlap);
    if (!q.next())
        return false;
    refuse(categoryHeader() + ours + QStringLiteral("台账年月:") + q.value(0).toString() + crlf +
           QStringLiteral("日期范围 ") + shownDate(q.value(1).toString()) + QStringLiteral(" <----> ") +
           shownDate(q.value(2).toString()) + crlf +
           QStringLiteral("不同台账年月的日期范围重叠,不能审核记录,请修改台账里面的日期范围"));
    return true;
}

// An UPDATE of two or three amount columns on one month row of the category; a null third sets
// only two. amount() throws Unpostable when any value leaves the cents range.
SqlStatement Posting::setAmounts(const char *first, qint64 a, const char *second, qint64 b, const char *third, qint64 c,
                                 const QString &month) const
{
    SqlStatement s("UPDATE ZB_MONEY_MONTH_TABLE SET ");
    s.append(first).number(amount(a));
    s.append(second).number(amount(b));
    if (third)
        s.append(third).number(amount(c));
    s.append(" WHERE MONEY_MONTH = ").text(month).append(" AND MONEY_TYPE_ID = ").text(m_code);
    return s;
}

// The month's own row takes the entry's income and expense (a withdrawal without a row changes
// no row of that month).
void Posting::updateMonth()
{
    SqlStatement read("SELECT INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH = ");
    read.text(m_period.month).append(" AND MONEY_TYPE_ID = ").text(m_code);
    QSqlQuery q = m_db.exec(read);
    // If no row carries this month label, nothing is updated.
    if (!q.next())
        return;
    // A withdrawal applies the same amounts negated: income 1000 and expense 300 cents add 1000 to
    // INTO_MONEY, 300 to OUT_MONEY and 700 to TODAY_MONEY, or subtract them.
    const qint64 sign = m_post ? 1 : -1;
    const qint64 into = centsOf(q.value(0).toDouble()) + sign * m_income;
    const qint64 out = centsOf(q.value(1).toDouble()) + sign * m_expense;
    const qint64 today = centsOf(q.value(2).toDouble()) + sign * m_delta;
    q.finish();
    m_db.exec(setAmounts("INTO_MONEY = ", into, ",OUT_MONEY = ", out, ",TODAY_MONEY = ", today, m_period.month));
}

void Posting::insertMonth()
{
    // The latest earlier month is found by comparing the padded labels as text; with none, the new
    // row opens at zero.
    SqlStatement latest("SELECT MAX(MONEY_MONTH) FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH < ");
    latest.text(m_period.month).append(" AND MONEY_TYPE_ID = ").text(m_code);
    const QString before = ScalarText(m_db, latest);
    qint64 brought = 0;
    if (!before.isEmpty()) {
        SqlStatement balance("SELECT TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH = ");
        balance.text(before).append(" AND MONEY_TYPE_ID = ").text(m_code);
        const QVariant value = ScalarValues(m_db, balance);
        brought = centsOf(value.toDouble());
    }
    // The creation date is the application's current date text, falling back to the system date
    // when that does not parse.
    QDate created = DateText::parse(m_state.TodayText);
    if (!created.isValid())
        created = QDate::currentDate();
    SqlStatement insert("INSERT INTO ZB_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_TYPE_ID,MONEY_START_DATE,"
                        "MONEY_END_DATE,PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY,CREATE_NAME,CREATE_DATE) "
                        "VALUES('未审核',");
    insert.text(m_period.month).append(",").text(m_code).append(",");
    insert.date(m_period.start).append(",").date(m_period.end).append(",");
    insert.number(amount(brought)).append(",").number(amount(m_income));
    insert.append(",").number(amount(m_expense)).append(",");
    // TODAY_MONEY opens as the balance brought forward plus this entry's net: 5000 brought and a
    // net of 700 give 5700 cents.
    insert.number(amount(brought + m_delta)).append(",").text(m_state.CurrentUserName);
    insert.append(",").date(created).append(")");
    m_db.exec(insert);
}

// Every later month of the category brings the difference forward.
void Posting::carryForward()
{
    // A zero net leaves every later balance unchanged, so no statement runs.
    if (m_delta == 0)
        return;
    const qint64 delta = m_post ? m_delta : -m_delta;
    SqlStatement read("SELECT MONEY_MONTH,PRIOR_MONEY,TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH > ");
    read.text(m_period.month).append(" AND  MONEY_TYPE_ID = ").text(m_code);
    QSqlQuery q = m_db.exec(read);
    struct Later
    {
        QString month;
        qint64 prior;
        qint64 today;
    };
    // All later rows are read and the query finished before any update runs, so the updates never
    // interleave with the open result.
    QList<Later> later;
    while (q.next())
        later.append(
            {q.value(0).toString(), centsOf(q.value(1).toDouble()) + delta, centsOf(q.value(2).toDouble()) + delta});
    q.finish();
    for (const Later &row : later)
        m_db.exec(setAmounts("PRIOR_MONEY = ", row.prior, ",TODAY_MONEY = ", row.today, nullptr, 0, row.month));
}

int cutoffDay(Database &db)
{
    const double read = ReadNumber(ReadSetting(db, QStringLiteral("GACCOUNT_DAY")));
    // A value not above 0 or not below 32 gives 0, which LedgerMonth treats as calendar months.
    if (read <= 0 || read >= 32)
        return 0;
    return static_cast<int>(std::lround(read));
}

} // namespace

QString LedgerPeriod::startText() const
{
    return start.toString(QStringLiteral("MM/dd/yyyy"));
}

QString LedgerPeriod::endText() const
{
    return end.toString(QStringLiteral("MM/dd/yyyy"));
}

// Cutoff 0, or any value outside 1 to 31, gives the whole calendar month under its own label.
LedgerPeriod LedgerMonth(QDate date, int cutoffDay)
{
    const QDate first(date.year(), date.month(), 1);
    if (cutoffDay <= 0 || cutoffDay >= 32)
        return {label(first), first, QDate(date.year(), date.month(), date.daysInMonth())};
    // Past the cutoff the date belongs to the next month's label: with cutoff 25, day 26 falls in
    // a period from the 26th to the 25th of the next month, ending earlier when that month is
    // shorter.
    if (date.day() > cutoffDay) {
        const QDate next = first.addMonths(1);
        return {label(next), QDate(date.year(), date.month(), cutoffDay).addDays(1),
                QDate(next.year(), next.month(), std::min(cutoffDay, next.daysInMonth()))};
    }
    const QDate previous = first.addMonths(-1);
    // The period starts the day after the previous month's cutoff, or on the 1st when the previous
    // month has no day after the cutoff: cutoff 30 after a 28-day month starts on the 1st.
    const QDate start =
        cutoffDay < previous.daysInMonth() ? QDate(previous.year(), previous.month(), cutoffDay).addDays(1) : first;
    return {label(first), start, QDate(date.year(), date.month(), std::min(cutoffDay, date.daysInMonth()))};
}

LedgerPeriod LedgerMonth(Database &db, QDate date)
{
    return LedgerMonth(date, cutoffDay(db));
}

Outcome PostToLedger(Database &db, const AppState &state, QDate date, const QString &code, const QString &name,
                     bool post, double expense, double income, const std::function<void()> &alongside)
{
    std::optional<TransactionScope> scope;
    try {
        // An unwritable date and amounts outside the cents range end with the same failure message
        // as a database error.
        if (!SqlDialect::isWritableDate(date))
            throw Unpostable();
        // Both amounts are converted before the scope is emplaced, so a bad amount never opens a
        // transaction.
        Posting posting(db, state, date, code, name, post, centsOf(expense), centsOf(income));
        scope.emplace(db);
        if (!posting.run())
            return Outcome::warning(posting.refusal()); // the scope ends first: no lock while it is shown
    } catch (const DatabaseError &) {
        return Outcome::error(failureMessage);
    } catch (const Unpostable &) {
        return Outcome::error(failureMessage);
    }
    // alongside runs inside the still-open transaction, after the ledger writes and before commit,
    // so what it writes is committed together with the ledger changes.
    if (alongside)
        alongside();
    try {
        // scope is always set here, since every path that leaves it empty has already returned.
        scope->commit();
    } catch (const DatabaseError &) {
        return Outcome::error(failureMessage);
    }
    return Outcome::done();
}
