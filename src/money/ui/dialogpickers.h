#pragma once

#include "money/hierarchypickers.h"

#include <QPointer>

class Database;
class MessageSink;
class QWidget;
class TSelectDeptForm;
class TSelectEmployeeForm;
class TSelectMoneyTypeForm;
class TSelectMoneyTypeRootForm;
struct AppState;

// The pickers as the program opens them: modal dialogs over the owner, made on first use and
// kept (with their trees) for the next, freed with the owner.
class DialogPickers final : public HierarchyPickers
{
public:
    DialogPickers(Database &db, MessageSink &messages, const AppState &state, QWidget *owner);

    std::optional<PickedNode> pickMoneyType() override;
    std::optional<PickedRootCategory> pickMoneyTypeRoot() override;
    std::optional<PickedNode> pickDept(const QString &startCode, const QString &startName) override;
    std::optional<PickedEmployee> pickEmployee(bool departmentOnly = false) override;

private:
    Database &m_db;
    MessageSink &m_messages;
    const AppState &m_state;
    QPointer<QWidget> m_owner;
    QPointer<TSelectMoneyTypeForm> m_moneyType;
    QPointer<TSelectMoneyTypeRootForm> m_moneyTypeRoot;
    QPointer<TSelectDeptForm> m_dept;
    QPointer<TSelectEmployeeForm> m_employee;
};
