#include "framework/query/savechecks.h"

#include "framework/messages/messagesink.h"
#include "framework/query/dataset.h"
#include "framework/query/fieldvalue.h"
#include "framework/query/queryhooks.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace {

bool fitsIntegerColumn(const QString &text)
{
    double number = 0;
    return FieldValue::readNumber(text, &number) && std::round(number) >= std::numeric_limits<qint32>::min() &&
           std::round(number) <= std::numeric_limits<qint32>::max();
}

} // namespace

SaveChecks::SaveChecks(DataSet &set, Database &database, TZBQueryWindow *window)
    : m_set(set)
    , m_db(database)
    , m_window(window)
{}

void SaveChecks::focusRefused(const TFieldsData &item)
{
    if (!m_window)
        return;
    if (!item.Control.isEmpty())
        m_window->focusControl(item.Control);
    else
        m_window->focusFieldEditor(item.FieldName);
}

bool SaveChecks::checkFields(const TFieldsDataArray &fields)
{
    for (const TFieldsData &item : fields) {
        const DataField *field = m_set.findField(item.FieldName);
        if (!field)
            continue;
        const QString value = m_set.text(item.FieldName);
        const bool blank = value.trimmed().isEmpty();
        QString refusal;
        if (item.Required && value.isEmpty() &&
            (item.Control.isEmpty() || !m_window || m_window->controlText(item.Control).isEmpty())) {
            refusal = item.DisplayName + QStringLiteral("必须有一个值");
        } else if (item.ValueKind == QLatin1String("N") &&
                   !FieldValue::storable(FieldKind::Float, m_set.value(item.FieldName))) {
            refusal = item.DisplayName + QStringLiteral("是错误的数据");
        } else if (field->kind() == FieldKind::Integer && !blank && !fitsIntegerColumn(value)) {
            // The column holds 32 bits; a longer number would be stored as another one.
            refusal = item.DisplayName + QStringLiteral("是错误的数据");
        } else if (field->kind() == FieldKind::Integer && !blank) {
            // The column keeps the whole number; the uniqueness checks must see that one, not
            // "1.5" beside a sibling's 2.
            double number = 0;
            FieldValue::readNumber(value, &number);
            const QString whole = QString::number(static_cast<qint64>(std::round(number)));
            if (whole != value)
                m_set.setValue(field->name(), whole);
        } else if (item.ValueKind == QLatin1String("D") && !blank) {
            const QDate date = FieldValue::readDate(value);
            if (date.isValid())
                m_set.setValue(field->name(), date.toString(QStringLiteral("yyyy-MM-dd")));
            else
                refusal = item.DisplayName + QStringLiteral("是错误的数据");
        }
        if (!refusal.isEmpty()) {
            m_set.messages().warning(refusal);
            focusRefused(item);
            return false;
        }
    }
    return checkOtherColumns(fields);
}

// A date or number column stores only a date or a number, whether or not the field list names
// it; the values it is given in this edit are checked (what another user stored is not).
bool SaveChecks::checkOtherColumns(const TFieldsDataArray &fields)
{
    const bool isNew = m_set.state() == DataSet::State::Insert;
    const RowValues current = m_set.currentValues();
    const RowValues &original = m_set.originalValues();
    for (int i = 0; i < m_set.fieldCount(); ++i) {
        const DataField &field = m_set.field(i);
        const bool checked =
            field.kind() == FieldKind::Date || field.kind() == FieldKind::Float || field.kind() == FieldKind::Integer;
        if (!field.isData() || !checked ||
            (!isNew && FieldValue::same(field.kind(), current.value(i), original.value(i))) ||
            FieldValue::storable(field.kind(), current.value(i)))
            continue;
        const auto item = std::find_if(fields.cbegin(), fields.cend(), [&](const TFieldsData &d) {
            return d.FieldName.compare(field.name(), Qt::CaseInsensitive) == 0;
        });
        m_set.messages().warning((item != fields.cend() ? item->DisplayName : field.displayLabel()) +
                                 QStringLiteral("是错误的数据"));
        if (item != fields.cend())
            focusRefused(*item);
        else if (m_window)
            m_window->focusFieldEditor(field.name());
        return false;
    }
    return true;
}

void SaveChecks::remember(TCheckDataArray &checks, const DataSet &set)
{
    for (TCheckData &check : checks) {
        if (!set.findField(check.KeyField) || check.BaseSql.trimmed().isEmpty())
            continue;
        for (TCheckFieldsData &slot : check.Fields) {
            if (!slot.FieldName.isEmpty() && !slot.ColumnName.isEmpty())
                slot.Remembered = set.text(slot.FieldName);
        }
    }
}

void SaveChecks::forget(TCheckDataArray &checks)
{
    for (TCheckData &check : checks) {
        for (TCheckFieldsData &slot : check.Fields)
            slot.Remembered.clear();
    }
}

SaveChecks::Composed SaveChecks::compose(const TCheckData &check, bool isNew) const
{
    Composed out;
    out.statement.append(check.BaseSql);
    out.changed = isNew;
    bool first = true;
    for (const TCheckFieldsData &slot : check.Fields) {
        if (slot.FieldName.isEmpty() || slot.ColumnName.isEmpty())
            continue;
        const QString fieldValue = m_set.text(slot.FieldName);
        const QString value = slot.Constant.isEmpty() ? fieldValue : slot.Constant;
        if (check.SkipWhenEmpty && value.isEmpty()) {
            out.skipped = true;
            return out;
        }
        if (slot.Constant.isEmpty() && fieldValue != slot.Remembered)
            out.changed = true;
        if (!first)
            out.statement << " and ";
        first = false;
        out.statement << slot.ColumnName << "=";
        if (slot.ValueKind == QLatin1String("N")) {
            double number = 0;
            if (FieldValue::readNumber(value, &number))
                out.statement.number(number);
            else
                out.invalid = true;
        } else if (slot.ValueKind == QLatin1String("D")) {
            const QDate date = FieldValue::readDate(value);
            if (date.isValid())
                out.statement.date(date);
            else
                out.invalid = true;
        } else {
            out.statement.text(value);
        }
    }
    out.statement << check.ExtraCondition;
    return out;
}

bool SaveChecks::checkLookups(const TCheckDataArray &checks, bool isNew, const Regenerate &regenerate,
                              QString &confirmed)
{
    for (const TCheckData &check : checks) {
        if (!m_set.findField(check.KeyField) || check.BaseSql.trimmed().isEmpty())
            continue;
        if (!checkOne(check, isNew, regenerate, confirmed))
            return false;
    }
    return true;
}

bool SaveChecks::checkOne(const TCheckData &check, bool isNew, const Regenerate &regenerate, QString &confirmed)
{
    bool regenerated = false;
    for (;;) {
        const Composed composed = compose(check, isNew);
        if (composed.skipped || (!composed.changed && check.Unique))
            return true;
        const QString text = m_db.render(composed.statement);
        // A value that cannot be what its slot needs can neither be unique nor exist.
        if (composed.invalid)
            return refuse(check, text, confirmed);
        QSqlRecord row;
        bool found = false;
        try {
            QSqlQuery query = m_db.exec(composed.statement);
            found = query.next();
            if (found)
                row = query.record();
        } catch (const DatabaseError &) {
            m_set.messages().warning(QStringLiteral("数据库操作过程发生错误"));
            return false;
        }
        if (check.Unique) {
            if (!found)
                return true;
            if (!regenerated && !check.NoRegenerate && regenerate && regenerate(check)) {
                regenerated = true;
                continue;
            }
            return refuse(check, text, confirmed);
        }
        if (!found)
            return refuse(check, text, confirmed);
        copyBack(check, row);
        return true;
    }
}

bool SaveChecks::refuse(const TCheckData &check, const QString &statement, QString &confirmed)
{
    if (!check.Ask) {
        m_set.messages().warning(check.Message);
        return false;
    }
    if (!confirmed.isEmpty() && confirmed == statement)
        return true;
    if (m_deferQuestions)
        throw Question{check.Message, statement};
    if (m_set.messages().confirm(check.Message)) {
        confirmed = statement;
        return true;
    }
    confirmed.clear();
    return false;
}

void SaveChecks::copyBack(const TCheckData &check, const QSqlRecord &row)
{
    const QStringList names = check.CopyBack.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size() && i < row.count(); ++i) {
        const QString name = names.at(i).trimmed();
        if (m_set.findField(name))
            m_set.setValue(name, row.value(i));
    }
}
