#include "framework/grid/itemchoice.h"

int ItemChoice::radioGroupHeight(int items)
{
    if (items <= 2)
        return 89;
    if (items == 3)
        return 113;
    return 129;
}

Outcome ItemChoice::confirm(int selected)
{
    return selected > 0 ? Outcome::done() : Outcome::warning(QStringLiteral("必须选择一个选项"));
}
