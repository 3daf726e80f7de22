/*
 * Holds the field designer's state across one session. The constructor reads the existing
 * definitions into 21 slot captions. openSlot and confirmSlot pass through to MoneyFieldTable and
 * mirror its results into the slots. After the window closes, finish wipes the stored journal
 * layouts if any slot was opened. run checks the administrator flag first.
 */
#include "money/moneyfielddesigner.h"

#include "framework/messages/messagesink.h"

QString MoneyFieldDesigner::hint()
{
    return QStringLiteral("备注字段、字符字段6 和字符字段7 可以输入160英文字符,其他字符字段可以输入50个英文字符");
}

MoneyFieldDesigner::MoneyFieldDesigner(Database &db)
    : m_table(db)
{
    const QList<MoneyFieldTable::Definition> rows = m_table.definitions();
    m_hadRows = !rows.isEmpty();
    for (const MoneyFieldTable::Definition &row : rows) {
        // Rows whose order lies outside 1..21 are skipped, so at() cannot throw.
        if (row.order < MoneyFieldChoices::firstSlot || row.order > MoneyFieldChoices::lastSlot)
            continue;
        m_slots.at(row.order - 1) = {row.displayName, true, MoneyFieldChoices::previewOf(row.findType)};
    }
}

MoneyFieldTable::SlotForm MoneyFieldDesigner::openSlot(int number)
{
    // Set before the table is read, so even a cancelled dialog makes finish() wipe the layouts.
    m_slotOpened = true;
    return m_table.slotForm(number, m_hadRows);
}

MoneyFieldTable::SlotResult MoneyFieldDesigner::confirmSlot(const MoneyFieldTable::SlotEntry &entry)
{
    MoneyFieldTable::SlotResult result = m_table.confirm(entry);
    Slot &s = m_slots.at(entry.slot - 1);
    // A refused result leaves the slot as it was.
    if (result.kind == MoneyFieldTable::SlotResult::Kind::Cleared)
        s = Slot{};
    else if (result.kind == MoneyFieldTable::SlotResult::Kind::Saved)
        s = {result.row.displayName, true, MoneyFieldChoices::previewOf(result.row.findType)};
    return result;
}

bool MoneyFieldDesigner::finish()
{
    if (!m_slotOpened)
        return false;
    m_table.wipeJournalLayouts();
    return true;
}

bool MoneyFieldDesigner::run(Database &db, bool isSystemUser, MessageSink &sink, Window &window)
{
    if (!isSystemUser) {
        sink.warning(QStringLiteral("只有系统管理员才能设置"));
        return false;
    }
    MoneyFieldDesigner designer(db);
    window.showDesigner(designer);
    return designer.finish();
}
