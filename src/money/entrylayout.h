#pragma once

#include "money/moneyfieldtable.h"

#include <QList>
#include <QString>

// Where the entry editor puts the input control of each defined journal column: slots 1 to 20 in
// five rows of four, slot 21 (the note) across the full width below them. Each slot has its
// caption on the left and its control on the right; a control is widened over the undefined
// slots that follow it in its row. The list is in slot order, which is the tab order.
namespace EntryLayout {

// The control a column gets, by the column and its FIELD_FIND_TYPE.
enum class Control {
    Plain,      // a plain edit
    Amount,     // income or expense: a plain edit of at most 12 characters, two decimals at most
    Number,     // the other number columns: a plain edit of at most 12 characters
    PickList,   // text with a pick list of remembered values
    Department, // the department picker
    Employee,   // the employee picker
    Date        // the date picker
};

struct Placement
{
    int slot = 0;
    QString fieldName;
    QString caption;
    Control control = Control::Plain;
    int row = 0;       // 0 to 4, and 5 for the note
    int column = 0;    // 0 to 3
    int x = 0;         // left edge of the caption, in pixels from the panel's left
    int width = 0;     // of the control, in pixels
    int maxLength = 0; // characters; 0: the column's own width limits it
};

inline constexpr int columnPitch = 201;
inline constexpr int controlWidth = 135;
inline constexpr int slotsPerRow = 4;
inline constexpr int gridSlots = 20;
inline constexpr int noteSlot = 21;
inline constexpr int numberLength = 12;

Control controlFor(const QString &fieldName, const QString &findType);
// The placements of the defined slots; definitions outside slots 1 to 21 are left out, and of
// two rows claiming one slot the first is kept.
QList<Placement> layout(const QList<MoneyFieldTable::Definition> &definitions);

} // namespace EntryLayout
