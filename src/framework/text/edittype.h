#pragma once

// The kind of value an edit control takes: it chooses the control's character filter, its length
// limit and whether entering it switches an input method on. Only etInteger, etFloat and etDate
// change the behaviour; the others behave as text.
enum class TEditTypes { etString = 0, etInteger = 1, etFloat = 2, etDate = 3, etTime = 4, etPhone = 5 };

namespace EditType {

// Numbers and dates: filtered, and never an input method.
inline bool isNumeric(TEditTypes type)
{
    return type == TEditTypes::etInteger || type == TEditTypes::etFloat || type == TEditTypes::etDate;
}

} // namespace EditType
