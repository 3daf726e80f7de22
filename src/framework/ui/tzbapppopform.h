#pragma once

#include "framework/forms/formcontext.h"
#include "framework/forms/formrights.h"
#include "framework/forms/recordcommands.h"
#include "framework/ui/commandkeys.h"

#include <QDialog>

#include <memory>

class QHBoxLayout;
class QPushButton;
class TZBChild;
class TZBDataSource;
class TZBNDBGrid;
class TZBQuery;
class TZBSetForm;

// A list window shown modally with exec(): a grid with the user's stored column layout, the
// button row at the bottom, its own query Query, data source DS and binding component ZBChild.
// A derived window names its rights group and function, gives Query its table and statements,
// names the grid's layout (Grid->FormName, LayoutTable) and opens the query. Hidden when closed;
// closing is refused while a record is added or edited ("必须先保存或取消新增的数据或修改后的
// 数据"). The function keys F3, F5 to F12 run their buttons only while the button is enabled and
// visible. Without a rights group it has add, edit and delete but no print. A double click in the
// grid runs GridDoubleClick(), which does nothing here.
class TZBAppPopForm : public QDialog
{
    Q_OBJECT
public:
    TZBAppPopForm(const FormContext &context, QWidget *owner);
    ~TZBAppPopForm() override;

    TZBChild *const ZBChild;
    TZBSetForm *const ZBSetForm;
    TZBQuery *const Query;
    TZBDataSource *const DS;
    TZBNDBGrid *const Grid;
    QWidget *const ButtonPanel;
    QPushButton *AddButton, *EditButton, *DeleteButton, *SaveButton, *CancelButton, *FindButton, *PrintButton,
        *OKButton, *CloseButton;

    QString RightsGroup;
    QString RightsFunction;
    FormRights WindowRights{true, false, true};
    const FormContext &context() const { return m_context; }
    RecordCommands &commands() { return *m_commands; }
    CommandKeys &keys() { return m_keys; }

    virtual void AddClick();
    virtual void EditClick();
    virtual void DeleteClick();
    virtual void SaveClick();
    virtual void CancelClick();
    virtual void FindClick() {}
    virtual void PrintClick() {}
    virtual void OKClick();
    virtual void CloseClick();
    virtual void GridDoubleClick() {}

protected:
    // Runs at every showing; derived windows call it first.
    virtual void FormShow();
    void run(const std::function<void()> &command);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QPushButton *addButton(QHBoxLayout *row, const QString &caption, int key, void (TZBAppPopForm::*handler)());

    FormContext m_context;
    std::unique_ptr<RecordCommands> m_commands;
    CommandKeys m_keys;
    bool m_attached = false;
};
