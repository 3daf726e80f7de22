#include "app/shell/autoidsettings.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"

namespace {

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

AutoIdSettings AutoIdSettings::read(Database &db, AppState &state)
{
    AutoIdSettings s;
    s.accountingFormat = !SettingIsYes(db, QStringLiteral("非财务格式"));
    s.autoMoneyId = SettingIsYes(db, QStringLiteral("收支编号"));
    s.autoEmployeeId = SettingIsYes(db, QStringLiteral("员工编号"));
    s.autoBackup = !SettingIsYes(db, QStringLiteral("不自动数据备份"));
    s.numberingMode = LoadNumberingMode(db, state);
    return s;
}

Outcome AutoIdSettings::write(Database &db, AppState &state) const
{
    const Outcome refused = Outcome::warning(QStringLiteral("参数保存过程发生错误"));
    try {
        TransactionScope scope(db);
        const std::pair<const char *, QString> values[] = {
            {"非财务格式", yesNo(!accountingFormat)},     {"收支编号", yesNo(autoMoneyId)},
            {"员工编号", yesNo(autoEmployeeId)},          {"不自动数据备份", yesNo(!autoBackup)},
            {"分类编号", QString::number(numberingMode)},
        };
        for (const auto &[name, value] : values) {
            if (!WriteSetting(db, QString::fromUtf8(name), value))
                return refused;
        }
        scope.commit();
    } catch (const DatabaseError &) {
        return refused;
    }
    state.AccountingFormat = accountingFormat;
    state.NumberingMode = numberingMode;
    return Outcome::done();
}
