#include "app/shell/ui/tsetautoidform.h"

#include "app/shell/autoidsettings.h"
#include "framework/messages/guarded.h"
#include "framework/messages/messagesink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TSetAutoIDForm::TSetAutoIDForm(Database &db, AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , AccountingFormatBox(new QCheckBox(QStringLiteral("系统按财务记帐格式显示金额"), this))
    , MoneyIdBox(new QCheckBox(QStringLiteral("系统自动填写帐款收支编号"), this))
    , EmployeeIdBox(new QCheckBox(QStringLiteral("系统自动填写员工编号"), this))
    , BackupBox(new QCheckBox(QStringLiteral("系统自动备份数据"), this))
    , NumberingGroup(new QButtonGroup(this))
    , ButtonOK(new QPushButton(QStringLiteral("确定"), this))
    , m_db(db)
    , m_state(state)
{
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));

    auto *numbering = new QGroupBox(QStringLiteral("帐款收支编号方式设置"), this);
    auto *grid = new QGridLayout(numbering);
    const char *modes[] = {"按一级帐款类别编号", "统一帐款编号", "按帐款类别编号", "不检查重复编号"};
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(modes[i]), numbering);
        NumberingGroup->addButton(radio, i);
        // Two columns, filled down each column first.
        grid->addWidget(radio, i % 2, i / 2);
    }

    const AutoIdSettings stored = AutoIdSettings::read(db, state);
    AccountingFormatBox->setChecked(stored.accountingFormat);
    MoneyIdBox->setChecked(stored.autoMoneyId);
    EmployeeIdBox->setChecked(stored.autoEmployeeId);
    BackupBox->setChecked(stored.autoBackup);
    if (QAbstractButton *mode = NumberingGroup->button(stored.numberingMode))
        mode->setChecked(true);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {AccountingFormatBox, MoneyIdBox, EmployeeIdBox, BackupBox})
        layout->addWidget(box);
    layout->addWidget(numbering);
    layout->addWidget(ButtonOK, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ButtonOK, &QPushButton::clicked, this, guarded(this, [this] { store(); }));
}

void TSetAutoIDForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSetAutoIDForm::reject()
{
    ButtonOK->click();
}

void TSetAutoIDForm::store()
{
    AutoIdSettings chosen;
    chosen.accountingFormat = AccountingFormatBox->isChecked();
    chosen.autoMoneyId = MoneyIdBox->isChecked();
    chosen.autoEmployeeId = EmployeeIdBox->isChecked();
    chosen.autoBackup = BackupBox->isChecked();
    chosen.numberingMode = qMax(0, NumberingGroup->checkedId());
    ShowOutcome(MessageSink::current(), chosen.write(m_db, m_state));
    accept();
}
