/*
 * Builds the journal's column, print-field and sort lists in one pass: a fixed status column
 * first, then every field definition by ascending order value, then the category name and the six
 * audit stamps. The local add() appends each column to both columns and printFields, so those two
 * lists keep the same length and order. Nothing is read from a database.
 */
#include "money/journalcolumns.h"

#include <algorithm>

namespace {

constexpr int accountBookWidth = 21;
const QString sumFooter = QStringLiteral("@Sum");

// Only Integer and Float count as numbers ("N") and so receive a sum footer below; Date becomes
// "D", every other type text "C".
QString valueKindOf(const QString &fieldType)
{
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}

bool isAmount(const QString &field)
{
    return field == QLatin1String("MONEY_INTO_NUMBER") || field == QLatin1String("MONEY_OUT_NUMBER");
}

TFieldsData item(const QString &field, const QString &caption, int width, const QString &kind)
{
    TFieldsData d;
    d.FieldName = field;
    d.DisplayName = caption;
    d.DisplayWidth = width;
    d.ValueKind = kind;
    return d;
}

} // namespace

const QStringList &JournalColumns::alwaysShown()
{
    static const QStringList fields{QStringLiteral("MONEY_ID"),    QStringLiteral("MONEY_DATE"),
                                    QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                    QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                                    QStringLiteral("EDIT_NAME"),   QStringLiteral("EDIT_DATE")};
    return fields;
}

JournalColumns JournalColumns::build(const QList<MoneyFieldTable::Definition> &definitions, bool accountBookAmounts)
{
    JournalColumns out;
    auto add = [&out](const TFieldsData &d, const QString &printKind) {
        out.columns.append(d);
        out.printFields.append({d.FieldName, d.DisplayName, printKind});
    };

    // The status column always comes first, is required, carries the 合计 footer label, and lists
    // its two states in SecondName.
    TFieldsData status = item(QStringLiteral("STATUS"), QStringLiteral("状态"), 8, QStringLiteral("C"));
    status.Required = true;
    status.FindCode = QStringLiteral("B");
    status.SecondName = QStringLiteral("未审核;已审核");
    status.FooterKind = QStringLiteral("合计");
    add(status, QStringLiteral("D"));

    QList<MoneyFieldTable::Definition> rows = definitions;
    // stable_sort keeps definitions with equal order values in the order they were given.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.order < b.order; });
    for (const MoneyFieldTable::Definition &def : rows) {
        TFieldsData d = item(def.fieldName, def.displayName, def.displayWidth, valueKindOf(def.type));
        d.FindCode = def.findType;
        if (d.ValueKind == QLatin1String("N"))
            d.FooterKind = sumFooter;
        // MONEY_ID counts rows instead, overriding the sum footer it would get if its type were
        // numeric.
        if (def.fieldName == QLatin1String("MONEY_ID"))
            d.FooterKind = QStringLiteral("@Count");
        const bool accountBook = accountBookAmounts && isAmount(def.fieldName);
        if (accountBook) {
            d.DisplayWidth = accountBookWidth;
            out.accountBookColumns.append(def.fieldName);
        }
        add(d, QString());
        // Only definitions whose orderType is exactly "是" become sort choices, appended in the
        // sorted order, so captions and columns stay paired by index.
        if (def.orderType == QStringLiteral("是")) {
            out.sortCaptions.append(def.displayName);
            out.sortColumns.append(def.fieldName);
        }
        // The net column is inserted right after the expense column and takes its width, 21 in
        // ledger format; without a MONEY_OUT_NUMBER definition there is no net column at all.
        if (def.fieldName == QLatin1String("MONEY_OUT_NUMBER")) {
            TFieldsData net = item(out.netField(), QStringLiteral("资金余额"), d.DisplayWidth, QStringLiteral("N"));
            net.FooterKind = sumFooter;
            if (accountBook)
                out.accountBookColumns.append(net.FieldName);
            add(net, QStringLiteral("M"));
        }
    }

    add(item(QStringLiteral("MONEY_TYPE_NAME"), QStringLiteral("账款类别"), 0, QStringLiteral("C")),
        QStringLiteral("M"));
    const QList<std::pair<const char *, QString>> stamps{
        {"VERIFY_NAME", QStringLiteral("审核人员")}, {"VERIFY_DATE", QStringLiteral("审核日期")},
        {"CREATE_NAME", QStringLiteral("建档人员")}, {"CREATE_DATE", QStringLiteral("建档日期")},
        {"EDIT_NAME", QStringLiteral("修改人员")},   {"EDIT_DATE", QStringLiteral("修改日期")}};
    // The stamps come verify, create, edit; the kind follows the name, so the _DATE fields get "D"
    // and the name fields "C".
    for (const auto &[field, caption] : stamps) {
        const QString name = QString::fromLatin1(field);
        add(item(name, caption, 0, name.endsWith(QLatin1String("_DATE")) ? QStringLiteral("D") : QStringLiteral("C")),
            QStringLiteral("D"));
    }
    return out;
}
