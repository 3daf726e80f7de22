/*
 * Chooses each journal column's control by its name and find type, then lays the defined slots out
 * on a grid of four per row, with the note below it.
 */
#include "money/entrylayout.h"

#include <array>

namespace EntryLayout {

namespace {

bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

Control controlFor(const QString &fieldName, const QString &findType)
{
    // Both inputs are compared upper-cased and the find type is trimmed, so "dt " counts as "DT".
    const QString name = fieldName.toUpper();
    const QString kind = findType.trimmed().toUpper();
    if (isOneOf(name, {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER"}))
        return Control::Amount;
    if (isOneOf(name, {"MONEY_NUMBER_FIELD1", "MONEY_NUMBER_FIELD2", "MONEY_NUMBER_FIELD3"}))
        return Control::Number;
    if (isOneOf(name, {"MONEY_DATE", "MONEY_DATE_FIELD1", "MONEY_DATE_FIELD2"}))
        return Control::Date;
    if (name == QLatin1String("MONEY_DEPT_NAME"))
        return Control::Department;
    if (name == QLatin1String("MONEY_EMPLOYEE_NAME"))
        return Control::Employee;
    if (name.startsWith(QLatin1String("MONEY_TEXT_FIELD")) && kind == QLatin1String("DT"))
        return Control::PickList;
    return Control::Plain;
}

QList<Placement> layout(const QList<MoneyFieldTable::Definition> &definitions)
{
    // Index 0 stays empty; the first definition claiming a slot keeps it.
    std::array<const MoneyFieldTable::Definition *, noteSlot + 1> bySlot{};
    for (const MoneyFieldTable::Definition &definition : definitions) {
        if (definition.order >= 1 && definition.order <= noteSlot && !bySlot[definition.order])
            bySlot[definition.order] = &definition;
    }
    QList<Placement> placements;
    for (int slot = 1; slot <= noteSlot; ++slot) {
        const MoneyFieldTable::Definition *definition = bySlot[slot];
        if (!definition)
            continue;
        Placement placement;
        placement.slot = slot;
        placement.fieldName = definition->fieldName;
        placement.caption = definition->displayName;
        placement.control = controlFor(definition->fieldName, definition->findType);
        if (placement.control == Control::Amount || placement.control == Control::Number)
            placement.maxLength = numberLength;
        if (slot == noteSlot) {
            placement.row = gridSlots / slotsPerRow;
            // The note sits on row 20 / 4 = 5 at column 0 and spans all four columns: 135 + 3 ×
            // 201 = 738 pixels.
            placement.width = controlWidth + (slotsPerRow - 1) * columnPitch;
        } else {
            placement.row = (slot - 1) / slotsPerRow;
            placement.column = (slot - 1) % slotsPerRow;
            int spanned = 0;
            // Counts the empty slots that follow in the same row: with slot 2 defined and slots 3
            // and 4 empty, the width is 135 + 2 × 201 = 537. For slot 20 the row test fails at
            // slot 21 before bySlot is read.
            for (int next = slot + 1; (next - 1) / slotsPerRow == placement.row && !bySlot[next]; ++next)
                ++spanned;
            placement.width = controlWidth + spanned * columnPitch;
        }
        // x is the column times the pitch; the note keeps column 0 and so gets x 0.
        placement.x = placement.column * columnPitch;
        placements.append(placement);
    }
    return placements;
}

} // namespace EntryLayout
