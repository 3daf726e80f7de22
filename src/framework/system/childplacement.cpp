#include "framework/system/childplacement.h"

#include <algorithm>
#include <cmath>

namespace ChildPlacement {

int roundHalfEven(double x)
{
    return static_cast<int>(std::nearbyint(x)); // the default rounding mode is to nearest, ties to even
}

QPoint place(int mainHeight, int mainClientWidth, int windowWidth, int windowHeight, int windowTag)
{
    if (windowTag == 10)
        return {-4, -4};
    // A window taller than the main window would put its title bar off the screen: never above 0.
    const int top = std::clamp(roundHalfEven((mainHeight - windowHeight) / 2.0 + 5), 0, maxTop);
    const int left = std::max(roundHalfEven((mainClientWidth - windowWidth) / 2.0 - 1), minLeft);
    return {left, top};
}

} // namespace ChildPlacement
