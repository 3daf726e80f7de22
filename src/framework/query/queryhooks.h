#pragma once

#include "framework/query/queryconfig.h"

#include <QString>

// What the query component asks of the things around it. The windows, grids and data sources
// implement these; the component never touches a widget itself.

// A grid showing the data set (the plain grid and the grid with a stored layout).
class TZBQueryGrid
{
public:
    virtual ~TZBQueryGrid() = default;
    // Merges the user's stored layout (order, widths, hidden columns) into the field list
    // before the data set opens.
    virtual void readLayout(TFieldsDataArray &fields) { Q_UNUSED(fields); }
    // The data set was opened (add the footer, restore the layout).
    virtual void dataSetOpened() {}
    // The data set was closed: the layout must be read again on the next opening.
    virtual void layoutStale() {}
    // Disabled while a record is being added or edited.
    virtual void setEditing(bool editing) { Q_UNUSED(editing); }
    // True when the grid shows footer sums.
    virtual bool showsFooterSums() const { return false; }
    // Recalculates the footer sums, keeping the current record.
    virtual void recalculateFooter() {}
};

// The data source between the data set and its controls.
class TZBQueryDataSource
{
public:
    virtual ~TZBQueryDataSource() = default;
    // Switches the active colour off (program-made changes) and on again.
    virtual void setActiveColour(bool on) = 0;
};

// The window that owns the data set: its bound controls.
class TZBQueryWindow
{
public:
    virtual ~TZBQueryWindow() = default;
    // Enables or disables the controls bound to the data set (while opening).
    virtual void setControlsEnabled(bool enabled) { Q_UNUSED(enabled); }
    // Gives the named control the focus; a control whose tag is 5 is skipped.
    virtual void focusControl(const QString &name) { Q_UNUSED(name); }
    // Gives the named control a background colour (0xBBGGRR).
    virtual void setControlColour(const QString &name, quint32 colour)
    {
        Q_UNUSED(name);
        Q_UNUSED(colour);
    }
    // The text shown by the named control (empty when there is none).
    virtual QString controlText(const QString &name) const
    {
        Q_UNUSED(name);
        return {};
    }
    // Focuses the first bound editor of a field (used when the field list names no control).
    virtual void focusFieldEditor(const QString &fieldName) { Q_UNUSED(fieldName); }
};
