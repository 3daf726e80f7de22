#pragma once

#include "app/shell/rightseditor.h"
#include "app/shell/useradministration.h"
#include "framework/ui/tzbdform.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TZBDBComboBox;
class TZBDBEdit;
class TZBNDBGrid;
class TFindSimpleFormDialog;
class TZBPageControl;

// "用户管理": the users of the installation on the page "用户列表" and their rights on the page
// "用户权限". A thin window over UserAdministration and RightsEditor; it grants itself every
// right (only system administrators reach it). The printed list waits for the list preview: its
// button stays disabled. Closing removes the grid layouts of
// users that no longer exist.
class TUserForm : public TZBDForm
{
    Q_OBJECT
public:
    TUserForm(const FormContext &context, QWidget *owner);
    ~TUserForm() override;

    TZBPageControl *const PageControl;
    QWidget *UserPage, *RightsPage;
    TZBDBEdit *UserIdEdit, *UserNameEdit, *NoteEdit;
    TZBDBComboBox *StatusBox;
    TZBNDBGrid *Grid;
    QListWidget *UserList, *FunctionList;
    QComboBox *GroupBox;
    QWidget *RightsPanel;
    std::array<QCheckBox *, RightsEditor::BoxCount> RightBoxes{};
    QPushButton *SelectAllButton, *InvertButton;

    UserAdministration &users() { return m_users; }
    RightsEditor &rights() { return m_rights; }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void CancelClick() override;
    void FindClick() override;

    // Runs the find dialog; tests drive it here. Unset: the dialog is shown modally.
    std::function<bool(TFindSimpleFormDialog &)> runFind;

protected:
    void FormShow() override;

private:
    QWidget *buildUserPage();
    QWidget *buildRightsPage();
    void pageTurned(int page);
    void fillUserList();
    void userListMoved();
    void groupChosen(int index);
    void functionListMoved();
    void showBoxes();

    UserAdministration m_users;
    RightsEditor m_rights;
};
