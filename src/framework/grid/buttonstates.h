#pragma once

#include "framework/query/dataset.h"

// Which of a window's command buttons a data source enables, by the state of its data set and
// the user's rights. While browsing (and while the data set is closed) every command but save
// and cancel is enabled; while adding or editing only save and cancel. A right that the user
// lacks keeps its commands disabled in every state.
namespace ButtonStates {

enum class Role { Add, New, Edit, Delete, Find, Print, Check, Save, Cancel, Close, Navigate, Other, Speed };

struct Rights
{
    bool add = true; // also the new-record command
    bool edit = true;
    bool print = true;
    bool check = true;
    bool remove = true;
};

bool enabled(Role role, DataSet::State state, const Rights &rights);

} // namespace ButtonStates
