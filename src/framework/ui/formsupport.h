#pragma once

#include "framework/forms/formrights.h"

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;
class TZBChild;
class TZBDataSource;
struct AppState;

// What the base windows share of their set-up.
namespace FormSupport {

// The binding component's settings from the application state: database name, language,
// colours and dialect.
void configureBinding(TZBChild &binding, const AppState &state);

// ApplyDataSourceRights: every right granted, then add, edit and delete by the window's add
// right, print by its print right, check by its verify right; applied, with the state's edit,
// browse and focus colours.
void applyDataSourceRights(TZBDataSource &source, const FormRights &rights, const AppState &state);

// A button of a modal window's button row, with its picture from the icon theme.
QPushButton *rowButton(QWidget *parent, const QString &caption, const QString &iconName);

// The icon of the theme (Breeze; the program compiles the ones it uses in).
QIcon themeIcon(const QString &name);

} // namespace FormSupport
