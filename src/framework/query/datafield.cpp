#include "framework/query/datafield.h"

#include "framework/text/decimaltext.h"
#include "framework/text/gbtext.h"

DataField::DataField(QString name, FieldKind kind, int width, FieldRole role)
    : m_name(std::move(name))
    , m_kind(kind)
    , m_width(width)
    , m_role(role)
    , m_label(m_name)
{}

bool DataField::isNumeric() const
{
    return m_kind == FieldKind::Integer || m_kind == FieldKind::Float || m_kind == FieldKind::Boolean;
}

void DataField::setLookup(const QString &keyField, const QString &statement)
{
    m_lookupKey = keyField;
    m_lookupStatement = statement;
}

QVariant DataField::fitted(const QVariant &value) const
{
    if (m_kind != FieldKind::Text || m_width <= 0 || value.isNull())
        return value;
    const QString text = DecimalText::valueText(value);
    return GbText::byteLength(text) > m_width ? QVariant(GbText::truncated(text, m_width)) : QVariant(text);
}

QVariant DataField::fromDatabase(const QVariant &value) const
{
    if (value.isNull())
        return m_kind == FieldKind::Text ? QVariant(QString()) : QVariant();
    switch (m_kind) {
    case FieldKind::Text:
    case FieldKind::Date:
        return value.toString();
    case FieldKind::Integer:
        return value.toLongLong();
    case FieldKind::Float:
        return value.toDouble();
    case FieldKind::Boolean:
        return value.toBool();
    case FieldKind::Blob:
        return value.toByteArray();
    }
    return value;
}
