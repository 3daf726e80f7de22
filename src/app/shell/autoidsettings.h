#pragma once

#include "framework/messages/outcome.h"

class Database;
struct AppState;

// The numbering and display settings that TSetAutoIDForm edits: five named values of
// SYS_ID_TABLE, as the dialog's boxes show them.
struct AutoIdSettings
{
    bool accountingFormat = true; // "系统按财务记帐格式显示金额": "非财务格式" is not "是"
    bool autoMoneyId = false;     // "系统自动填写帐款收支编号": "收支编号" is "是"
    bool autoEmployeeId = false;  // "系统自动填写员工编号": "员工编号" is "是"
    bool autoBackup = true;       // "系统自动备份数据": "不自动数据备份" is not "是"
    int numberingMode = 1;        // "帐款收支编号方式设置": "分类编号", 0 to 3

    // The stored settings (NumberingMode of state is loaded on the way).
    static AutoIdSettings read(Database &db, AppState &state);
    // Stores all five, in the dialog's order, in one transaction: all or, refused with
    // "参数保存过程发生错误", none. Done, AccountingFormat and NumberingMode of state follow.
    Outcome write(Database &db, AppState &state) const;
};
