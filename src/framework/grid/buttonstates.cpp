#include "framework/grid/buttonstates.h"

namespace ButtonStates {

bool enabled(Role role, DataSet::State state, const Rights &rights)
{
    const bool editing = state == DataSet::State::Insert || state == DataSet::State::Edit;
    switch (role) {
    case Role::Save:
    case Role::Cancel:
        return editing;
    case Role::Add:
    case Role::New:
        return !editing && rights.add;
    case Role::Edit:
        return !editing && rights.edit;
    case Role::Delete:
        return !editing && rights.remove;
    case Role::Print:
        return !editing && rights.print;
    case Role::Check:
        return !editing && rights.check;
    case Role::Find:
    case Role::Close:
    case Role::Navigate:
    case Role::Other:
    case Role::Speed:
        return !editing;
    }
    return false;
}

} // namespace ButtonStates
