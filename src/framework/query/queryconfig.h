#pragma once

#include <QList>
#include <QString>

#include <array>

class DataSet;

// The four configuration lists a window gives its TZBQuery. Each is replaced as a whole.

// One displayed field: shared by the data set, the grid and the find dialog.
struct TFieldsData
{
    QString FieldName;
    QString DisplayName;  // column title; subject of the checks' messages
    int DisplayWidth = 0; // characters; 0 keeps the default; -1 shows the field with width 0
    QString FooterField;  // the field a "@Sum" footer sums, when not this one
    QString FooterKind;   // "@Sum", "@Count", a fixed text such as "合计", or empty
    QString FooterFormat; // display format of a "@Count" footer
    QString ValueKind;    // "C" text, "N" number, "D" date
    QString SecondName;   // find dialog: second name, ";"-separated choices or second column
    QString TableAlias;   // prefix of the column in find conditions
    QString FindCode;     // how the find dialog searches the field; empty: not searchable
    QString SubTable;     // sub-select of find code "DS": table,
    QString SubColumn;    //   column
    QString SubWhere;     //   and where-prefix
    bool Required = false;
    QString Control; // name of the field's edit control in the window, focused on refusal
    bool Visible = true;
};
using TFieldsDataArray = QList<TFieldsData>;

// One condition of a check: the data set's field compared with a column of the looked-up table.
struct TCheckFieldsData
{
    QString FieldName;  // field of the data set
    QString ColumnName; // column of the table
    QString Remembered; // the field's value when editing began (filled by the component)
    QString Constant;   // used instead of the field's value when not empty
    QString ValueKind;  // "N", "C" or "D"
};

// A look-up run before saving: a uniqueness check (finding a row is an error) or an existence
// check (not finding one is an error, and the row found fills the copy-back fields).
struct TCheckData
{
    std::array<TCheckFieldsData, 11> Fields;
    QString Message;        // shown when the check fails
    QString CopyBack;       // comma-separated fields filled from the result's columns, in order
    QString KeyField;       // the check runs only when this field exists; regenerated on a duplicate
    QString ExtraCondition; // appended to the composed conditions
    QString BaseSql;        // the SELECT up to and including its WHERE
    bool Unique = false;
    bool SkipWhenEmpty = false; // do not run the check when a condition field is empty
    bool Ask = false;           // ask (yes continues) instead of refusing
    bool NoRegenerate = false;  // do not regenerate the key field on a duplicate
};
using TCheckDataArray = QList<TCheckData>;

// How a field of a new record is filled. Kinds: A constant, T date and time stamp, L yes/no,
// B copied from another data set, C running number, Y/M/D number counted per year, month, day.
struct TInsertData
{
    QString FieldName;
    QString DisplayName;       // subject of the message when the value cannot be made
    QString ExtraCondition;    // appended to the numbering statement
    int Width = 0;             // total width of the period and number part
    QString Value;             // the constant (A, L) or the source field (B)
    DataSet *Source = nullptr; // kind B: the data set the value is copied from (not owned)
    QString Kind;
    QString Prefix; // put in front of generated numbers
};
using TInsertDataArray = QList<TInsertData>;

// A value assigned whenever editing begins (the editor stamps).
struct TEditData
{
    QString FieldName;
    QString Value;
};
using TEditDataArray = QList<TEditData>;

// The update statements a window attaches: modify, insert, delete. The component reads the key
// conditions of the modify statement.
struct TZBUpdateSql
{
    QString ModifySQL;
    QString InsertSQL;
    QString DeleteSQL;
};
