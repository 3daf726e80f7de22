#pragma once

#include "framework/grid/findcondition.h"
#include "framework/query/queryconfig.h"

#include <optional>

struct FormContext;
class HierarchyPickers;
class SelectionDialogs;

// The value button of the find dialog over the journal's columns, shared by the windows that
// search the journal: departments and employees come from their pickers, the free text fields
// from their remembered values; other fields offer nothing.
namespace JournalFindValues {

std::optional<FindCondition::Picked> pick(const FormContext &context, HierarchyPickers &pickers,
                                          SelectionDialogs &dialogs, const TFieldsDataArray &columns,
                                          const QString &shown, const QString &field);

} // namespace JournalFindValues
