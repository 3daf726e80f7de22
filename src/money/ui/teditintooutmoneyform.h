#pragma once

#include "framework/ui/tzbbasepopeditshowform.h"
#include "money/entrylayout.h"
#include "money/entryservice.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class HierarchyPickers;
class QLabel;
class QLineEdit;
class SelectionDialogs;

// The entry editor ("单位收支资料录入编辑窗口") over the journal's data set: the input controls laid
// out from the field definitions, the category strip on top, the status strip below, and the
// commands of the record editor with "审核[F3]" in place of OK. Its rules are EntryService's; the
// window wires controls to them. The journal window creates it, shows it with exec() and frees it.
class TEditIntoOutMoneyForm : public TZBBasePopEditShowForm
{
    Q_OBJECT
public:
    // What the journal window hands over. The journal, pickers and dialogs must outlive the
    // editor; the journal is open and configured as the journal window keeps it.
    struct Setup
    {
        TZBQuery *journal = nullptr;
        HierarchyPickers *pickers = nullptr;
        SelectionDialogs *dialogs = nullptr; // the date picker and the pick lists
        EntryService::Numbering numbering;
        PickedNode selectedCategory{QStringLiteral("G001"), {}};
        FormRights rights;        // add (add, edit, delete), print, verify (audit)
        bool startAdding = false; // the journal's add key: a new entry at once
        // The status dialog; TSetStatusForm when not given.
        EntryService::StatusChooser chooseStatus;
    };

    TEditIntoOutMoneyForm(const FormContext &context, QWidget *owner, Setup setup);
    ~TEditIntoOutMoneyForm() override;

    EntryService &service() { return *m_service; }
    QPushButton *const CategoryButton;
    QLabel *const PathLabel;
    QLabel *const StatusLabel;
    // The input control of a journal column, or nullptr when it is not laid out.
    QLineEdit *control(const QString &fieldName) const { return m_controls.value(fieldName.toUpper()); }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void CancelClick() override;
    void OKClick() override; // the audit
    void CategoryClick();

protected:
    void FormShow() override;

private:
    void layOut();
    QLineEdit *makeControl(const EntryLayout::Placement &placement, QWidget *panel);
    void pick(const EntryLayout::Placement &placement);
    void showStrips();
    void focusField(const QString &fieldName);
    void followState();

    Setup m_setup;
    std::unique_ptr<EntryService> m_service;
    QHash<QString, QLineEdit *> m_controls;
    bool m_shown = false;
};
