#pragma once

#include "money/moneyfielddesigner.h"

#include <QStringList>

// The slot dialog TSelectIntoMoneyFieldForm ("字段选择窗口") without its widgets: the values it
// shows for one slot, what changing them does, and its confirmation. Created for one click on a
// slot button; opening it counts as opening a slot dialog for the designer.
class MoneyFieldSlotDialog
{
public:
    using InputMode = MoneyFieldChoices::InputMode;

    static QString caption() { return QStringLiteral("字段选择窗口"); }
    // The "字段选择" list, in the designer's order.
    static QStringList choiceNames();

    MoneyFieldSlotDialog(MoneyFieldDesigner &designer, int slot);

    int slot() const { return m_slot; }
    const QString &displayName() const { return m_entry.displayName; }
    // The name as typed, cut to its first 12 GB2312 bytes.
    void setDisplayName(const QString &name);
    const QString &choice() const { return m_entry.choice; }
    bool choiceLocked() const { return m_choiceLocked; }
    // Ignored while the choice is locked. Sets and locks the input mode as the choice asks, or
    // unlocks it and keeps the mode chosen so far.
    void setChoice(const QString &name);
    InputMode mode() const { return m_entry.mode; }
    bool modeLocked() const { return m_modeLocked; }
    // Ignored while the mode is locked.
    void setMode(InputMode mode);
    bool sortable() const { return m_entry.sortable; }
    void setSortable(bool sortable) { m_entry.sortable = sortable; }

    // "确定": the designer's rules; the dialog closes unless the result is a refusal.
    MoneyFieldTable::SlotResult confirm();

private:
    MoneyFieldDesigner &m_designer;
    int m_slot;
    MoneyFieldTable::SlotEntry m_entry;
    bool m_choiceLocked = false;
    bool m_modeLocked = false;
};
