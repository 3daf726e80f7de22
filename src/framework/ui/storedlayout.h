#pragma once

// A control of a function window that keeps something of its own for the user, such as a
// grid's column layout: the window's binding component asks it to store it when the window is
// destroyed.
class StoredLayout
{
public:
    virtual ~StoredLayout() = default;
    virtual void SaveLayout() = 0;
};
