#include "framework/query/keyconditions.h"

#include "framework/query/dataset.h"
#include "framework/query/fieldvalue.h"
#include "framework/text/decimaltext.h"
#include "schema/tables.h"

#include <QRegularExpression>

QStringList KeyConditions::columns(const QString &modifySql)
{
    QString text = modifySql.toUpper();
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const qsizetype where = text.indexOf(QLatin1String(" WHERE "));
    if (where < 0)
        return {};
    const QString rest = text.mid(where + 7);
    QStringList out;
    for (const QString &pair : rest.split(QRegularExpression(QStringLiteral(" (AND|OR) ")), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString column = pair.left(eq).trimmed();
        if (const qsizetype dot = column.lastIndexOf(QLatin1Char('.')); dot >= 0)
            column = column.mid(dot + 1);
        column.remove(QLatin1Char('('));
        if (!column.isEmpty())
            out.append(column);
    }
    return out;
}

QString KeyConditions::withTable(const QString &statement, const QString &table)
{
    const qsizetype lineEnd = statement.indexOf(QLatin1Char('\n'));
    QString first = lineEnd < 0 ? statement : statement.left(lineEnd);
    const QString rest = lineEnd < 0 ? QString() : statement.mid(lineEnd);
    static const QRegularExpression lastWord(QStringLiteral("\\S+\\s*$"));
    const QRegularExpressionMatch m = lastWord.match(first);
    if (!m.hasMatch())
        return statement;
    first = first.left(m.capturedStart()) + table;
    return first + rest;
}

std::optional<SqlStatement> KeyConditions::build(const QStringList &columns, const DataSet &set,
                                                 const RowValues &values)
{
    SqlStatement out;
    bool any = false;
    for (const QString &column : columns) {
        const int index = set.fieldIndex(column);
        // Without one of its key columns the conditions would name other records' rows too.
        if (index < 0)
            return std::nullopt;
        const DataField &field = set.field(index);
        const QVariant value = values.value(index);
        if (any)
            out << " AND ";
        out << field.name() << " = ";
        switch (field.kind()) {
        case FieldKind::Integer:
        case FieldKind::Float:
        case FieldKind::Boolean: {
            double number = 0;
            if (field.kind() == FieldKind::Boolean)
                number = value.toBool() ? 1 : 0;
            else if (!FieldValue::readNumber(DecimalText::valueText(value), &number))
                return std::nullopt;
            out.number(number);
            break;
        }
        case FieldKind::Date:
            if (!out.isoDate(value.toString()))
                return std::nullopt;
            break;
        default:
            out.text(DecimalText::valueText(value));
        }
        any = true;
    }
    if (!any)
        return std::nullopt;
    return out;
}

TZBUpdateSql KeyConditions::updateSql(const QString &table, const QStringList &keys)
{
    QStringList columns;
    for (const Schema::Column &column : Schema::table(table)->columns)
        columns.append(column.name);
    QStringList assignments;
    QStringList parameters;
    for (const QString &column : std::as_const(columns)) {
        assignments.append(QStringLiteral("  ") + column + QStringLiteral(" = :") + column);
        parameters.append(QStringLiteral(":") + column);
    }
    QStringList keyPairs;
    for (const QString &key : keys)
        keyPairs.append(QStringLiteral("  ") + key + QStringLiteral(" = :OLD_") + key);
    const QString where = QStringLiteral("WHERE\n") + keyPairs.join(QStringLiteral(" and\n"));
    return {QStringLiteral("update ") + table + QStringLiteral("\nset\n") + assignments.join(QStringLiteral(",\n")) +
                QStringLiteral("\n") + where,
            QStringLiteral("insert into ") + table + QStringLiteral("\n  (") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(")\nvalues\n  (") + parameters.join(QStringLiteral(", ")) + QStringLiteral(")"),
            QStringLiteral("delete from ") + table + QStringLiteral("\n") + where};
}
