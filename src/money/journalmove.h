#pragma once

#include "framework/messages/outcome.h"

#include <QString>

class Database;

// Moving a journal entry to another category ("移动"). The entry is found by the key the journal
// saves by; only its category changes: its record number, amounts and stamps stay as they are.
class JournalMove
{
public:
    // The entry as the journal read it.
    struct Entry
    {
        QString recordId; // MONEY_RECORD_ID
        QString moneyId;  // MONEY_ID
        QString typeId;   // MONEY_TYPE_ID
        QString status;   // STATUS
    };

    explicit JournalMove(Database &db)
        : m_db(db)
    {}

    // Refuses an audited entry ("状态是"已审核"的记录不能移动") before the category picker opens.
    static Outcome checkEntry(const Entry &entry);

    // Moves the entry to the category target. Refused: the root or no category
    // ("必须选择账款类别": an entry there shows under no category and cannot be audited), an
    // audited entry, a
    // category that no longer exists ("错误的账款类别"), and an entry that another user audited,
    // moved, changed or deleted since it was read (the statement requires the key as read and the
    // status "未审核", and exactly one row). Moving to the entry's own category changes nothing.
    // Check and change are one transaction. Throws DatabaseError when a statement fails.
    Outcome move(const Entry &entry, const QString &target);

private:
    Outcome whyNotMoved(const Entry &entry);

    Database &m_db;
};
