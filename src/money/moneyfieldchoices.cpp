/*
 * Builds, on first use, the fixed list of journal columns the field designer offers, and answers
 * lookups and input-mode rules over that list. makeChoices fills the list in designer order, and
 * all() keeps it in a function-local static. Because of that, the pointers byName and byField
 * return stay valid for the rest of the program. findTypeFor, modeOf, modeRule and previewOf
 * translate between a choice, the find type stored in a definition row, and the slot dialog's
 * input mode.
 */
#include "money/moneyfieldchoices.h"

namespace {

using Choice = MoneyFieldChoices::Choice;

QList<Choice> makeChoices()
{
    QList<Choice> list;
    const auto add = [&list](const QString &name, const QString &field, const char *type, int width, int displayWidth,
                             const char *findType) {
        list.append({name, field, QString::fromLatin1(type), width, displayWidth, QString::fromLatin1(findType)});
    };
    // Seven text fields. The first five get width 50 and display width 20; the sixth and seventh
    // get 160 and 80, e.g. i = 6 gives MONEY_TEXT_FIELD6, 160, 80.
    for (int i = 1; i <= 7; ++i)
        add(QStringLiteral("%1字符字段").arg(i), QStringLiteral("MONEY_TEXT_FIELD%1").arg(i), "String",
            i <= 5 ? 50 : 160, i <= 5 ? 20 : 80, "T");
    for (int i = 1; i <= 2; ++i)
        add(QStringLiteral("%1日期字段").arg(i), QStringLiteral("MONEY_DATE_FIELD%1").arg(i), "Date", 0, 10, "D");
    for (int i = 1; i <= 3; ++i)
        add(QStringLiteral("%1数据字段").arg(i), QStringLiteral("MONEY_NUMBER_FIELD%1").arg(i), "Float", 0, 10, "T");
    // The record-number and note entries use the shared accessors, so their names and columns
    // match the ones MoneyFieldTable checks for the first and last slots.
    add(MoneyFieldChoices::recordNumberChoice(), MoneyFieldChoices::recordNumberField(), "String", 20, 16, "T");
    add(QStringLiteral("账款日期字段"), QStringLiteral("MONEY_DATE"), "Date", 0, 10, "D");
    add(QStringLiteral("收入字段"), QStringLiteral("MONEY_INTO_NUMBER"), "Float", 0, 10, "T");
    add(QStringLiteral("支出字段"), QStringLiteral("MONEY_OUT_NUMBER"), "Float", 0, 10, "T");
    add(QStringLiteral("部门字段"), QStringLiteral("MONEY_DEPT_NAME"), "String", 20, 20, "DT");
    add(QStringLiteral("人员字段"), QStringLiteral("MONEY_EMPLOYEE_NAME"), "String", 20, 20, "DT");
    add(MoneyFieldChoices::noteChoice(), MoneyFieldChoices::noteField(), "String", 160, 80, "T");
    return list;
}

} // namespace

const QList<Choice> &MoneyFieldChoices::all()
{
    static const QList<Choice> choices = makeChoices();
    return choices;
}

const Choice *MoneyFieldChoices::byName(const QString &name)
{
    // Linear search in list order; the first match wins.
    for (const Choice &c : all())
        if (c.name == name)
            return &c;
    return nullptr;
}

const Choice *MoneyFieldChoices::byField(const QString &fieldName)
{
    for (const Choice &c : all())
        if (c.fieldName == fieldName)
            return &c;
    return nullptr;
}

QString MoneyFieldChoices::findTypeFor(const Choice &choice, InputMode mode)
{
    // Only String columns become "DT" when picked. Date and Float choices keep their listed find
    // type whatever the mode.
    if (choice.type == QLatin1String("String") && mode == InputMode::Picked)
        return QStringLiteral("DT");
    return choice.findType;
}

MoneyFieldChoices::InputMode MoneyFieldChoices::modeOf(const QString &findType)
{
    return findType == QLatin1String("D") || findType == QLatin1String("DT") ? InputMode::Picked : InputMode::Direct;
}

MoneyFieldChoices::ModeRule MoneyFieldChoices::modeRule(const QString &name)
{
    // Checked first. For example, "1日期字段" and "账款日期字段" both contain this text, so both get Picked
    // and locked.
    if (name.contains(QStringLiteral("日期字段")))
        return {InputMode::Picked, true};
    for (const char *direct : {"数据字段", "编号字段", "备注字段"})
        if (name.contains(QString::fromUtf8(direct)))
            return {InputMode::Direct, true};
    // Exact matches, unlike the contains() tests above.
    if (name == QStringLiteral("人员字段") || name == QStringLiteral("部门字段"))
        return {InputMode::Picked, true};
    // Any other name, e.g. "1字符字段", unlocks the mode and leaves its value unchanged; an empty name
    // lands here too.
    return {InputMode::None, false};
}

MoneyFieldChoices::Preview MoneyFieldChoices::previewOf(const QString &findType)
{
    if (findType == QLatin1String("D"))
        return Preview::Date;
    if (findType == QLatin1String("DT"))
        return Preview::DropDown;
    return Preview::Plain;
}
