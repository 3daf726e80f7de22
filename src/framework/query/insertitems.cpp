#include "framework/query/insertitems.h"

#include "framework/messages/messagesink.h"
#include "framework/query/autonumber.h"
#include "framework/query/dataset.h"
#include "framework/sql/database.h"

#include <QSqlQuery>

InsertItems::InsertItems(DataSet &set)
    : m_set(set)
    , m_clock([] { return QDateTime::currentDateTime(); })
{}

bool InsertItems::apply(const TInsertData &item, bool regenerating, const Context &context)
{
    const QChar kind = item.Kind.isEmpty() ? QChar() : item.Kind.at(0).toUpper();
    const bool hasField = m_set.findField(item.FieldName) != nullptr;
    switch (kind.toLatin1()) {
    case 'A':
        if (regenerating)
            return true;
        if (item.Value.isEmpty()) {
            m_set.messages().warning(item.DisplayName + QStringLiteral("字段需插入的值是空的"));
            return false;
        }
        if (hasField)
            m_set.setValue(item.FieldName, item.Value);
        return true;
    case 'T':
        if (hasField) {
            m_set.setValue(item.FieldName, item.Prefix + nextStamp());
            drawn(item.FieldName);
        }
        return true;
    case 'L':
        if (!regenerating && hasField)
            m_set.setValue(item.FieldName, item.Value == QStringLiteral("是"));
        return true;
    case 'B':
        if (!regenerating && hasField)
            m_set.setValue(item.FieldName, item.Source ? item.Source->text(item.Value) : QString());
        return true;
    case 'C':
    case 'Y':
    case 'M':
    case 'D':
        return !hasField || applyNumber(item, context);
    default:
        return true;
    }
}

bool InsertItems::applyNumber(const TInsertData &item, const Context &context)
{
    if (context.tableName.trimmed().isEmpty()) {
        m_set.messages().warning(context.componentName + QStringLiteral("必须有一个表名"));
        return false;
    }
    AutoNumber::Request request;
    request.kind = item.Kind.at(0).toUpper();
    request.field = item.FieldName;
    request.table = context.tableName;
    request.prefix = item.Prefix;
    request.width = item.Width;
    request.monthValue = context.monthValue;
    request.dayValue = context.dayValue;
    request.extraCondition = item.ExtraCondition;
    request.sqlType = context.sqlType;
    if (request.kind == QLatin1Char('D') && context.dayValue.isEmpty()) {
        m_set.messages().warning(QStringLiteral("没有Day值"));
        return false;
    }
    QSqlQuery query = m_set.database().exec(AutoNumber::statement(request));
    const QString max = query.next() ? query.value(0).toString() : QString();
    const std::optional<QString> value = AutoNumber::nextValue(request, max);
    if (!value)
        return false;
    if (value->isEmpty()) {
        m_set.messages().warning(item.DisplayName + QStringLiteral("字段需插入的值是空的"));
        return false;
    }
    m_set.setValue(item.FieldName, *value);
    drawn(item.FieldName);
    return true;
}

void InsertItems::drawn(const QString &fieldName)
{
    // As the field holds it (cut to its width).
    m_drawn.insert(fieldName.toUpper(), m_set.text(fieldName));
}

bool InsertItems::isDrawn(const QString &fieldName, const QString &value) const
{
    const auto it = m_drawn.constFind(fieldName.toUpper());
    return it != m_drawn.constEnd() && *it == value;
}

// Stamps to the second; a second stamp within the same second steps on to the next second, so
// that two records added at once do not collide on a unique check.
QString InsertItems::nextStamp()
{
    QDateTime now = m_clock();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (m_lastStamp.isValid() && now <= m_lastStamp)
        now = m_lastStamp.addSecs(1);
    m_lastStamp = now;
    return now.toString(QStringLiteral("yyMMddhhmmss"));
}
