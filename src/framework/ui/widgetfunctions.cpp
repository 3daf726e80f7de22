#include "framework/ui/widgetfunctions.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

void FillComboItems(QComboBox *combo, QSqlQuery &query, const QString &field)
{
    if (!combo)
        return;
    combo->clear();
    const int column = query.record().indexOf(field);
    if (column < 0)
        return;
    QStringList items;
    while (query.next())
        items.append(query.value(column).toString());
    combo->addItems(items);
}

void BringToFront(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
