#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class DataSet;

// What a field holds. Dates travel as text "YYYY-MM-DD"; amounts as doubles.
enum class FieldKind { Text, Integer, Float, Date, Boolean, Blob };

// Where a field's value comes from: a column of the result, a calculation over the other fields
// of the row, or a look-up of another table by one of the row's fields.
enum class FieldRole { Data, Calculated, Lookup };

using RowValues = QVector<QVariant>;

// One field of a data set: its name, kind and width (text: GB2312 bytes, 0 = unlimited) and how
// it is shown (label, width in characters, visibility, tag). Calculated and looked-up fields are
// declared by the window before opening and survive closing and reopening.
class DataField
{
public:
    // Computes a calculated field from the row (fields addressed through DataSet::valueIn).
    using Calculator = std::function<QVariant(const DataSet &set, const RowValues &row)>;

    DataField(QString name, FieldKind kind, int width = 0, FieldRole role = FieldRole::Data);

    const QString &name() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    int width() const { return m_width; }
    FieldRole role() const { return m_role; }
    bool isData() const { return m_role == FieldRole::Data; }
    bool isNumeric() const;

    const QString &displayLabel() const { return m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    // Width in characters; 0 = the view's default.
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Calculated fields.
    const Calculator &calculator() const { return m_calculator; }
    void setCalculator(Calculator calculator) { m_calculator = std::move(calculator); }
    // SQL expression over the result's columns that gives the same value, so that sums over the
    // whole data set can come from the database; empty when there is none.
    const QString &sumExpression() const { return m_sumExpression; }
    void setSumExpression(const QString &expression) { m_sumExpression = expression; }

    // Looked-up fields: the row's field holding the key, and a statement whose rows give key
    // (first column) and value (second column).
    const QString &lookupKeyField() const { return m_lookupKey; }
    const QString &lookupStatement() const { return m_lookupStatement; }
    void setLookup(const QString &keyField, const QString &statement);

    // The value as this field's kind holds it: text cut to the width at a whole character,
    // numbers and dates as given (checked when saving), null stays null.
    QVariant fitted(const QVariant &value) const;
    // A value read from the database, in this field's in-memory form.
    QVariant fromDatabase(const QVariant &value) const;

private:
    QString m_name;
    FieldKind m_kind;
    int m_width;
    FieldRole m_role;
    QString m_label;
    int m_displayWidth = 0;
    bool m_visible = true;
    int m_tag = 0;
    Calculator m_calculator;
    QString m_sumExpression;
    QString m_lookupKey;
    QString m_lookupStatement;
};
