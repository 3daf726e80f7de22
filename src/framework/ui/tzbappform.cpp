#include "framework/ui/tzbappform.h"

#include "framework/messages/silentabort.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/formsupport.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int buttonWidth = 49;
constexpr int buttonHeight = 51;

} // namespace

TZBAppForm::TZBAppForm(const FormContext &context, QWidget *owner)
    : TZBBaseForm(context, owner)
    , ToolBar(new QToolBar(this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(22, 22));
    // The tool bar takes the focus itself, so that the edit being typed in is left.
    ToolBar->setFocusPolicy(Qt::StrongFocus);
    ToolBar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    m_layout->addWidget(ToolBar);

    AddButton = addCommand(QStringLiteral("增加F5"), QStringLiteral("document-new"), Qt::Key_F5, &TZBAppForm::AddClick);
    EditButton =
        addCommand(QStringLiteral("编辑F6"), QStringLiteral("document-edit"), Qt::Key_F6, &TZBAppForm::EditClick);
    DeleteButton =
        addCommand(QStringLiteral("删除F7"), QStringLiteral("edit-delete"), Qt::Key_F7, &TZBAppForm::DeleteClick);
    SaveButton =
        addCommand(QStringLiteral("保存F8"), QStringLiteral("document-save"), Qt::Key_F8, &TZBAppForm::SaveClick);
    CancelButton =
        addCommand(QStringLiteral("取消F9"), QStringLiteral("dialog-cancel"), Qt::Key_F9, &TZBAppForm::CancelClick);
    FindButton =
        addCommand(QStringLiteral("查找F10"), QStringLiteral("edit-find"), Qt::Key_F10, &TZBAppForm::FindClick);
    PrintButton =
        addCommand(QStringLiteral("打印F11"), QStringLiteral("document-print"), Qt::Key_F11, &TZBAppForm::PrintClick);
    ConfirmButton = addCommand(QStringLiteral("确认"), QStringLiteral("dialog-ok-apply"), 0, &TZBAppForm::ConfirmClick);
    FirstButton = addCommand(QStringLiteral("头一条"), QStringLiteral("go-first"), 0, &TZBAppForm::FirstClick);
    PriorButton = addCommand(QStringLiteral("前一条 "), QStringLiteral("go-previous"), 0, &TZBAppForm::PriorClick);
    NextButton = addCommand(QStringLiteral("下一条"), QStringLiteral("go-next"), 0, &TZBAppForm::NextClick);
    LastButton = addCommand(QStringLiteral("末一条"), QStringLiteral("go-last"), 0, &TZBAppForm::LastClick);
    SupplementButton = addCommand(QStringLiteral("补充"), QStringLiteral("list-add"), 0, &TZBAppForm::SupplementClick);
    CloseButton =
        addCommand(QStringLiteral("关闭F12"), QStringLiteral("window-close"), Qt::Key_F12, &TZBAppForm::CloseClick);
    for (QAction *hidden : {FirstButton, PriorButton, NextButton, LastButton, SupplementButton})
        hidden->setVisible(false);
}

QAction *TZBAppForm::addCommand(const QString &caption, const QString &icon, int key, void (TZBAppForm::*handler)())
{
    QAction *action = ToolBar->addAction(FormSupport::themeIcon(icon), caption);
    if (QWidget *button = ToolBar->widgetForAction(action))
        button->setFixedSize(buttonWidth, buttonHeight);
    connect(action, &QAction::triggered, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    if (key)
        keys().bind(key, action);
    return action;
}

void TZBAppForm::FormShow()
{
    TZBBaseForm::FormShow();
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    if (ToolBar->isVisible())
        ToolBar->setFocus();
}

void TZBAppForm::SaveClick()
{
    m_confirming = false;
    ToolBar->setFocus();
    // Qt writes nothing when the focus leaves; the typed value goes into the record here.
    if (!FieldBinding::commitAll(this))
        throw SilentAbort();
}

void TZBAppForm::ConfirmClick()
{
    m_confirming = true;
}

void TZBAppForm::CloseClick()
{
    close();
}
