#include "framework/ui/widgetfunctions.h"

#include <QComboBox>
#include <QPalette>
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

QColor ColourOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void SetBackground(QWidget *control, const QColor &colour)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    const auto *combo = qobject_cast<const QComboBox *>(control);
    if (combo && !combo->isEditable())
        palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
}

void PaintFocusBase(QWidget *control, quint32 focusColour, QColor &saved)
{
    saved = control->palette().color(QPalette::Base);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ColourOf(focusColour));
    control->setPalette(palette);
}

void RestoreFocusBase(QWidget *control, QColor &saved)
{
    if (!saved.isValid())
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, saved);
    control->setPalette(palette);
    saved = QColor();
}
