#include "framework/forms/pageguard.h"

#include "framework/query/dataset.h"

namespace PageGuard {

QString refusal(const QList<const DataSet *> &guarded, const DataSet *master, int currentIndex)
{
    for (const DataSet *set : guarded) {
        if (set && set->isEditing())
            return QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    }
    if (master && master->isEmpty() && currentIndex == 0)
        return QStringLiteral("没有主档数据记录，不能改变页面");
    return {};
}

} // namespace PageGuard
