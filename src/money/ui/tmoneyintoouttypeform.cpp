/*
 * Edits the income and expense categories as a coded tree through THierarchyForm. The constructor
 * adds editors for order, name and note, bound to ORDER_ID, MONEY_TYPE_NAME and NOTE, and builds
 * the tree. EditClick refuses to edit the root, and nameEdit hands the name editor to the base
 * form.
 */
#include "money/ui/tmoneyintoouttypeform.h"

#include "framework/ui/tzbdbedit.h"
#include "money/pickerrules.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TMoneyIntoOutTypeForm::TMoneyIntoOutTypeForm(const FormContext &context, QWidget *owner)
    : THierarchyForm(context, owner, CodedHierarchy::Kind::Categories)
{
    setObjectName(QStringLiteral("MoneyIntoOutTypeForm"));
    setWindowTitle(QStringLiteral("单位帐款类别资料录入编辑窗口"));
    RightsFunction = QStringLiteral("单位账款类别录入编辑");
    // Printing is reached with F11 only; the list's preview is not there yet.
    PrintButton->setVisible(false);

    auto *panel = new QGroupBox(QStringLiteral("账款类别"), RecordPanel);
    auto *grid = new QGridLayout(panel);
    OrderEdit = addEdit(grid, 0, 0, QStringLiteral("序号"), QStringLiteral("ORDER_ID"));
    NameEdit = addEdit(grid, 1, 0, QStringLiteral("账款类别"), QStringLiteral("MONEY_TYPE_NAME"));
    NoteEdit = addEdit(grid, 2, 0, QStringLiteral("备注"), QStringLiteral("NOTE"));
    // The cast assumes the record panel's layout is a QVBoxLayout; inserting at index 0 puts the
    // group above whatever the panel already holds.
    static_cast<QVBoxLayout *>(RecordPanel->layout())->insertWidget(0, panel);

    buildTree(PickerRules::categoryRootCaption());
}

void TMoneyIntoOutTypeForm::EditClick()
{
    // The root has no row of its own.
    if (rootSelected())
        return;
    THierarchyForm::EditClick();
}

QWidget *TMoneyIntoOutTypeForm::nameEdit() const
{
    return NameEdit;
}
