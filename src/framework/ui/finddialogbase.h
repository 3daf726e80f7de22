#pragma once

#include "framework/forms/formcontext.h"
#include "framework/grid/findcondition.h"

#include <QObject>
#include <QPointer>

#include <memory>

class FindWindow;
class SelectionDialogs;
class QWidget;

// What the two find dialog components share: the published properties, the fields and
// relations, and the one window they own for their lifetime.
class FindDialogBase : public QObject
{
    Q_OBJECT
public:
    ~FindDialogBase() override;

    // Published properties, read when the dialog opens.
    FindCondition::PopupWindowEvent PopupWindow;
    FindCondition::SelectSqlEvent SelectSQL;
    TSqlType SqlType = TSqlType::urStandard;
    QString Caption;          // the caption is Caption + "查找窗口"
    int FieldIndex = -1;      // field preselected when the dialog opens (-1: none)
    int ConnectionIndex = -1; // relation preselected
    QString AllDataTable;     // shows "全部数据" when not empty

    // Also empties the dialog: lists, values and the conditions added.
    void SetFindFields(const TFieldsDataArray &fields);
    void SetRelations(const TFindConnectTypeNameArray &relations);
    void Clear();
    // Shows the dialog modally; true when the user confirmed (F3, "确定[F3]" or "全部数据").
    bool Execute();
    bool AllData() const;

    // The date window's seam; the program's selection windows unless a test gives its own (not
    // owned; must outlive the component).
    void setSelectionDialogs(SelectionDialogs &dialogs);
    // Hands the settings to the window and loads it without showing it (Execute() shows it
    // after this); tests drive the window from here.
    FindWindow *prepare();
    FindWindow *window() const { return m_window; }

protected:
    FindDialogBase(FindCondition::Variant variant, const FormContext &context, QWidget *owner);
    // Called by prepare() after the settings were handed over.
    virtual void prepareWindow() {}

private:
    std::unique_ptr<SelectionDialogs> m_ownDialogs;
    QPointer<FindWindow> m_window;
};
