#pragma once

#include "framework/text/edittype.h"

#include <QChar>
#include <QString>

// The character filter and length rules of the system's edit controls, without the controls:
// what becomes of one typed character, given the edit's type, its text and its selection. It
// applies to typed characters only; text that a program or a paste puts into the control is not
// filtered.
namespace EditFilter {

enum class Verdict {
    Accept,            // the character is inserted as typed
    Refuse,            // nothing is inserted
    InsertDecimalPoint // "." is inserted in its place
};

// What becomes of typed in an edit of that type holding text, with selectionLength characters
// selected from selectionStart. In an etInteger or etFloat edit a selection that starts at the
// first character is replaced by the typed character unexamined (a comma still goes into an
// etFloat edit as the point); etDate examines every character. Backspace ('\b') and Enter ('\r')
// pass every filter. The decimal separator is always ".", whatever the locale: a "," would read as
// a thousands separator later and turn 3,5 into 35.
Verdict check(TEditTypes type, const QString &text, int selectionStart, int selectionLength, QChar typed);

// The maximum length an edit takes on entry, given the one it has (0: none): etFloat 16 when it
// has none, etDate always 10, etInteger 11 when it has none and text holds a minus sign.
int maxLengthOnEntry(TEditTypes type, int maxLength, const QString &text);
// The maximum length after typed was accepted: an etInteger edit without one takes 11 with its
// first minus sign.
int maxLengthOnKey(TEditTypes type, int maxLength, QChar typed);

} // namespace EditFilter
