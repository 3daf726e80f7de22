#pragma once

#include "money/ui/thierarchyform.h"

class QStackedWidget;

// The departments under the organisation: the root row "G001" holds the organisation's own
// data and is edited in the organisation panel; every other node in the department panel.
class TDeptForm : public THierarchyForm
{
    Q_OBJECT
public:
    TDeptForm(const FormContext &context, QWidget *owner);

    QStackedWidget *const Panels;
    QWidget *DeptPanel, *CompanyPanel;
    TZBDBEdit *DeptNameEdit, *DeptPhoneEdit, *DeptOrderEdit, *DeptNoteEdit;
    TZBDBEdit *CompanyNameEdit, *CompanyAddressEdit, *CompanyPostcodeEdit, *CompanyPhoneEdit, *CompanyFaxEdit,
        *AccountNumberEdit, *CompanyBankEdit, *CompanyNoteEdit, *CompanyEmailEdit;

    void AddClick() override;
    void EditClick() override;

Q_SIGNALS:
    // The organisation's name was saved (and is now AppState::OrgName).
    void organisationRenamed(const QString &name);

protected:
    void FormShow() override;
    void beforeSave() override;
    void afterSave() override;
    void selectionChanged() override;
    QWidget *nameEdit() const override;

private:
    bool m_editingOrganisation = false;
};
