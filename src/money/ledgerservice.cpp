/*
 * Enforces the rules of the monthly ledger's data set: checking rows, saving and deleting them,
 * setting their audit status and reading and storing the closing-day setting. Save and remove
 * check the row first, then open a TransactionScope, repeat the checks that need the write lock,
 * and hand the data set's own store or delete to underLock. There it runs with the data set's
 * warning and error boxes held back until commit or rollback, followed by shiftLater, which
 * carries the change of closing balance into every later month of the category. Amounts are
 * handled in cents between -maxCents and maxCents. A carried balance past that bound throws
 * BeyondCents, which undoes the transaction and becomes the tooLarge warning.
 */
#include "money/ledgerservice.h"

#include "framework/grid/yearmonthinput.h"
#include "framework/messages/messagesink.h"
#include "framework/query/keyconditions.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/text/datetext.h"
#include "framework/text/decimaltext.h"
#include "money/entrydetail.h"
#include "money/journaltotals.h"
#include "schema/tables.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString month = QStringLiteral("MONEY_MONTH");
const QString typeId = QStringLiteral("MONEY_TYPE_ID");
const QString startDate = QStringLiteral("MONEY_START_DATE");
const QString endDate = QStringLiteral("MONEY_END_DATE");
const QString prior = QStringLiteral("PRIOR_MONEY");
const QString into = QStringLiteral("INTO_MONEY");
const QString out = QStringLiteral("OUT_MONEY");
const QString today = QStringLiteral("TODAY_MONEY");
// Returned for an amount keptCents cannot read, for a closing balance beyond the bound, and for a
// carried balance shiftLater refuses.
const QString tooLarge = QStringLiteral("金额太大,不能保存");
const QString busy = QStringLiteral("正在增加或修改记录，请先保存或取消，然后再审核");

// Reads a date column in any of the forms it may arrive in: a QDate, a QDateTime (its date part),
// or text whose first ten characters DateText::parse reads.
QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return DateText::parse(value.toString().left(10));
}

// The amount columns hold doubles; below 2^46 yuan every amount in cents has a double of its own
// (the posting keeps to the same bound).
constexpr qint64 maxCents = 7'000'000'000'000'000;

// An amount read leniently (text or number) in cents; nothing when no double keeps it to the cent.
std::optional<qint64> keptCents(const QVariant &value)
{
    // An empty or missing amount counts as 0, so a blank amount field saves as zero rather than
    // being refused.
    if (value.isNull() || !value.isValid())
        return 0;
    const bool text = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    const std::optional<qint64> c = DecimalText::cents(text ? ReadNumber(value.toString()) : value.toDouble());
    // The bound is exclusive: exactly ±maxCents is refused as well.
    if (!c || *c <= -maxCents || *c >= maxCents)
        return std::nullopt;
    return c;
}

// A carried balance that would take a later row beyond any amount.
struct BeyondCents
{
};

QString shown(QDate date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

// Holds the data set's boxes back while a transaction holds the write lock, so that no other
// workstation waits on a box; they are shown once the transaction has ended. Questions cannot
// wait and are put at once.
class HeldMessages final : public MessageSink
{
public:
    explicit HeldMessages(MessageSink &target)
        : m_target(target)
    {}
    // Warnings and errors are queued with a flag telling which box to show later; confirm and
    // inform pass straight to the target because they return the user's answer.
    void warning(const QString &text) override { m_held.append({false, text}); }
    void error(const QString &text) override { m_held.append({true, text}); }
    bool confirm(const QString &text) override { return m_target.confirm(text); }
    bool inform(const QString &text) override { return m_target.inform(text); }
    void release()
    {
        // The list is emptied before the replay, so a second release shows nothing twice.
        const QList<std::pair<bool, QString>> held = std::exchange(m_held, {});
        for (const auto &[isError, text] : held)
            isError ? m_target.error(text) : m_target.warning(text);
    }

private:
    MessageSink &m_target;
    QList<std::pair<bool, QString>> m_held;
};

TInsertData constantItem(const char *field, const char *caption, const QString &value)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), {}, 0, value, nullptr, QStringLiteral("A"), {}};
}

} // namespace

QString LedgerService::entriesInRangeMessage()
{
    return QStringLiteral("该台账记录的日期范围内有已审核的收支记录,不能删除;请先取消这些收支记录的审核");
}

QString LedgerService::entriesLeftOutMessage()
{
    return QStringLiteral("该台账记录的日期范围内有已审核的收支记录,不能修改台账年月、账款类别或使这些记录移出日期范围;"
                          "请先取消这些收支记录的审核");
}

TZBUpdateSql LedgerService::updateSql()
{
    return KeyConditions::updateSql(table(), {QStringLiteral("MONEY_MONTH"), QStringLiteral("MONEY_TYPE_ID")});
}

LedgerService::LedgerService(Database &db, const AppState &state, TZBQuery &ledger)
    : m_db(db)
    , m_state(state)
    , m_ledger(ledger)
{}

void LedgerService::configure()
{
    m_ledger.setTableName(table(), true);
    m_ledger.ActiveStatus = true;
    // The unaudited status is made the edit value only when the status rules do not already allow
    // it.
    if (!m_ledger.statusRules().allowed().contains(unaudited()))
        m_ledger.setStatusEditValue(unaudited());
    m_ledger.setUpdateSql(updateSql());
    TCheckData unique;
    unique.Fields[0] = {month, month, {}, {}, QStringLiteral("C")};
    unique.Fields[1] = {typeId, typeId, {}, {}, QStringLiteral("C")};
    unique.Message = duplicateMessage();
    unique.KeyField = month;
    unique.BaseSql = QStringLiteral("SELECT MONEY_MONTH FROM ZB_MONEY_MONTH_TABLE WHERE ");
    unique.Unique = true;
    unique.NoRegenerate = true;
    m_ledger.SetCheckData({unique});
    // The stamp values are taken from m_state when configure runs.
    m_ledger.SetInsertData({constantItem("STATUS", "状态", unaudited()),
                            constantItem("CREATE_NAME", "建档人员", m_state.CurrentUserName),
                            constantItem("CREATE_DATE", "建档日期", m_state.TodayText)});
}

qint64 LedgerService::closingCents(const QVariant &priorAmount, const QVariant &income, const QVariant &expense)
{
    const std::optional<qint64> a = keptCents(priorAmount);
    const std::optional<qint64> b = keptCents(income);
    const std::optional<qint64> c = keptCents(expense);
    // All three must be readable or the result is 0, never a partial sum. Example: prior "100.50",
    // income 20 and expense "0.5" give 10050 + 2000 - 50 = 12000 cents.
    return a && b && c ? *a + *b - *c : 0;
}

Outcome LedgerService::checkRow(const QString &label, const QString &code, QDate start, QDate end) const
{
    const YearMonthInput::Pieces pieces = YearMonthInput::split(label);
    // The label must split into a year and a month that pass the check and must equal its own
    // reassembly from those pieces, so a label that splits but is written in any other form is
    // refused.
    if (pieces.year.isEmpty() || !YearMonthInput::check(pieces.year, pieces.month).outcome ||
        YearMonthInput::label(pieces) != label)
        return Outcome::warning(QStringLiteral("台账年月必须是四位年份和两位月份,如2008年03月"));
    SqlStatement top("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE PRIOR_ID = 'G001' AND MONEY_TYPE_ID = ");
    // The code must name a category-table row whose PRIOR_ID is the fixed value in the query,
    // which keeps rows to top-level categories.
    if (code.isEmpty() || ScalarNumber(m_db, top.text(code)) < 1)
        return Outcome::warning(QStringLiteral("必须选择一个一级账款类别"));
    if (!start.isValid() || !end.isValid())
        return Outcome::warning(QStringLiteral("必须输入起始日期和终止日期"));
    if (start > end)
        return Outcome::warning(QStringLiteral("起始日期不能大于终止日期"));
    return Outcome::done();
}

Outcome LedgerService::save(const std::function<void()> &store)
{
    // Outside add or edit there is nothing to save, and done is returned.
    if (!m_ledger.isEditing())
        return Outcome::done();
    const QString label = m_ledger.text(month).trimmed();
    const QString code = m_ledger.text(typeId).trimmed();
    const QDate start = dateOf(m_ledger.value(startDate));
    const QDate end = dateOf(m_ledger.value(endDate));
    if (const Outcome refused = checkRow(label, code, start, end); !refused)
        return refused;
    const bool adding = m_ledger.state() == TZBQuery::State::Insert;
    // When editing, the old month and category come from the original values, because the row is
    // still stored under them until store() runs.
    const QString oldMonth = adding ? QString() : m_ledger.valueIn(m_ledger.originalValues(), month).toString();
    const QString oldCode = adding ? QString() : m_ledger.valueIn(m_ledger.originalValues(), typeId).toString();

    const std::optional<qint64> priorRead = keptCents(m_ledger.value(prior));
    const std::optional<qint64> intoRead = keptCents(m_ledger.value(into));
    const std::optional<qint64> outRead = keptCents(m_ledger.value(out));
    if (!priorRead || !intoRead || !outRead)
        return Outcome::warning(tooLarge);
    const qint64 priorCents = *priorRead;
    const qint64 intoCents = *intoRead;
    const qint64 outCents = *outRead;
    // The closing balance is recomputed from the canonical amounts and written back along with
    // them, so a hand-typed TODAY_MONEY is never kept.
    const qint64 closing = priorCents + intoCents - outCents;
    if (closing <= -maxCents || closing >= maxCents)
        return Outcome::warning(tooLarge);
    m_ledger.setValue(month, label);
    m_ledger.setValue(typeId, code);
    m_ledger.setValue(prior, DecimalText::fromCents(priorCents));
    m_ledger.setValue(into, DecimalText::fromCents(intoCents));
    m_ledger.setValue(out, DecimalText::fromCents(outCents));
    m_ledger.setValue(today, DecimalText::fromCents(closing));

    TransactionScope scope(m_db);
    // Any row of the same month is this one or a duplicate the uniqueness check refuses.
    SqlStatement overlap("SELECT MONEY_MONTH,MONEY_START_DATE,MONEY_END_DATE FROM ZB_MONEY_MONTH_TABLE WHERE "
                         "MONEY_TYPE_ID = ");
    overlap.text(code).append(" AND MONEY_MONTH <> ").text(label);
    // Both ends count. Example: an existing row from 03/01 to 03/25 and a new range from 03/25 to
    // 04/24 share 03/25 and clash.
    overlap.append(" AND MONEY_START_DATE <= ").date(end).append(" AND MONEY_END_DATE >= ").date(start);
    if (!adding && oldCode == code)
        overlap.append(" AND MONEY_MONTH <> ").text(oldMonth);
    QSqlQuery clash = m_db.exec(overlap);
    if (clash.next()) {
        const QString message = QStringLiteral("日期范围 ") + shown(start) + QStringLiteral(" <----> ") + shown(end) +
                                QStringLiteral(" 与该账款类别的台账年月 ") + clash.value(0).toString() +
                                QStringLiteral(" 的日期范围 ") + shown(dateOf(clash.value(1))) +
                                QStringLiteral(" <----> ") + shown(dateOf(clash.value(2))) +
                                QStringLiteral(" 重叠,台账记录的日期范围不能重叠");
        // The query is finished before the rollback so that it no longer holds the result set.
        clash.finish();
        scope.rollback();
        return Outcome::warning(message);
    }
    clash.finish();
    const std::optional<Stored> old = adding ? std::nullopt : readStored(oldMonth, oldCode);
    // A month and category taken by another row is the uniqueness check's to refuse.
    const bool taken = old && (old->month != label || old->code != code) && readStored(label, code);
    // The guard is only needed for an edit; a new row has no entries yet.
    if (old && !taken && entriesLeftOut(*old, label, code, start, end)) {
        scope.rollback();
        return Outcome::warning(entriesLeftOutMessage());
    }
    try {
        underLock(scope, [&] {
            if (store)
                store();
            else
                m_ledger.SaveRecord();
            // The old place loses the row's closing balance, the new place gains it.
            // Only changed columns are written: an amount posted meanwhile by another workstation
            // stays, so the closing balance carried is the one the table now holds.
            const std::optional<Stored> saved = readStored(label, code);
            // If the saved row cannot be read back, the closing balance computed above is carried
            // instead.
            const qint64 kept = saved ? saved->today : closing;
            // For the old place the delta is the earlier month's closing balance minus the old
            // row's. Example: earlier 1000, old row 1500, so every later row drops by 500. Within
            // the same category the row at its new month is skipped, since its amounts are the
            // ones just saved.
            if (old)
                shiftLater(old->code, old->month, closingBefore(old->code, old->month) - old->today,
                           old->code == code ? label : QString());
            shiftLater(code, label, kept - closingBefore(code, label));
        });
    } catch (const BeyondCents &) {
        // underLock has already rolled back, so nothing of the save remains.
        return Outcome::warning(tooLarge);
    }
    return Outcome::done();
}

void LedgerService::underLock(TransactionScope &scope, const std::function<void()> &work)
{
    MessageSink &own = m_ledger.messages();
    HeldMessages held(own);
    // From here until the sink is restored, the data set's warnings and errors are queued rather
    // than shown while the write lock is held.
    m_ledger.setMessageSink(&held);
    try {
        work();
        scope.commit();
    } catch (...) {
        if (scope.isOpen())
            scope.rollback();
        // The real sink is restored before the replay and the refresh, so any message from
        // refreshCurrent reaches the user directly.
        m_ledger.setMessageSink(&own);
        held.release();
        // A failure after the data set took the change: show the row as the table still holds it.
        try {
            // A failing refresh is swallowed so that the original exception is the one passed on.
            m_ledger.refreshCurrent();
        } catch (const std::exception &) {
        }
        throw;
    }
    m_ledger.setMessageSink(&own);
    held.release();
}

Outcome LedgerService::remove(const std::function<void()> &remove)
{
    if (!m_ledger.isActive() || m_ledger.isEmpty())
        return Outcome::done();
    if (m_ledger.isEditing())
        return Outcome::warning(QStringLiteral("正在增加或修改记录，请先保存或取消，然后再删除"));
    const QString status = m_ledger.text(QStringLiteral("STATUS")).trimmed();
    if (!status.isEmpty() && m_ledger.statusRules().locks(status))
        return Outcome::warning(m_ledger.statusRules().deleteRefused(status));
    const QString label = m_ledger.text(month);
    const QString code = m_ledger.text(typeId);
    const QDate start = dateOf(m_ledger.value(startDate));
    const QDate end = dateOf(m_ledger.value(endDate));
    // A first check before the question spares the user a confirmation that would be refused
    // anyway; it is repeated under the lock below.
    if (entriesInRange(code, start, end))
        return Outcome::warning(entriesInRangeMessage());
    if (!m_ledger.messages().confirm(QStringLiteral("请确认是否删除")))
        return Outcome::done();

    TransactionScope scope(m_db);
    // Read again under the write lock: an entry may have been audited into the row meanwhile.
    const std::optional<Stored> old = readStored(label, code);
    SqlStatement range("SELECT MONEY_START_DATE,MONEY_END_DATE FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH = ");
    QSqlQuery q = m_db.exec(range.text(label).append(" AND MONEY_TYPE_ID = ").text(code));
    // The range is read from the table rather than the data set, since the stored range is the one
    // entries are posted against. When the row is gone, no check is made.
    if (q.next() && entriesInRange(code, dateOf(q.value(0)), dateOf(q.value(1)))) {
        q.finish();
        scope.rollback();
        return Outcome::warning(entriesInRangeMessage());
    }
    q.finish();
    try {
        underLock(scope, [&] {
            if (remove)
                remove();
            else
                m_ledger.DeleteRecord(DeleteOption::Silent);
            if (old)
                shiftLater(code, label, closingBefore(code, label) - old->today);
        });
    } catch (const BeyondCents &) {
        return Outcome::warning(tooLarge);
    }
    return Outcome::done();
}

Outcome LedgerService::audit(const StatusChooser &chooseStatus)
{
    if (!m_ledger.isActive() || m_ledger.isEmpty())
        return Outcome::done();
    if (m_ledger.isEditing())
        return Outcome::warning(busy);
    const QString current = m_ledger.text(QStringLiteral("STATUS")).trimmed();
    const std::optional<QString> chosen = chooseStatus(current);
    // A cancelled, blank or unchanged choice does nothing.
    if (!chosen || chosen->trimmed().isEmpty() || chosen->trimmed() == current)
        return Outcome::done();
    // Only the two statuses are accepted, compared after trimming.
    if (chosen->trimmed() != audited() && chosen->trimmed() != unaudited())
        return Outcome::warning(QStringLiteral("必须选择状态"));
    m_ledger.SetRecordStatus(chosen->trimmed());
    return Outcome::done();
}

int LedgerService::closingDay(Database &db)
{
    const double day = ReadNumber(ReadSetting(db, QStringLiteral("GACCOUNT_DAY")));
    // A non-finite value or one outside 1 to 31 counts as unset. Example: "0.6" gives 0, while
    // "12.6" rounds to 13 and "31.4" to 31.
    if (!std::isfinite(day) || day < 1 || day > 31)
        return 0;
    return static_cast<int>(std::lround(day));
}

Outcome LedgerService::setClosingDay(Database &db, int day)
{
    // A day outside 1 to 31 is stored as 0.
    return WriteSetting(db, QStringLiteral("GACCOUNT_DAY"), QString::number(day < 1 || day > 31 ? 0 : day));
}

std::optional<LedgerService::Stored> LedgerService::readStored(const QString &label, const QString &code) const
{
    SqlStatement s("SELECT TODAY_MONEY,MONEY_START_DATE,MONEY_END_DATE FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH = ");
    QSqlQuery q = m_db.exec(s.text(label).append(" AND MONEY_TYPE_ID = ").text(code));
    if (!q.next())
        return std::nullopt;
    // The stored closing balance is read in cents with JournalTotals::cents; missing rows give
    // nothing.
    return Stored{label, code, JournalTotals::cents(q.value(0)), dateOf(q.value(1)), dateOf(q.value(2))};
}

qint64 LedgerService::closingBefore(const QString &code, const QString &label) const
{
    // MAX compares labels as text, which orders months correctly only because checkRow holds every
    // label to four-digit years and two-digit months.
    SqlStatement latest("SELECT MAX(MONEY_MONTH) FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH < ");
    const QString before = ScalarText(m_db, latest.text(label).append(" AND MONEY_TYPE_ID = ").text(code));
    if (before.isEmpty())
        return 0;
    const std::optional<Stored> row = readStored(before, code);
    // Returns 0 when no earlier month exists or when its row vanished between the two reads.
    return row ? row->today : 0;
}

void LedgerService::shiftLater(const QString &code, const QString &label, qint64 delta, const QString &skipMonth)
{
    // A zero delta writes nothing.
    if (delta == 0)
        return;
    SqlStatement read("SELECT MONEY_MONTH,PRIOR_MONEY,TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ");
    read.text(code).append(" AND MONEY_MONTH > ").text(label);
    QSqlQuery q = m_db.exec(read);
    struct Later
    {
        QString month;
        qint64 prior;
        qint64 today;
    };
    QList<Later> later;
    // All later rows are read and the query finished before any update runs, so the updates never
    // interleave with the open select.
    while (q.next()) {
        if (q.value(0).toString() != skipMonth)
            later.append({q.value(0).toString(), JournalTotals::cents(q.value(1)) + delta,
                          JournalTotals::cents(q.value(2)) + delta});
    }
    q.finish();
    for (const Later &row : later) {
        // Each row is checked before it is written. Rows already updated when BeyondCents is
        // thrown are undone by underLock's rollback.
        if (std::max(std::abs(row.prior), std::abs(row.today)) >= maxCents)
            throw BeyondCents();
        SqlStatement update("UPDATE ZB_MONEY_MONTH_TABLE SET PRIOR_MONEY = ");
        update.number(DecimalText::fromCents(row.prior))
            .append(",TODAY_MONEY = ")
            .number(DecimalText::fromCents(row.today));
        update.append(" WHERE MONEY_MONTH = ").text(row.month).append(" AND MONEY_TYPE_ID = ").text(code);
        m_db.exec(update);
    }
}

bool LedgerService::entriesInRange(const QString &code, QDate start, QDate end) const
{
    // An invalid date or a condition that cannot be built counts as no entries.
    if (!start.isValid() || !end.isValid())
        return false;
    const Result<SqlStatement> condition =
        EntryDetail::ledgerCondition(code, DateText::format(start), DateText::format(end));
    if (!condition)
        return false;
    SqlStatement count("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    return ScalarNumber(m_db, count.append(condition.value())) > 0;
}

bool LedgerService::entriesLeftOut(const Stored &old, const QString &label, const QString &code, QDate start,
                                   QDate end) const
{
    // Postings and withdrawals find an entry's row by category, month and range together.
    if (old.code != code || old.month != label)
        return entriesInRange(old.code, old.start, old.end);
    // With month and category unchanged, only the parts of the old range cut off by the new one
    // are searched. Example: old 03/01 to 03/31 narrowed to 03/05 to 03/31 searches 03/01 to
    // 03/04, and the right part is skipped because end is not before old.end.
    return (old.start < start && entriesInRange(code, old.start, std::min(old.end, start.addDays(-1)))) ||
           (end < old.end && entriesInRange(code, std::max(old.start, end.addDays(1)), old.end));
}
