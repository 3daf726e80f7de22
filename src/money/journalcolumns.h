#pragma once

#include "framework/query/queryconfig.h"
#include "money/moneyfieldtable.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the journal shows, built from the field definitions in one walk: the column list that the
// data set, the grid and the find dialog share, the printable-field list that printing and the
// entry editor read, and the sort choices. Pure: it reads nothing and shows nothing.
class JournalColumns
{
public:
    struct PrintField
    {
        QString name;
        QString caption;
        QString kind; // "D" status and stamps, "M" the net and the category name, empty otherwise
    };

    static QString netField() { return QStringLiteral("MONEY_SUM_NUMBER"); }

    // accountBookAmounts: the amount display setting asks for the ledger-style amount format
    // ("非财务格式" is not "是"); the amount columns and the net are then 21 characters wide and
    // listed in accountBookColumns.
    static JournalColumns build(const QList<MoneyFieldTable::Definition> &definitions, bool accountBookAmounts);

    // The columns shown whether the user hid them or not.
    static const QStringList &alwaysShown();

    TFieldsDataArray columns;
    QList<PrintField> printFields;
    QStringList sortCaptions; // FIELD_DISPLAY_NAME of every sortable definition, in slot order
    QStringList sortColumns;  // their columns
    QStringList accountBookColumns;
};
