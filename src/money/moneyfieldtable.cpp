/*
 * Reads and writes SYS_MONEY_FIELD_TABLE, whose rows define journal columns keyed by FIELD_NAME
 * and placed in designer slots by FIELD_ORDER. slotForm gives a slot dialog its starting values,
 * taken from the slot's row or, for slots 1, 21 and 2, from presets. confirm checks a SlotEntry
 * against the table inside one TransactionScope and then updates, replaces, deletes or refuses the
 * row. Inside confirm, database errors become warning refusals. Elsewhere, as in definitions,
 * writeDefaultsIfEmpty and wipeJournalLayouts, they are not caught. writeDefaultsIfEmpty seeds an
 * empty table with one of two default sets.
 */
#include "money/moneyfieldtable.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/text/gbtext.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

using Definition = MoneyFieldTable::Definition;
using Choices = MoneyFieldChoices;

const QString saveError = QStringLiteral("设置保存错误");
const QString openError = QStringLiteral("数据库打开错误");

SqlStatement selectAll()
{
    // Ends with WHERE, so each caller appends exactly one condition.
    return SqlStatement(QStringLiteral("SELECT * FROM SYS_MONEY_FIELD_TABLE WHERE "));
}

SqlStatement byField(const QString &fieldName)
{
    SqlStatement s = selectAll();
    s.append("FIELD_NAME = ").text(fieldName);
    return s;
}

SqlStatement deleteField(const QString &fieldName)
{
    SqlStatement s(QStringLiteral("DELETE FROM SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME = "));
    s.text(fieldName);
    return s;
}

// Columns are read by name, so the table's column order does not matter.
Definition fromQuery(const QSqlQuery &q)
{
    Definition d;
    d.fieldName = q.value(QStringLiteral("FIELD_NAME")).toString();
    d.displayName = q.value(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
    d.type = q.value(QStringLiteral("FIELD_TYPE")).toString();
    d.width = q.value(QStringLiteral("FIELD_WIDTH")).toInt();
    d.displayWidth = q.value(QStringLiteral("FIELD_DISPLAY_WIDTH")).toInt();
    d.findType = q.value(QStringLiteral("FIELD_FIND_TYPE")).toString();
    d.orderType = q.value(QStringLiteral("FIELD_ORDER_TYPE")).toString();
    d.order = q.value(QStringLiteral("FIELD_ORDER")).toInt();
    return d;
}

Definition row(int order, const char *field, const QString &name, const char *type, const char *findType, int width,
               int displayWidth)
{
    return {QString::fromLatin1(field),
            name,
            QString::fromLatin1(type),
            width,
            displayWidth,
            QString::fromLatin1(findType),
            QString(),
            order};
}

// Every refusal carries a warning outcome. focusName is set for the name-related refusals: the
// duplicate name, and an empty name in a fixed slot.
MoneyFieldTable::SlotResult refused(const QString &message, bool focusName = false)
{
    MoneyFieldTable::SlotResult r;
    r.refusal = Outcome::warning(message);
    r.focusName = focusName;
    return r;
}

} // namespace

std::optional<Definition> MoneyFieldTable::rowOf(const SqlStatement &statement) const
{
    QSqlQuery q = m_db.exec(statement);
    // Only the first matching row is used; no row gives nullopt.
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

QList<Definition> MoneyFieldTable::definitions() const
{
    QSqlQuery q = m_db.exec(SqlStatement(QStringLiteral("SELECT * FROM SYS_MONEY_FIELD_TABLE ORDER BY FIELD_ORDER")));
    QList<Definition> rows;
    while (q.next())
        rows.append(fromQuery(q));
    return rows;
}

bool MoneyFieldTable::isEmpty() const
{
    QSqlQuery q = m_db.exec(SqlStatement(QStringLiteral("SELECT COUNT(FIELD_NAME) FROM SYS_MONEY_FIELD_TABLE")));
    // Both a missing result row and a zero count count as empty.
    return !q.next() || q.value(0).toLongLong() == 0;
}

std::optional<Definition> MoneyFieldTable::slotRow(int slot) const
{
    // Slots 1 and 21 are looked up by their column, not by FIELD_ORDER, so the record-number and
    // note rows belong to them whatever order value they hold.
    if (slot == Choices::firstSlot)
        return rowOf(byField(Choices::recordNumberField()));
    if (slot == Choices::lastSlot)
        return rowOf(byField(Choices::noteField()));
    SqlStatement s = selectAll();
    s.append("FIELD_ORDER = ").integer(slot);
    return rowOf(s);
}

// Both sets share the record number at 1, the date at 2 and the note at 21. The Journal set leaves
// order 4 empty, while the other set fills 3 to 5 with the amounts and the employee.
QList<Definition> MoneyFieldTable::defaults(DefaultSet set)
{
    const QString employee = QStringLiteral("经办人员");
    QList<Definition> rows{row(1, "MONEY_ID", QStringLiteral("记录编号"), "String", "T", 20, 13),
                           row(2, "MONEY_DATE", QStringLiteral("账款日期"), "Date", "D", 17, 17)};
    if (set == DefaultSet::Journal) {
        rows << row(3, "MONEY_TEXT_FIELD1", QStringLiteral("摘要"), "String", "DT", 50, 30)
             << row(5, "MONEY_INTO_NUMBER", QStringLiteral("资金收入"), "Float", "T", 0, 10)
             << row(6, "MONEY_OUT_NUMBER", QStringLiteral("资金支出"), "Float", "T", 0, 10)
             << row(7, "MONEY_EMPLOYEE_NAME", employee, "String", "DT", 20, 20);
    } else {
        rows << row(3, "MONEY_INTO_NUMBER", QStringLiteral("收入金额"), "Float", "T", 0, 10)
             << row(4, "MONEY_OUT_NUMBER", QStringLiteral("支出金额"), "Float", "T", 0, 10)
             << row(5, "MONEY_EMPLOYEE_NAME", employee, "String", "DT", 20, 20);
    }
    rows << row(21, "MONEY_TEXT_NOTE", QStringLiteral("备注"), "String", "T", 160, 80);
    return rows;
}

void MoneyFieldTable::insert(const Definition &d)
{
    SqlStatement s(
        QStringLiteral("INSERT INTO SYS_MONEY_FIELD_TABLE(FIELD_NAME,FIELD_DISPLAY_NAME,FIELD_TYPE,"
                       "FIELD_WIDTH,FIELD_DISPLAY_WIDTH,FIELD_FIND_TYPE,FIELD_ORDER_TYPE,FIELD_ORDER) VALUES("));
    s.text(d.fieldName).append(",").text(d.displayName).append(",").text(d.type).append(",");
    s.integer(d.width).append(",").integer(d.displayWidth).append(",").text(d.findType).append(",");
    s.text(d.orderType).append(",").integer(d.order).append(")");
    m_db.exec(s);
}

void MoneyFieldTable::update(const Definition &d)
{
    SqlStatement s(QStringLiteral("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_DISPLAY_NAME = "));
    s.text(d.displayName).append(",FIELD_TYPE = ").text(d.type).append(",FIELD_WIDTH = ").integer(d.width);
    s.append(",FIELD_DISPLAY_WIDTH = ").integer(d.displayWidth).append(",FIELD_FIND_TYPE = ").text(d.findType);
    s.append(",FIELD_ORDER_TYPE = ").text(d.orderType).append(",FIELD_ORDER = ").integer(d.order);
    s.append(" WHERE FIELD_NAME = ").text(d.fieldName);
    m_db.exec(s);
}

bool MoneyFieldTable::writeDefaultsIfEmpty(DefaultSet set)
{
    // The emptiness check and the inserts run under one scope. When rows already exist, it returns
    // false before commit() and writes nothing.
    TransactionScope scope(m_db);
    if (!isEmpty())
        return false;
    for (const Definition &d : defaults(set))
        insert(d);
    scope.commit();
    return true;
}

bool MoneyFieldTable::choiceFixed(int slot, const QString &heldField) const
{
    // A slot's choice is fixed when it is the first or last slot, or when it currently holds the
    // record-number or note column.
    return slot == Choices::firstSlot || slot == Choices::lastSlot || heldField == Choices::recordNumberField() ||
           heldField == Choices::noteField();
}

MoneyFieldTable::SlotForm MoneyFieldTable::slotForm(int slot, bool tableHadRows) const
{
    SlotForm form;
    // A held row wins over every preset. Its choice is empty when its column is not among the
    // choices; modeRule then gives None and leaves the mode unlocked.
    if (const std::optional<Definition> held = slotRow(slot)) {
        form.heldField = held->fieldName;
        form.displayName = held->displayName;
        const Choices::Choice *choice = Choices::byField(held->fieldName);
        form.choice = choice ? choice->name : QString();
        form.mode = Choices::modeOf(held->findType);
        form.sortable = held->orderType == QStringLiteral("是");
    } else if (slot == Choices::firstSlot) {
        form.displayName = QStringLiteral("记录编号");
        form.choice = Choices::recordNumberChoice();
    } else if (slot == Choices::lastSlot) {
        form.displayName = QStringLiteral("备注");
        form.choice = Choices::noteChoice();
    } else if (slot == 2 && tableHadRows) {
        form.displayName = QStringLiteral("帐款日期");
        form.choice = QStringLiteral("账款日期字段");
    }
    form.choiceLocked = choiceFixed(slot, form.heldField);
    // The rule overrides the mode read from the row. For example, a row holding a Date column has
    // find type "D", and its name "1日期字段" makes the mode Picked and locked.
    const Choices::ModeRule rule = Choices::modeRule(form.choice);
    form.modeLocked = rule.locked;
    if (rule.mode != InputMode::None)
        form.mode = rule.mode;
    return form;
}

MoneyFieldTable::SlotResult MoneyFieldTable::clearSlot(const SlotEntry &entry, const std::optional<Definition> &held)
{
    // An empty name clears a slot, but a fixed slot must keep its row, so the refusal puts focus
    // back on the name.
    if (choiceFixed(entry.slot, held ? held->fieldName : QString()))
        return refused(QStringLiteral("该字段是关键字段,必须输入字段名称"), true);
    // With no held row, the slot is reported Cleared without any write.
    if (held) {
        try {
            m_db.exec(deleteField(held->fieldName));
        } catch (const DatabaseError &) {
            return refused(saveError);
        }
    }
    SlotResult r;
    r.kind = SlotResult::Kind::Cleared;
    return r;
}

MoneyFieldTable::SlotResult MoneyFieldTable::confirm(const SlotEntry &entry)
{
    // The checks and the write are one transaction, so that no other workstation can place the
    // column or take the name between them.
    try {
        TransactionScope scope(m_db);
        SlotResult result = checkAndWrite(entry);
        // Cleared and Saved results are committed; a refusal leaves commit() uncalled.
        if (result.kind != SlotResult::Kind::Refused)
            scope.commit();
        return result;
    } catch (const DatabaseError &) {
        return refused(saveError);
    }
}

MoneyFieldTable::SlotResult MoneyFieldTable::checkAndWrite(const SlotEntry &entry)
{
    std::optional<Definition> held;
    try {
        held = slotRow(entry.slot);
    } catch (const DatabaseError &) {
        return refused(openError);
    }
    // The name is compared and stored trimmed and cut to maxNameBytes, e.g. "  备注  " becomes "备注".
    // A name that is empty after this clears the slot instead of saving.
    const QString name = GbText::truncated(entry.displayName.trimmed(), maxNameBytes);
    if (name.isEmpty())
        return clearSlot(entry, held);
    if (entry.choice.isEmpty())
        return refused(QStringLiteral("必须选择一个字段"));
    if (entry.mode == InputMode::None)
        return refused(QStringLiteral("必须选择输入方式"));
    // The checks run in this order, so an empty choice is reported before a wrongly placed
    // record-number or note choice.
    if (entry.choice == Choices::recordNumberChoice() && entry.slot != Choices::firstSlot)
        return refused(QStringLiteral("第一个字段才能是\"编号字段\""));
    if (entry.choice == Choices::noteChoice() && entry.slot != Choices::lastSlot)
        return refused(QStringLiteral("最后一个字段才能是\"备注字段\""));
    const Choices::Choice *choice = Choices::byName(entry.choice);
    const QString column = choice ? choice->fieldName : QString();
    const QString heldField = held ? held->fieldName : QString();
    std::optional<Definition> columnRow;
    try {
        // The name is compared as it will be stored, and neither the slot's own row nor the
        // chosen column's row counts: a slot may keep its name while it changes its column.
        SqlStatement count(
            QStringLiteral("SELECT Count(FIELD_NAME) FROM SYS_MONEY_FIELD_TABLE WHERE FIELD_DISPLAY_NAME = "));
        // For example, slot 3 holds MONEY_TEXT_FIELD1 named "摘要", and the entry keeps "摘要" but
        // chooses MONEY_TEXT_FIELD2. The slot's own row is excluded through heldField, so the name
        // is not a duplicate. When nothing is held, heldField is empty.
        count.text(name).append(" AND FIELD_NAME <> ").text(column).append(" AND FIELD_NAME <> ").text(heldField);
        QSqlQuery q = m_db.exec(count);
        if (q.next() && q.value(0).toLongLong() > 0)
            return refused(QStringLiteral("字段名称重复"), true);
        // The chosen column's current row, in whatever slot it sits.
        columnRow = rowOf(byField(column));
    } catch (const DatabaseError &) {
        return refused(openError);
    }
    // Slots 1 and 21 take only their own column, whatever the caller passes.
    const bool fixedSlot = entry.slot == Choices::firstSlot || entry.slot == Choices::lastSlot;
    const QString fixedColumn = entry.slot == Choices::firstSlot ? Choices::recordNumberField() : Choices::noteField();
    // An unknown choice name reaches this point with an empty column, after the duplicate check
    // has already run.
    if (!choice || (fixedSlot && column != fixedColumn))
        return refused(QStringLiteral("字段类别错误"));
    // A column already placed in another slot is refused with that slot's display name. When it is
    // the slot's own held column, the write becomes an update.
    if (columnRow && columnRow->fieldName != heldField)
        return refused(QStringLiteral("该字段已被定义为：") + columnRow->displayName + QLatin1Char('\n') +
                       QStringLiteral("不能重复定义"));
    SlotEntry trimmed = entry;
    trimmed.displayName = name;
    return write(trimmed, *choice, held);
}

MoneyFieldTable::SlotResult MoneyFieldTable::write(const SlotEntry &entry, const MoneyFieldChoices::Choice &choice,
                                                   const std::optional<Definition> &held)
{
    SlotResult r;
    // The widths and type come from the choice, not the entry. The find type depends on the mode,
    // FIELD_ORDER_TYPE is 是 or 否 from sortable, and FIELD_ORDER is the slot number.
    r.row = {choice.fieldName,
             entry.displayName,
             choice.type,
             choice.width,
             choice.displayWidth,
             Choices::findTypeFor(choice, entry.mode),
             entry.sortable ? QStringLiteral("是") : QStringLiteral("否"),
             entry.slot};
    try {
        TransactionScope scope(m_db);
        // Keeping the same column updates the row in place. A different column deletes the old row
        // before inserting, so the slot never holds two rows. Commit is reached only after both
        // statements succeed.
        if (held && held->fieldName == r.row.fieldName) {
            update(r.row);
        } else {
            if (held)
                m_db.exec(deleteField(held->fieldName));
            insert(r.row);
        }
        scope.commit();
    } catch (const DatabaseError &) {
        return refused(saveError);
    }
    r.kind = SlotResult::Kind::Saved;
    return r;
}

void MoneyFieldTable::wipeJournalLayouts()
{
    TransactionScope scope(m_db);
    // Empties both layout tables completely, so every user's stored journal and statistics layouts
    // are dropped.
    m_db.exec(SqlStatement(QStringLiteral("DELETE FROM SYS_MONEY_INTO_OUT_TABLE")));
    m_db.exec(SqlStatement(QStringLiteral("DELETE FROM SYS_MONEY_INTO_OUT_QUERY_TABLE")));
    scope.commit();
}
