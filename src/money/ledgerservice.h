#pragma once

#include "framework/messages/outcome.h"
#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Database;
class TZBQuery;
class TransactionScope;
struct AppState;

// The rules of the ledger window and its editor, without widgets. It works on the window's data
// set (a TZBQuery over ZB_MONEY_MONTH_TABLE as LedgerStatement lists it).
//
// Hand changes keep the chain of balances: a saved row's closing balance is PRIOR + INTO - OUT
// in cents, and the change of the category's closing balance at the row's month (the row's
// closing balance against the latest earlier row's, 0 when there is none) is carried into every
// later row of the category, in the same transaction as the change itself. Rows must have a
// ledger month label, a category and a date range that starts no later than it ends and shares
// no day with another row of the category. A row is not deleted while audited entries of its
// category's subtree lie in its range, nor moved to another month or category, nor its range
// narrowed past them.
//
// Commands return their own refusals as outcomes; the data set's refusals (status rules, the
// uniqueness check, a row changed meanwhile) show their message and end with SilentAbort.
// Statements that fail pass on as DatabaseError, with nothing changed.
class LedgerService
{
public:
    static QString table() { return QStringLiteral("ZB_MONEY_MONTH_TABLE"); }
    static QString unaudited() { return QStringLiteral("未审核"); }
    static QString audited() { return QStringLiteral("已审核"); }
    static QString duplicateMessage() { return QStringLiteral("有该台账年月、账款类别记录,台账记录重复"); }
    static QString entriesInRangeMessage();
    static QString entriesLeftOutMessage();
    // Every column of the table written, the row found by its stored month and category.
    static TZBUpdateSql updateSql();

    // db, state and ledger must outlive the service.
    LedgerService(Database &db, const AppState &state, TZBQuery &ledger);

    // Puts the rules on the data set: table, allowed status "未审核", the uniqueness check of
    // month and category, the insert items (status, creator and date) and the update statements.
    // The editor stamps are the window's (they follow the working date).
    void configure();

    // The closing balance of three amounts read leniently (text or number), in cents; 0 when one
    // of them is beyond what a row can hold.
    static qint64 closingCents(const QVariant &prior, const QVariant &into, const QVariant &out);

    // While a row is added or edited: the guards (month label, category, range, overlap), the
    // amounts made canonical with the closing balance recomputed, then store() (the data set's
    // SaveRecord when not given) and the carrying forward, all in one transaction.
    Outcome save(const std::function<void()> &store = {});
    // Deletes the current row after the guards and the question "请确认是否删除", carrying the
    // change forward in the same transaction. remove() deletes it (the data set's silent
    // DeleteRecord when not given).
    Outcome remove(const std::function<void()> &remove = {});

    // The audit of the current row: chooseStatus is asked for the new status and a changed one is
    // set with the data set's SetRecordStatus. Nothing is posted.
    using StatusChooser = std::function<std::optional<QString>(const QString &current)>;
    Outcome audit(const StatusChooser &chooseStatus);

    // The closing day ("GACCOUNT_DAY"): 1 to 31, 0 when unset or out of range.
    static int closingDay(Database &db);
    // Stores day (0: none chosen).
    static Outcome setClosingDay(Database &db, int day);

private:
    struct Stored
    {
        QString month;
        QString code;
        qint64 today = 0;
        QDate start;
        QDate end;
    };
    // Runs work and commits scope, with the data set's boxes shown only after the transaction
    // ended; anything thrown rolls back and passes on after the boxes.
    void underLock(TransactionScope &scope, const std::function<void()> &work);
    Outcome checkRow(const QString &month, const QString &code, QDate start, QDate end) const;
    std::optional<Stored> readStored(const QString &month, const QString &code) const;
    qint64 closingBefore(const QString &code, const QString &month) const;
    // Adds delta to PRIOR and TODAY of every row of code later than month (but the row skipMonth).
    void shiftLater(const QString &code, const QString &month, qint64 delta, const QString &skipMonth = {});
    bool entriesInRange(const QString &code, QDate start, QDate end) const;
    // Whether audited entries held by old would no longer lie in the row saved as label, code,
    // start to end.
    bool entriesLeftOut(const Stored &old, const QString &label, const QString &code, QDate start, QDate end) const;

    Database &m_db;
    const AppState &m_state;
    TZBQuery &m_ledger;
};
