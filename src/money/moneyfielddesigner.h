#pragma once

#include "money/moneyfieldtable.h"

#include <QString>

#include <array>

class MessageSink;

// The state of the field designer (TSetIntoOutMoneyFieldForm) without its widgets: the caption and
// preview of each of the 21 slots, the slot dialogs it opens, and whether the journal must be
// rebuilt when it closes.
class MoneyFieldDesigner
{
public:
    struct Slot
    {
        QString caption = undefinedCaption(); // the row's display name, or "未定义"
        bool defined = false;
        MoneyFieldChoices::Preview preview = MoneyFieldChoices::Preview::Plain;
    };

    // The window that shows the designer modally (TSetIntoOutMoneyFieldForm in production; a
    // script in tests). It returns once the designer is closed.
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual void showDesigner(MoneyFieldDesigner &designer) = 0;
    };

    static QString caption() { return QStringLiteral("单位收支字段设置窗口"); }
    static QString undefinedCaption() { return QStringLiteral("未定义"); }
    static QString hint();
    // Slots 1 to 20 stand in five rows of four, slot 21 across the full width below them.
    static int rowOf(int slot) { return (slot - 1) / 4; }
    static int columnOf(int slot) { return slot == MoneyFieldChoices::lastSlot ? 0 : (slot - 1) % 4; }

    // Reads every row of the table; throws DatabaseError when it cannot.
    explicit MoneyFieldDesigner(Database &db);

    const Slot &slot(int number) const { return m_slots.at(number - 1); }

    // Opens a slot's dialog: its starting values. From now on the journal is rebuilt on closing.
    MoneyFieldTable::SlotForm openSlot(int number);
    // Confirms a slot's dialog and shows the result in the slot.
    MoneyFieldTable::SlotResult confirmSlot(const MoneyFieldTable::SlotEntry &entry);

    bool slotOpened() const { return m_slotOpened; }
    // Once the designer has closed: when a slot dialog was opened, confirmed or not, every user's
    // stored journal and statistics layouts are dropped and true tells the journal to rebuild;
    // otherwise nothing changes.
    bool finish();

    // The journal's "设 置" command: only a system administrator may open the designer (anybody
    // else gets "只有系统管理员才能设置"); true when the journal must rebuild once it has closed.
    static bool run(Database &db, bool isSystemUser, MessageSink &sink, Window &window);

private:
    MoneyFieldTable m_table;
    bool m_hadRows = false;
    bool m_slotOpened = false;
    std::array<Slot, MoneyFieldChoices::lastSlot> m_slots;
};
