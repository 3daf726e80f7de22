#pragma once

#include <QList>
#include <QString>

// The 19 journal columns an administrator can place in the slots of the journal's field
// designer, each with the values its definition row receives, and the input-mode rules of the
// slot dialog. Nothing here touches the database.
class MoneyFieldChoices
{
public:
    // How a column's value is entered: typed directly ("直接输入") or picked ("选择输入").
    enum class InputMode { None, Direct, Picked };
    // The input control a slot's find type gives in the entry form (and the designer's preview).
    enum class Preview { Plain, DropDown, Date };

    struct Choice
    {
        QString name;      // the designer's list entry, "1字符字段" ...
        QString fieldName; // the journal column
        QString type;      // "String", "Date" or "Float"
        int width = 0;
        int displayWidth = 0;
        QString findType; // "T", "D" or "DT" as the table gives it
    };

    // The input mode a choice sets, and whether it is then fixed.
    struct ModeRule
    {
        InputMode mode = InputMode::None; // None: the mode is left as it was
        bool locked = false;
    };

    static constexpr int firstSlot = 1;
    static constexpr int lastSlot = 21;
    static QString recordNumberChoice() { return QStringLiteral("编号字段"); }
    static QString noteChoice() { return QStringLiteral("备注字段"); }
    static QString recordNumberField() { return QStringLiteral("MONEY_ID"); }
    static QString noteField() { return QStringLiteral("MONEY_TEXT_NOTE"); }

    // The 19 choices in the designer's order.
    static const QList<Choice> &all();
    // The choice of that list name, or of that column; nullptr when there is none.
    static const Choice *byName(const QString &name);
    static const Choice *byField(const QString &fieldName);

    // The find type a row receives: "DT" for a text column saved with 选择输入, otherwise the
    // table's value (so 选择输入 changes nothing for dates and amounts).
    static QString findTypeFor(const Choice &choice, InputMode mode);
    // The input mode a row's find type shows when its slot dialog opens.
    static InputMode modeOf(const QString &findType);
    // What choosing name does to the input mode.
    static ModeRule modeRule(const QString &name);
    // The input control for a find type: "D" a date edit, "DT" an edit with a drop-down button,
    // anything else a plain edit.
    static Preview previewOf(const QString &findType);
};
