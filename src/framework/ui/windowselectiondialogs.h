#pragma once

#include "framework/forms/formcontext.h"
#include "framework/grid/selectiondialogs.h"

#include <QPointer>
#include <QWidget>

// The selection dialogs as the program shows them: each call opens its window modally over the
// owner and returns what the user chose.
class WindowSelectionDialogs : public SelectionDialogs
{
public:
    WindowSelectionDialogs(const FormContext &context, QWidget *owner);

    std::optional<QString> selectValue(const QString &statement, const QString &caption) override;
    std::optional<QDate> pickDate(QDate start) override;
    int chooseItem(const QString &caption, const QStringList &items, int selected = 0) override;
    std::optional<QString> editLookupValues(const QString &column, const QString &displayName,
                                            const QString &table) override;

    // Called with each window just before it runs modally; tests answer it from here.
    std::function<void(QDialog *)> BeforeShow;

private:
    int exec(QDialog &dialog);

    FormContext m_context;
    QPointer<QWidget> m_owner;
};
