#pragma once

#include "app/shell/passwordchange.h"
#include "framework/ui/tzbbaseform.h"

class QPushButton;
class TZBEdit;

// "用户口令修改窗口": the logged-on user replaces his own password. A thin window over
// PasswordChange: F3 or Enter on "确定[F3]" changes it and closes the window, F4 closes it.
class TPasswordChangeForm : public TZBBaseForm
{
    Q_OBJECT
public:
    TPasswordChangeForm(const FormContext &context, QWidget *owner);

    TZBEdit *OldPasswordEdit, *NewPasswordEdit, *NewPasswordAgainEdit;
    QPushButton *OkButton, *CloseButton;

    void OkClick();
    void CloseClick();

protected:
    void FormShow() override;

private:
    TZBEdit *addPasswordEdit(class QGridLayout *layout, int row, const QString &caption);
    void clearNewEntries();

    PasswordChange m_change;
};
