#pragma once

#include "framework/ui/tzbbasepopeditshowform.h"
#include "money/hierarchypickers.h"
#include "money/ledgerservice.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class SelectionDialogs;

// The ledger editor ("单位收支台账录入编辑窗口") over the ledger window's data set: the month with
// the month dialog behind its button, the top-level category with its picker, the four amounts
// (the closing balance following the other three as they are typed), the note and the date range,
// the status strip on top and "审核[F3]" in place of OK. Its rules are LedgerService's.
class TEditIntoOutMoneyAccountForm : public TZBBasePopEditShowForm
{
    Q_OBJECT
public:
    struct Setup
    {
        TZBQuery *ledger = nullptr; // open and configured as the ledger window keeps it
        HierarchyPickers *pickers = nullptr;
        SelectionDialogs *dialogs = nullptr; // the date picker
        FormRights rights;                   // add (add, edit, delete), verify (audit)
        bool startAdding = false;            // the ledger window's add key: a new row at once
        PickedNode *lastCategory = nullptr;  // the category chosen last, kept by the ledger window
        LedgerService::StatusChooser chooseStatus;
        // The month dialog preset to the current label: the new label, or nothing when closed.
        // TSelectMonthForm when not given.
        std::function<std::optional<QString>(const QString &current)> chooseMonth;
    };

    TEditIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner, Setup setup);
    ~TEditIntoOutMoneyAccountForm() override;

    QLabel *const StatusLabel;
    QLineEdit *control(const QString &fieldName) const { return m_controls.value(fieldName); }

    void AddClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void OKClick() override; // the audit
    void MonthClick();
    void CategoryClick();

protected:
    void FormShow() override;

private:
    void layOut();
    QLineEdit *addControl(const QString &field, bool withButton);
    void pickDate(const QString &field);
    void followAmounts();
    void followState();

    Setup m_setup;
    std::unique_ptr<LedgerService> m_service;
    QHash<QString, QLineEdit *> m_controls;
    PickedNode m_ownLastCategory;
    bool m_shown = false;
};
