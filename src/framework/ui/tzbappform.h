#pragma once

#include "framework/ui/tzbbaseform.h"

class QAction;
class QToolBar;
class QVBoxLayout;

// A function window with the tool bar of command buttons at the top (49 x 51 pixels, caption
// under the picture, flat). The function keys F5 to F12 run the buttons' handlers only while
// the button is enabled and visible. The handlers here are the base parts: save leaves the
// confirm mode and writes every bound control's typed value into its record, confirm enters
// the confirm mode, close closes the window; the others do nothing until a derived window
// (TZBDForm) gives them their meaning. Derived windows override the handlers and call the base.
class TZBAppForm : public TZBBaseForm
{
    Q_OBJECT
public:
    TZBAppForm(const FormContext &context, QWidget *owner);

    QToolBar *const ToolBar;
    QAction *AddButton, *EditButton, *DeleteButton, *SaveButton, *CancelButton, *FindButton, *PrintButton,
        *ConfirmButton, *CloseButton, *FirstButton, *PriorButton, *NextButton, *LastButton, *SupplementButton;

    bool isConfirming() const { return m_confirming; }

    // The buttons' handlers.
    virtual void AddClick() {}
    virtual void EditClick() {}
    virtual void DeleteClick() {}
    virtual void SaveClick();
    virtual void CancelClick() {}
    virtual void FindClick() {}
    virtual void PrintClick() {}
    virtual void ConfirmClick();
    virtual void CloseClick();
    virtual void FirstClick() {}
    virtual void PriorClick() {}
    virtual void NextClick() {}
    virtual void LastClick() {}
    virtual void SupplementClick() {}

protected:
    void FormShow() override;
    // The window's layout: the tool bar, then what derived windows add.
    QVBoxLayout *formLayout() const { return m_layout; }
    void setConfirming(bool on) { m_confirming = on; }

private:
    QAction *addCommand(const QString &caption, const QString &icon, int key, void (TZBAppForm::*handler)());

    QVBoxLayout *m_layout;
    bool m_confirming = false;
    bool m_firstShowDone = false;
};
