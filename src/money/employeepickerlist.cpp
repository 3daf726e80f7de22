/*
 * Builds the employee query for a department and keeps the last result, reading again only when
 * refresh decides it must.
 */
#include "money/employeepickerlist.h"

#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "money/codedhierarchy.h"
#include "money/hierarchy.h"

#include <QHash>

SqlStatement EmployeePickerList::statement(const QString &departmentCode, bool ownOnly)
{
    SqlStatement s("SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME FROM ZB_EMPLOYEE_TABLE ");
    const int level = CodedHierarchy::levelOf(departmentCode);
    // Level 0 (an empty code or the root) adds no WHERE, so every employee is listed.
    if (level > 0) {
        s.append(" WHERE ");
        if (ownOnly)
            s.append(" COMPANY_ID = ").text(departmentCode).append(" ");
        else
            s.append(CompanyPrefixCondition(departmentCode, level));
    }
    return s.append(" ORDER BY EMPLOYEE_ID");
}

QString EmployeePickerList::idCaption(const AppState &state)
{
    return state.EmployeeIdCaption.isEmpty() ? QStringLiteral("员工编号") : state.EmployeeIdCaption;
}

QString EmployeePickerList::nameCaption(const AppState &state)
{
    return state.EmployeeNameCaption.isEmpty() ? QStringLiteral("员工姓名") : state.EmployeeNameCaption;
}

bool EmployeePickerList::refresh(Database &db, const QString &departmentCode, bool ownOnly, bool force)
{
    // A change of ownOnly alone is not detected here; the caller passes force for it.
    if (m_opening || (m_read && !force && departmentCode == m_readFor))
        return false;
    // All department names are read on each reading and joined in memory; an employee whose
    // COMPANY_ID has no department row gets an empty name.
    QHash<QString, QString> names;
    QSqlQuery departments = db.exec(SqlStatement("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE"));
    while (departments.next())
        names.insert(departments.value(0).toString(), departments.value(1).toString());
    QList<Row> rows;
    QSqlQuery q = db.exec(statement(departmentCode, ownOnly));
    while (q.next()) {
        const QString company = q.value(0).toString();
        rows.append({company, q.value(1).toString(), q.value(2).toString(), names.value(company)});
    }
    // The state changes only after both queries were read through.
    m_rows = rows;
    m_readFor = departmentCode;
    m_read = true;
    return true;
}
