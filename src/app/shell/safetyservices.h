#pragma once

#include <functional>

// What the data-safety functions give the main window: the backup (menu, tool button and the
// question at start-up), the restore and the table repair. A function left empty is not
// provided by this build; its command stays disabled with a status tip.
struct SafetyServices
{
    std::function<void()> backup;
    std::function<void()> startupBackup; // asks "是否备份数据" and backs up on Yes
    std::function<void()> restore;
    std::function<void()> repair;
};
