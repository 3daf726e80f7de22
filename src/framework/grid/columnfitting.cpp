#include "framework/grid/columnfitting.h"

#include <cmath>
#include <numeric>

namespace ColumnFitting {

QList<int> fitted(const QList<int> &widths)
{
    if (widths.isEmpty())
        return widths;
    const int sum = std::accumulate(widths.cbegin(), widths.cend(), 0);
    const double n = static_cast<double>(widths.size());
    QList<int> out = widths;
    if (sum <= total - 1) {
        const int widen = static_cast<int>(std::lround((total - sum) / n - 1));
        if (widen <= 0)
            return widths;
        for (int &w : out)
            w += widen;
        return out;
    }
    const int a = static_cast<int>(std::lround((sum - total) / n - 1));
    if (a <= 0)
        return widths;
    for (int &w : out) {
        if (w > 10 * a)
            w = 4 * a;
        else if (w > 8 * a)
            w = 3 * a;
        else if (w > 6 * a)
            w = 2 * a;
        else if (w > 3 * a)
            w = a;
    }
    return out;
}

} // namespace ColumnFitting
