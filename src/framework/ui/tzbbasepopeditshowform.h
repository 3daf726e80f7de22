#pragma once

#include "framework/forms/recordcommands.h"
#include "framework/ui/tzbbaseform.h"

#include <memory>

class QHBoxLayout;
class QPushButton;
class TZBDataSource;
class TZBQuery;

// A record editor shown modally with exec(): the client panel for the record's controls, the
// button row at the bottom and the data source DS over a data set the derived window chooses
// (setDataSet; usually its creator's query). Hidden when closed, so that the creator reads it
// afterwards; closing by any way is refused while the record is being added or edited
// ("必须先按“保存”或“取消”按钮后才能关闭窗口"). F3 OK, F5 add, F6 edit, F7 delete, F8 save, F9
// cancel, F11 print and F12 close run their buttons only while enabled and visible. When shown,
// add, edit and delete follow the add right and print the print right of the window's function;
// a window that names none and sets no rights itself starts with the four disabled.
class TZBBasePopEditShowForm : public TZBBaseForm
{
    Q_OBJECT
public:
    TZBBasePopEditShowForm(const FormContext &context, QWidget *owner);
    ~TZBBasePopEditShowForm() override;

    QWidget *const ClientPanel;
    QWidget *const ButtonPanel;
    TZBDataSource *const DS;
    QPushButton *AddButton, *EditButton, *DeleteButton, *SaveButton, *CancelButton, *PrintButton, *OKButton,
        *CloseButton, *FirstButton, *PriorButton, *NextButton, *LastButton;

    // The data set edited (not owned).
    void setDataSet(TZBQuery *set);
    TZBQuery *dataSet() const { return m_commands->query(); }
    RecordCommands &commands() { return *m_commands; }

    virtual void AddClick();
    virtual void EditClick();
    virtual void DeleteClick();
    virtual void SaveClick();
    virtual void CancelClick();
    virtual void PrintClick() {}
    virtual void OKClick();
    virtual void CloseClick();
    virtual void FirstClick();
    virtual void PriorClick();
    virtual void NextClick();
    virtual void LastClick();

protected:
    void FormShow() override;
    bool CloseQuery() override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *addButton(QHBoxLayout *row, const QString &caption, const QString &icon, int key,
                           void (TZBBasePopEditShowForm::*handler)());

    std::unique_ptr<RecordCommands> m_commands;
};
