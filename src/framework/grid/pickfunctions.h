#pragma once

#include "framework/grid/selectiondialogs.h"

#include <QString>
#include <QStringList>

class Database;
class MessageSink;

// The shared pickers that open the small selection dialogs.

// The value column of a lookup value table (ZB_MONEY_TEXT_FIELD1_TABLE ... ZB_MONEY_TEXT_FIELD7_TABLE,
// ZB_EMPLOYEE_TEXT_FIELD1_TABLE ... ZB_EMPLOYEE_TEXT_FIELD12_TABLE); empty for any other table.
QString LookupValueColumn(const QString &table);

// Offers the values of a lookup value table that contain text in the selection window, titled
// caption. On OK the chosen value replaces text and true is returned. When no value contains the
// text the warning "不能找到符合查找条件的" + caption is shown and text stays. The text is quoted;
// % and _ in it stay wildcards. A table that is no lookup value table is a fault of the caller
// (std::invalid_argument). Database failures pass on as DatabaseError.
bool PickLookupValue(Database &db, SelectionDialogs &dialogs, MessageSink &sink, const QString &table, QString &text,
                     const QString &caption);

// The date window opened on the date in text (a time part cut off: the text up to two characters
// before its first ":", trimmed) or, when the text is empty or no date, on defaultDate. OK gives
// the date as "YYYY/MM/DD", cancel an empty text.
QString PickDate(SelectionDialogs &dialogs, const QString &text, QDate defaultDate);

// The sort dialog over the first twelve captions ("按" + caption + "排序"): " ORDER BY " + alias +
// "." + the chosen column (just the column without an alias), or empty when cancelled.
QString ChooseSortOrder(SelectionDialogs &dialogs, const QStringList &captions, const QStringList &columns,
                        const QString &alias, const QString &caption);
