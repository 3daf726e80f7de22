#pragma once

#include "framework/messages/outcome.h"
#include "money/moneyfieldchoices.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The journal's field definitions, SYS_MONEY_FIELD_TABLE: one row per journal column in use,
// placed in one of 21 slots (FIELD_ORDER). The entry editor, the journal, the ledger and the
// statistics read the definitions through this class; the field designer changes them through
// confirm(). Statements that fail pass on as DatabaseError unless said otherwise.
class MoneyFieldTable
{
public:
    using InputMode = MoneyFieldChoices::InputMode;

    struct Definition
    {
        QString fieldName;
        QString displayName;
        QString type;
        int width = 0;
        int displayWidth = 0;
        QString findType;
        QString orderType; // "是" when the journal may be sorted by the column
        int order = 0;     // the slot
    };

    // The starting rows of an empty table: the journal's seven (also the statistics window's)
    // or the monthly ledger's six.
    enum class DefaultSet { Journal, Ledger };

    // What the slot dialog shows when it opens on a slot.
    struct SlotForm
    {
        QString heldField; // the column the slot holds; empty when undefined
        QString displayName;
        QString choice; // empty: no field chosen
        InputMode mode = InputMode::None;
        bool sortable = false;
        bool choiceLocked = false; // slots of 编号字段 and 备注字段
        bool modeLocked = false;
    };

    // What the user confirms in the slot dialog.
    struct SlotEntry
    {
        int slot = 0;
        QString displayName;
        QString choice;
        InputMode mode = InputMode::None;
        bool sortable = false;
    };

    struct SlotResult
    {
        enum class Kind { Refused, Cleared, Saved };
        Kind kind = Kind::Refused;
        Outcome refusal = Outcome::done(); // the message of a refusal
        bool focusName = false;            // a refusal about the display name
        Definition row;                    // the row written (Saved)
    };

    static QString table() { return QStringLiteral("SYS_MONEY_FIELD_TABLE"); }
    static constexpr int maxNameBytes = 12;

    explicit MoneyFieldTable(Database &db)
        : m_db(db)
    {}

    // Every row, by slot.
    QList<Definition> definitions() const;
    bool isEmpty() const;
    // The row standing in a slot: slots 1 and 21 by their fixed column, the others by FIELD_ORDER.
    std::optional<Definition> slotRow(int slot) const;

    static QList<Definition> defaults(DefaultSet set);
    // Writes the default set when the table is empty, in one transaction that also holds the
    // check, so the first window to open decides; true when it wrote.
    bool writeDefaultsIfEmpty(DefaultSet set);

    // The slot dialog's starting values. tableHadRows: whether the table held rows when the
    // designer opened (slot 2 then proposes the entry date).
    SlotForm slotForm(int slot, bool tableHadRows) const;

    // Confirms the slot dialog by the ten ordered rules: clears the slot on an empty name, refuses
    // with the first rule's message, or writes the slot's row. The checks, the delete of the slot's
    // old row and the write of the new one are one transaction: a refusal changes no row, and a
    // failed write keeps the old definition ("设置保存错误"). Never raises a database error.
    SlotResult confirm(const SlotEntry &entry);

    // Drops every user's stored column layout of the journal and statistics windows (both
    // tables in one transaction); the journal does it when it rebuilds after the designer.
    void wipeJournalLayouts();

private:
    std::optional<Definition> rowOf(const class SqlStatement &statement) const;
    SlotResult checkAndWrite(const SlotEntry &entry);
    bool choiceFixed(int slot, const QString &heldField) const;
    SlotResult clearSlot(const SlotEntry &entry, const std::optional<Definition> &held);
    SlotResult write(const SlotEntry &entry, const MoneyFieldChoices::Choice &choice,
                     const std::optional<Definition> &held);
    void insert(const Definition &row);
    void update(const Definition &row);

    Database &m_db;
};
