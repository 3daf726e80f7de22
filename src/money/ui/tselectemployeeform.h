#pragma once

#include "money/employeepickerlist.h"
#include "money/hierarchypickers.h"
#include "money/ui/tselectnodeform.h"

class QCheckBox;
class QTableWidget;
struct AppState;

// The employee picker: the department tree with the organisation as root on the left, the
// employees of the selected department on the right (with its sub-departments unless the box
// "不显示下级部门人员记录" is ticked). OK (F3, Enter, a double click in the grid) takes the
// current employee; asked for a department only, the selected node is enough.
class TSelectEmployeeForm : public TSelectNodeForm
{
    Q_OBJECT
public:
    TSelectEmployeeForm(Database &db, MessageSink &messages, const AppState &state, QWidget *parent);

    QTableWidget *const Grid;
    QCheckBox *const OwnOnlyBox;

    // Builds the tree on first showing and sets what OK asks for.
    void prepare(bool departmentOnly);
    bool ok() override;
    PickedEmployee picked() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh(bool force);

    const AppState &m_state;
    EmployeePickerList m_list;
    bool m_departmentOnly = false;
    bool m_built = false;
};
