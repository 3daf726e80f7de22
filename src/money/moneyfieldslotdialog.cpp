/*
 * Keeps one slot dialog's edits in a SlotEntry seeded from the designer's openSlot. It applies the
 * lock rules to each change and hands the entry to the designer when confirmed.
 */
#include "money/moneyfieldslotdialog.h"

#include "framework/text/gbtext.h"

QStringList MoneyFieldSlotDialog::choiceNames()
{
    QStringList names;
    for (const MoneyFieldChoices::Choice &c : MoneyFieldChoices::all())
        names << c.name;
    return names;
}

MoneyFieldSlotDialog::MoneyFieldSlotDialog(MoneyFieldDesigner &designer, int slot)
    : m_designer(designer)
    , m_slot(slot)
{
    const MoneyFieldTable::SlotForm form = m_designer.openSlot(slot);
    m_entry = {slot, form.displayName, form.choice, form.mode, form.sortable};
    m_choiceLocked = form.choiceLocked;
    m_modeLocked = form.modeLocked;
}

void MoneyFieldSlotDialog::setDisplayName(const QString &name)
{
    // Cut as typed so the field stays within maxNameBytes; confirming trims and cuts it again.
    m_entry.displayName = GbText::truncated(name, MoneyFieldTable::maxNameBytes);
}

void MoneyFieldSlotDialog::setChoice(const QString &name)
{
    if (m_choiceLocked)
        return;
    m_entry.choice = name;
    const MoneyFieldChoices::ModeRule rule = MoneyFieldChoices::modeRule(name);
    // The lock follows each new choice. Picking a free choice after a locked one unlocks the mode
    // but keeps its value.
    m_modeLocked = rule.locked;
    if (rule.mode != InputMode::None)
        m_entry.mode = rule.mode;
}

void MoneyFieldSlotDialog::setMode(InputMode mode)
{
    if (!m_modeLocked)
        m_entry.mode = mode;
}

MoneyFieldTable::SlotResult MoneyFieldSlotDialog::confirm()
{
    return m_designer.confirmSlot(m_entry);
}
