#include "app/shell/ui/tlogonform.h"

#include "app/shell/logoncheck.h"
#include "framework/messages/guarded.h"
#include "framework/system/appstate.h"
#include "framework/ui/dialogkeys.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/svgpicture.h"
#include "framework/ui/tzbcombobox.h"
#include "framework/ui/tzbedit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

void colour(EditBehaviour &behaviour, const AppState &state)
{
    behaviour.setColor(state.EditColor);
    behaviour.setColorOnFocus(state.FocusColor);
}

} // namespace

TLogonForm::TLogonForm(LogonCheck &check, AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , ButtonOK(new QPushButton(QStringLiteral("确定[F3]"), this))
    , ButtonCancel(new QPushButton(QStringLiteral("取消[F4]"), this))
    , UserIDBox(new TZBComboBox(this))
    , PasswordEdit(new TZBEdit(this))
    , m_check(check)
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    // Enter moves on or clicks the focused button; no button is pressed by Enter elsewhere.
    ButtonOK->setAutoDefault(false);
    ButtonCancel->setAutoDefault(false);

    colour(UserIDBox->behaviour(), state);
    colour(PasswordEdit->behaviour(), state);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    UserIDBox->addItems(m_check.userNames());
    UserIDBox->setCurrentIndex(-1);
    // The box takes user numbers too: a name is picked from the list, never completed over a
    // typed number that happens to begin it.
    UserIDBox->setCompleter(nullptr);
    UserIDBox->setMinimumWidth(180);

    auto *picture = new SvgPicture(QStringLiteral(":/shell/logon.svg"), this);
    picture->setFixedSize(64, 64);
    auto *fields = new QGridLayout;
    fields->addWidget(picture, 0, 0, 2, 1, Qt::AlignCenter);
    fields->addWidget(new QLabel(QStringLiteral("用户名称"), this), 0, 1);
    fields->addWidget(UserIDBox, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("用户口令"), this), 1, 1);
    fields->addWidget(PasswordEdit, 1, 2);
    fields->setHorizontalSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(ButtonOK, ButtonCancel);
    setTabOrder(ButtonCancel, UserIDBox);
    setTabOrder(UserIDBox, PasswordEdit);

    auto *keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, ButtonOK);
    keys->bind(Qt::Key_F4, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, guarded(this, [this] { logon(); }));
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditBehaviour::attachAppState(this, &state);
}

void TLogonForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    UserIDBox->setFocus();
}

void TLogonForm::logon()
{
    switch (m_check.attempt(UserIDBox->currentText(), PasswordEdit->text())) {
    case LogonCheck::Result::LoggedOn:
        accept();
        break;
    case LogonCheck::Result::TryAgain:
        UserIDBox->setFocus();
        break;
    case LogonCheck::Result::Refused:
        reject();
        break;
    }
}
