#include "app/shell/ui/tpasswordchangeform.h"

#include "framework/system/appstate.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbedit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordChangeForm::TPasswordChangeForm(const FormContext &context, QWidget *owner)
    : TZBBaseForm(context, owner)
    , m_change(context.db, context.messages)
{
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    auto *fields = new QGridLayout;
    OldPasswordEdit = addPasswordEdit(fields, 0, QStringLiteral("老口令"));
    NewPasswordEdit = addPasswordEdit(fields, 1, QStringLiteral("新口令"));
    NewPasswordAgainEdit = addPasswordEdit(fields, 2, QStringLiteral("确认新口令"));
    OkButton = new QPushButton(QStringLiteral("确定[F3]"), this);
    CloseButton = new QPushButton(QStringLiteral("关闭[F4]"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    OkButton->setAutoDefault(true);
    CloseButton->setAutoDefault(false);
    connect(OkButton, &QPushButton::clicked, this, [this] { run([this] { OkClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { run([this] { CloseClick(); }); });
    keys().bind(Qt::Key_F3, OkButton);
    keys().bind(Qt::Key_F4, CloseButton);

    setTabOrder(NewPasswordEdit, NewPasswordAgainEdit);
    setTabOrder(NewPasswordAgainEdit, OldPasswordEdit);
    setTabOrder(OldPasswordEdit, OkButton);
    setTabOrder(OkButton, CloseButton);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(320, 180);

    // Enter moves on from the edits and from "关闭[F4]", and presses "确定[F3]".
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { ZBChild->Options = now == OkButton ? 0 : 1; });
}

TZBEdit *TPasswordChangeForm::addPasswordEdit(QGridLayout *layout, int row, const QString &caption)
{
    auto *edit = new TZBEdit(this);
    edit->setEchoMode(QLineEdit::Password);
    edit->behaviour().setMaxLength(PasswordChange::maxBytes);
    layout->addWidget(new QLabel(caption, this), row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
}

void TPasswordChangeForm::FormShow()
{
    TZBBaseForm::FormShow();
    for (TZBEdit *edit : {OldPasswordEdit, NewPasswordEdit, NewPasswordAgainEdit}) {
        edit->behaviour().setNormalColour(context().state.EditColor);
        edit->behaviour().setColorOnFocus(context().state.FocusColor);
        edit->behaviour().setColor(context().state.EditColor);
    }
    OldPasswordEdit->setFocus();
}

void TPasswordChangeForm::OkClick()
{
    const PasswordChange::Outcome outcome = m_change.change(context().state.CurrentUserId, OldPasswordEdit->text(),
                                                            NewPasswordEdit->text(), NewPasswordAgainEdit->text());
    if (outcome.changed) {
        clearNewEntries();
        close();
        return;
    }
    switch (outcome.focus.value_or(PasswordChange::Field::NewPassword)) {
    case PasswordChange::Field::OldPassword:
        OldPasswordEdit->setFocus();
        break;
    case PasswordChange::Field::NewPassword:
        NewPasswordEdit->setFocus();
        break;
    case PasswordChange::Field::NewPasswordAgain:
        NewPasswordAgainEdit->setFocus();
        break;
    }
}

void TPasswordChangeForm::CloseClick()
{
    clearNewEntries();
    close();
}

void TPasswordChangeForm::clearNewEntries()
{
    NewPasswordEdit->clear();
    NewPasswordAgainEdit->clear();
}
