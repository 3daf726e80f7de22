#pragma once

#include "framework/sql/sqlstatement.h"

#include <QList>
#include <QString>

class Database;
struct AppState;

// The employee list of the employee picker, without its widgets: the employees of the selected
// department (with its sub-departments unless only its own are asked for), read again only when
// the department or that choice changed, and never while the dialog is still opening.
class EmployeePickerList
{
public:
    struct Row
    {
        QString companyId;
        QString employeeId;
        QString employeeName;
        QString departmentName; // looked up in SYS_COMPANY_TABLE by COMPANY_ID
    };

    // "SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM ZB_EMPLOYEE_TABLE " with, for a department
    // other than the organisation, " WHERE " and either " COMPANY_ID = '<code>' " (ownOnly) or
    // its subtree condition, and always " ORDER BY EMPLOYEE_ID".
    static SqlStatement statement(const QString &departmentCode, bool ownOnly);

    // The column titles of number and name: the employee field definitions' display names, or
    // "员工编号" and "员工姓名" when none are defined.
    static QString idCaption(const AppState &state);
    static QString nameCaption(const AppState &state);

    void setOpening(bool opening) { m_opening = opening; }
    // Reads the list for the department when the department changed since the last reading or
    // force is set (the check box was clicked); true when it was read. Nothing while opening.
    bool refresh(Database &db, const QString &departmentCode, bool ownOnly, bool force = false);
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
    QString m_readFor;
    bool m_read = false;
    bool m_opening = false;
};
