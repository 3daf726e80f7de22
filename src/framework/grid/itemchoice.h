#pragma once

#include "framework/messages/outcome.h"

#include <QStringList>

// The option dialogs TSelectItemForm and TSelectItemQueryForm ("打印选择窗口") without their
// widgets: a radio group of items, the chosen one returned as its position from 1.
class ItemChoice
{
public:
    static QString caption() { return QStringLiteral("打印选择窗口"); }
    // The radio group's height in pixels for a number of items: 2 or fewer 89, 3 113, 4 and more
    // 129 (the sort dialog makes room for more than eight itself).
    static int radioGroupHeight(int items);
    // OK with the selected position (from 1; 0 none): refused with "必须选择一个选项" when nothing is
    // selected.
    static Outcome confirm(int selected);
    // The position selected when the dialog opens: the given one, or the first item when none.
    static int initialSelection(int selected, int items) { return selected > 0 || items == 0 ? selected : 1; }
};
