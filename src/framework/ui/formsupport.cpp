#include "framework/ui/formsupport.h"

#include "framework/system/appstate.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbdatasource.h"

#include <QIcon>
#include <QPushButton>

namespace FormSupport {

void configureBinding(TZBChild &binding, const AppState &state)
{
    binding.DataBaseName = QStringLiteral("ZBCashDataBase");
    binding.Language = state.LanguageCode;
    binding.Color = state.BrowseColor;
    binding.LabelColor = state.LabelColor;
    binding.EditColor = state.EditColor;
    binding.ColorOnFocus = state.FocusColor;
    binding.SqlType = state.SqlType;
}

void applyDataSourceRights(TZBDataSource &source, const FormRights &rights, const AppState &state)
{
    source.RightAdd = rights.add;
    source.RightEdit = rights.add;
    source.RightDelete = rights.add;
    source.RightPrint = rights.print;
    source.RightCheck = rights.verify;
    source.ApplyRights();
    source.EditColor = state.EditColor;
    source.BrowseColor = state.BrowseColor;
    source.ColorOnFocus = state.FocusColor;
}

QIcon themeIcon(const QString &name)
{
    return QIcon::fromTheme(name);
}

QPushButton *rowButton(QWidget *parent, const QString &caption, const QString &iconName)
{
    auto *button = new QPushButton(themeIcon(iconName), caption, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace FormSupport
