#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QSqlQuery;
class QWidget;

// Replaces the items of combo with the values of one column of an open query, row by row from
// the query's current position.
void FillComboItems(QComboBox *combo, QSqlQuery &query, const QString &field);

// Shows the window, restores it when minimised, raises it and gives it the focus.
void BringToFront(QWidget *window);

// The colour of a 0xBBGGRR value (blue in the high byte, red in the low byte), as the
// application state and the settings hold colours.
QColor ColourOf(quint32 bgr);

// Gives a control the background colour (its palette's base; for a combo box without an edit
// also its button).
void SetBackground(QWidget *control, const QColor &colour);

// The focus colouring of a grid: on entry its base becomes the focus colour and the colour it had
// is kept in saved; on leaving the kept colour comes back (nothing happens when none was kept).
void PaintFocusBase(QWidget *control, quint32 focusColour, QColor &saved);
void RestoreFocusBase(QWidget *control, QColor &saved);
