#include "framework/ui/windowselectiondialogs.h"

#include "framework/query/tzbquery.h"
#include "framework/text/gbtext.h"
#include "framework/ui/tdateform.h"
#include "framework/ui/tselecteditform.h"
#include "framework/ui/tselectform.h"
#include "framework/ui/tselectitemform.h"

namespace {

constexpr int widestColumn = 60;

} // namespace

WindowSelectionDialogs::WindowSelectionDialogs(const FormContext &context, QWidget *owner)
    : m_context(context)
    , m_owner(owner)
{}

int WindowSelectionDialogs::exec(QDialog &dialog)
{
    if (BeforeShow)
        BeforeShow(&dialog);
    return dialog.exec();
}

std::optional<QString> WindowSelectionDialogs::selectValue(const QString &statement, const QString &caption)
{
    TSelectForm form(m_owner);
    form.Query->setDatabase(&m_context.db);
    form.Query->setMessageSink(&m_context.messages);
    form.Query->setSql(statement);
    form.Query->open();
    if (form.Query->fieldCount() > 0) {
        // The first column carries the caption; every column is as wide as its widest value.
        form.Query->field(0).setDisplayLabel(caption);
        for (int f = 0; f < form.Query->fieldCount(); ++f) {
            int width = GbText::byteLength(form.Query->field(f).displayLabel());
            for (int row = 0; row < form.Query->recordCount() && width < widestColumn; ++row)
                width = qMax(width, GbText::byteLength(form.Query->valueAt(row, f).toString()));
            form.Query->field(f).setDisplayWidth(qMin(width, widestColumn));
        }
        form.Query->notifyFieldsChanged();
    }
    if (exec(form) != QDialog::Accepted || form.Query->isEmpty())
        return std::nullopt;
    return form.Query->value(0).toString();
}

std::optional<QDate> WindowSelectionDialogs::pickDate(QDate start)
{
    TDateForm form(m_owner);
    form.setDate(start);
    if (exec(form) != QDialog::Accepted)
        return std::nullopt;
    return form.date();
}

int WindowSelectionDialogs::chooseItem(const QString &caption, const QStringList &items, int selected)
{
    TSelectItemForm form(m_context.messages, m_owner);
    form.setItems(caption, items, selected);
    if (exec(form) != QDialog::Accepted)
        return 0;
    return form.ItemIndex();
}

std::optional<QString> WindowSelectionDialogs::editLookupValues(const QString &column, const QString &displayName,
                                                                const QString &table)
{
    TSelectEditForm form(m_context, m_owner);
    form.OpenOn(column, displayName, table);
    if (exec(form) != QDialog::Accepted)
        return std::nullopt;
    return form.ChosenValue();
}
