#pragma once

#include "money/hierarchypickers.h"

#include <QPointer>

#include <memory>

class Database;
class MessageSink;
class QWidget;
class SelectionDialogs;
class TSelectDeptForm;
class TSelectEmployeeForm;
class TSelectMoneyTypeForm;
class TSelectMoneyTypeRootForm;
struct AppState;
struct FormContext;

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

// The program's own pickers and selection dialogs for a window whose tests may hand in theirs:
// fill() points each seam left empty at one owned here, which lives as long as this object.
class OwnedSeams
{
public:
    OwnedSeams();
    ~OwnedSeams();
    void fill(const FormContext &context, QWidget *window, HierarchyPickers *&pickers, SelectionDialogs *&dialogs);

private:
    std::unique_ptr<HierarchyPickers> m_pickers;
    std::unique_ptr<SelectionDialogs> m_dialogs;
};
