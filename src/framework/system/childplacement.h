#pragma once

#include <QPoint>

// Where a function window goes over the main window: centred, a little below the middle, its
// top never more than 90 pixels down nor above 0, its left never less than 2. A window with the
// tag 10 goes to (-4, -4).
namespace ChildPlacement {

constexpr int maxTop = 90;
constexpr int minLeft = 2;

// x rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, -0.5 -> 0).
int roundHalfEven(double x);

// Top-left of a window of windowWidth x windowHeight (frame included) over a main window whose
// frame is mainHeight high and whose client area is mainClientWidth wide.
QPoint place(int mainHeight, int mainClientWidth, int windowWidth, int windowHeight, int windowTag = 0);

} // namespace ChildPlacement
