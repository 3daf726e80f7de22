#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The seam through which logic opens the framework's small modal dialogs. Production opens the
// windows (TSelectForm, TDateForm, TSelectMonthForm, TSelectItemForm, TSelectEditForm); tests
// answer from a script. Each returns nothing (0 for a choice) when the user closes the dialog
// without a result.
class SelectionDialogs
{
public:
    virtual ~SelectionDialogs() = default;

    // TSelectForm ("数据选择窗口") on the rows of statement, its one column titled caption: the
    // first column of the chosen row.
    virtual std::optional<QString> selectValue(const QString &statement, const QString &caption) = 0;
    // TDateForm ("日期选择窗口") opened on start.
    virtual std::optional<QDate> pickDate(QDate start) = 0;
    // TSelectItemForm captioned caption over items: the chosen position from 1, or 0.
    virtual int chooseItem(const QString &caption, const QStringList &items, int selected = 0) = 0;
    // TSelectEditForm on a lookup value table: the value chosen.
    virtual std::optional<QString> editLookupValues(const QString &column, const QString &displayName,
                                                    const QString &table) = 0;
};
