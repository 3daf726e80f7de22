#include "framework/grid/controlappearance.h"

namespace ControlAppearance {

namespace {

// The tag as the rules of the whole window read it; -1 when the scope skips the control.
int effectiveTag(Kind kind, int tag, Scope scope)
{
    switch (scope) {
    case Scope::All:
        return tag;
    case Scope::Master:
        if (tag >= 500 || (kind == Kind::ComboEdit && tag == 5))
            return -1;
        // Tags that mean something only to a window without master and detail.
        return tag == 30 || tag == 100 || tag == 5 ? 0 : tag;
    case Scope::Detail:
        if (tag < 500)
            return -1;
        switch (tag) {
        case 502:
        case 503:
        case 504:
        case 506:
        case 507:
            return tag - 500;
        default:
            return 0;
        }
    }
    return -1;
}

} // namespace

Rule rule(Kind kind, int tag, bool browsing, Scope scope)
{
    Rule r;
    const int t = effectiveTag(kind, tag, scope);
    if (t < 0)
        return r;
    if (kind == Kind::Grid) {
        if (t != 1)
            r.enabled = browsing;
        return r;
    }
    if (t == 30 || t == 5) {
        r.enabled = browsing;
        return r;
    }
    if (t == 100)
        return r;
    if (t == 3 || t == 4) {
        if (kind == Kind::DataEdit) {
            r.readOnly = true;
            r.tabStop = false;
        }
        return r;
    }
    switch (kind) {
    case Kind::Edit:
    case Kind::DataEdit:
    case Kind::ComboBox:
        r.readOnly = browsing || t == 2;
        break;
    case Kind::ComboEdit:
        r.readOnly = browsing || t == 2 || t == 7;
        r.pickEnabled = t == 6 || t == 7 ? browsing : !browsing;
        break;
    case Kind::LookupBox:
        r.readOnly = browsing && t != 200;
        break;
    case Kind::Grid:
    case Kind::Other:
        return r;
    }
    r.colour = browsing ? Colour::Browse : Colour::Edit;
    return r;
}

} // namespace ControlAppearance
