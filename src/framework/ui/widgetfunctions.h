#pragma once

#include <QString>

class QComboBox;
class QSqlQuery;
class QWidget;

// Replaces the items of combo with the values of one column of an open query, row by row from
// the query's current position.
void FillComboItems(QComboBox *combo, QSqlQuery &query, const QString &field);

// Shows the window, restores it when minimised, raises it and gives it the focus.
void BringToFront(QWidget *window);
