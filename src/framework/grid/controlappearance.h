#pragma once

#include <optional>

// How a data source sets one control of its window when the data set's state changes: enabled,
// read-only, in the Tab order, coloured, and the pick button of a combo edit. The control's tag
// decides:
//
// - the framework's grids whose tag is not 1 are enabled only while browsing;
// - tag 30 or 5: enabled only while browsing, nothing else; tag 100: left alone; a data-bound
//   edit with tag 3 or 4 is read-only and out of the Tab order, other controls with 3 or 4 are
//   left alone;
// - edits, data-bound edits, combo edits and combo boxes are read-only while browsing (tag 2:
//   also while editing); lookup boxes too, except with tag 200;
// - those controls take the browse colour (also when focused) while browsing, the edit colour
//   and the focus colour while editing;
// - a combo edit's pick button is enabled while editing; with tag 6 or 7 while browsing instead,
//   and tag 7 keeps the combo edit read-only.
//
// A window that keeps a master record's and a detail record's controls apart handles only the
// tags below 500 (master; tags 30, 100 and 5 mean nothing there and combo edits with tag 5 are
// skipped) or only those of 500 and above (detail; 502, 503, 504, 506 and 507 stand for 2, 3, 4,
// 6 and 7).
namespace ControlAppearance {

enum class Kind { Grid, Edit, DataEdit, ComboEdit, ComboBox, LookupBox, Other };
enum class Scope { All, Master, Detail };
enum class Colour { Browse, Edit };

struct Rule
{
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    std::optional<bool> tabStop;
    std::optional<Colour> colour; // normal colour; focused: browse colour, or the focus colour
    std::optional<bool> pickEnabled;

    bool changesNothing() const { return !enabled && !readOnly && !tabStop && !colour && !pickEnabled; }
};

Rule rule(Kind kind, int tag, bool browsing, Scope scope = Scope::All);

} // namespace ControlAppearance
