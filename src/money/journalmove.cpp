/*
 * Moves an unaudited journal entry to another category inside one transaction. move() rejects the
 * root, an empty target and audited entries, checks that the target category exists exactly once,
 * then updates the row matching the entry's key and the unaudited status. When the update touches
 * anything but one row it rolls back, and whyNotMoved() rereads the row to tell a deleted, audited
 * or otherwise changed entry apart.
 */
#include "money/journalmove.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "money/codedhierarchy.h"

#include <QSqlQuery>

namespace {

const QString unaudited = QStringLiteral("未审核");
const QString audited = QStringLiteral("已审核");

Outcome auditedRefusal()
{
    return Outcome::warning(QStringLiteral("状态是\"已审核\"的记录不能移动"));
}

SqlStatement &keyed(SqlStatement &s, const JournalMove::Entry &entry)
{
    s.append(" WHERE MONEY_RECORD_ID = ").text(entry.recordId);
    s.append(" AND MONEY_ID = ").text(entry.moneyId);
    return s.append(" AND MONEY_TYPE_ID = ").text(entry.typeId);
}

} // namespace

Outcome JournalMove::checkEntry(const Entry &entry)
{
    return entry.status == audited ? auditedRefusal() : Outcome::done();
}

Outcome JournalMove::move(const Entry &entry, const QString &target)
{
    if (target.trimmed().isEmpty() || target == CodedHierarchy::rootCode())
        return Outcome::warning(QStringLiteral("必须选择账款类别"));
    if (Outcome check = checkEntry(entry); !check)
        return check;
    // Returns before the transaction opens, so no statement runs.
    if (target == entry.typeId)
        return Outcome::done();

    TransactionScope scope(m_db);
    SqlStatement exists(QStringLiteral("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = "));
    QSqlQuery q = m_db.exec(exists.text(target));
    if (!q.next() || q.value(0).toLongLong() != 1)
        return Outcome::warning(QStringLiteral("错误的账款类别"));

    SqlStatement update(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TYPE_ID = "));
    update.text(target);
    // Requiring STATUS = 未审核 in the update itself catches an entry audited after it was read, even
    // though checkEntry passed.
    keyed(update, entry).append(" AND STATUS = ").text(unaudited);
    if (m_db.exec(update).numRowsAffected() != 1) {
        scope.rollback();
        return whyNotMoved(entry);
    }
    scope.commit();
    return Outcome::done();
}

// The entry is no longer as it was read: say what became of it.
Outcome JournalMove::whyNotMoved(const Entry &entry)
{
    // The look-up leaves out MONEY_TYPE_ID, so an entry another user moved to another category is
    // still found and reported as changed rather than deleted.
    SqlStatement s("SELECT STATUS FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = ");
    s.text(entry.recordId).append(" AND MONEY_ID = ").text(entry.moneyId);
    QSqlQuery q = m_db.exec(s);
    if (!q.next())
        return Outcome::warning(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    if (q.value(0).toString() != unaudited)
        return auditedRefusal();
    return Outcome::warning(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
}
