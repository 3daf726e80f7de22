#pragma once

#include "framework/forms/recordcommands.h"
#include "framework/ui/tzbappform.h"

#include <memory>

class TZBDataSource;
class TZBQuery;

// A function window over one table: the query component Query, its data source DS (which
// enables the tool bar by the state and the rights) and the client panel for the window's
// controls. A derived window gives Query its table, field lists and statements, puts its
// controls on ClientPanel and opens the query; the tool bar's add, edit, delete, save, cancel,
// confirm and the navigation then work through RecordCommands. When shown, the buttons follow
// the user's rights on the window's function (add, edit and delete the add right, print the
// print right, confirm the verify right); a window naming no function keeps its rights.
// Its size stays between 758 x 500 and 760 x 505 unless a derived window changes the limits.
class TZBDForm : public TZBAppForm
{
    Q_OBJECT
public:
    TZBDForm(const FormContext &context, QWidget *owner);
    ~TZBDForm() override;

    TZBQuery *const Query;
    TZBDataSource *const DS;
    QWidget *const ClientPanel;

    RecordCommands &commands() { return *m_commands; }
    RecordCommands::Mode mode() const { return m_commands->mode(); }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void CancelClick() override;
    void ConfirmClick() override;
    void FirstClick() override;
    void PriorClick() override;
    void NextClick() override;
    void LastClick() override;

protected:
    void FormShow() override;

private:
    std::unique_ptr<RecordCommands> m_commands;
};
