#pragma once

#include "framework/messages/outcome.h"
#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// One relation of the find dialogs: its SQL operator and the text the relation list shows.
struct TFindConnectTypeName
{
    QString Operator; // "Like", "=", "<>", "<=", ">="
    QString Display;  // "相似", "等于", ...
};
using TFindConnectTypeNameArray = QList<TFindConnectTypeName>;

// The find dialogs' condition builder, without widgets: which fields are offered, what value area
// each find code shows, and how a field, a relation and the entered value become one condition
// piece (an SqlStatement, so that every value is quoted and the dialect spells what engines
// differ on) with the text the dialog's list shows for it.
//
// Values are never spliced in raw: typed and picked texts are quoted; a value compared with a
// number column is written as a number only when it reads as one (otherwise it is quoted, or,
// when typed, refused). Texts the calling window supplies as conditions (the templates of "BF",
// the conditions of "BS" and "LBS") are the program's own statement text and go in as they are.
class FindCondition
{
public:
    // The full dialog adds conditions to a list; the simple one builds one condition: its
    // relation operator has no trailing blank, its closers are ")" instead of ") ", it never wraps
    // numbers in ISNULL( and it offers only the codes it can build.
    enum class Variant { Full, Simple };

    enum class Area { Text, Pick, YearMonth, Choice };
    enum class Picker { None, Date, Window };
    enum class TextColour { Normal, Blue, Red };
    enum class RelationMode {
        Free,       // the relation list as it is
        FixedEqual, // set to "等于" and disabled
        SetEqual    // set to "等于", still changeable
    };
    enum class Focus { Field, Relation, Value, Year, Month, Join };

    // The value area a field's find code asks for.
    struct Input
    {
        Area area = Area::Text;
        Picker picker = Picker::None;
        bool numbersOnly = false; // the text edit takes numbers only
        bool likeOffered = true;  // "相似" stays in the relation list
        bool readOnly = false;    // the pick edit takes no typing
        TextColour colour = TextColour::Normal;
        RelationMode relation = RelationMode::Free;
    };

    // A field the dialog offers: its position in the field list given and the text shown.
    struct Offered
    {
        int index = -1;
        QString caption;
    };

    // What the user entered in the value area.
    struct Value
    {
        QString text; // the text edit, the chosen item of the choice list or the pick edit
        QString year; // "Y": the year and month edits
        QString month;
        // What the pick window returned for the pick edit: the text it showed there and the value
        // (a code, a condition or a condition template); nothing when the user typed.
        std::optional<QString> pickedDisplay;
        std::optional<QString> pickedValue;
    };

    // A built condition and the pieces of its line in the list.
    struct Built
    {
        SqlStatement condition;
        QString field;    // the field's caption
        QString relation; // the relation's display text
        QString value;    // the value as shown
        bool relationDisabled = false;
    };

    struct Refusal
    {
        Outcome outcome = Outcome::done();
        Focus focus = Focus::Value;
    };

    // What a pick window the calling window supplies ("PopupWindow") returns: the text the pick
    // edit shows and the value the search uses (a code, a condition or a condition template).
    struct Picked
    {
        QString display;
        QString value;
    };
    // PopupWindow: called with the pick edit's text and the field name; nothing when the user
    // chose nothing.
    using PopupWindowEvent = std::function<std::optional<Picked>(const QString &display, const QString &fieldName)>;
    // SelectSQL: the items of the choice list of a field with code "S", given its field name.
    using SelectSqlEvent = std::function<QStringList(const QString &fieldName)>;

    static QString caption(const QString &prefix) { return prefix + QStringLiteral("查找窗口"); }
    // The five relations in the order the relation list shows them.
    static TFindConnectTypeNameArray defaultRelations();
    static bool isLike(const TFindConnectTypeName &relation);

    // The fields offered in the field list: those with a find code and a display name (a "Y" field
    // shown under its second name when it has one); the simple dialog only those it can build.
    static QList<Offered> offeredFields(const TFieldsDataArray &fields, Variant variant);
    static Input inputFor(const TFieldsData &field);
    // The items of a "B" or "BLS" choice list: the second name split at ";".
    static QStringList choices(const TFieldsData &field);
    // The relation list for a field: the relations given, without "相似" where the code does not
    // offer it.
    static TFindConnectTypeNameArray relationsFor(const TFieldsData &field, const TFindConnectTypeNameArray &relations);

    // A typed value as the text edit keeps it: trimmed; everything up to a "；" removed (twice at
    // most), everything from a "?" on removed (the simple dialog: also from a "？" on), everything
    // up to a ";" removed (three times at most).
    static QString cleanTyped(const QString &text, Variant variant);

    // A "BF" template's relation: one holding "@" fixes it at "等于".
    static bool templateFixesEqual(const QString &value) { return value.contains(QLatin1Char('@')); }

    // The condition for field (shown as caption) compared by relation with value, or the warning
    // that refuses it and the input that gets the focus.
    static std::variant<Built, Refusal> build(const TFieldsData &field, const QString &caption,
                                              const TFindConnectTypeName *relation, const Value &value, Variant variant,
                                              TSqlType sqlType = TSqlType::urStandard);
};
