#include "app/shell/ui/tenrolform.h"

#include "app/shell/reporttemplates.h"
#include "framework/messages/guarded.h"
#include "framework/system/appstate.h"
#include "framework/system/inputmethods.h"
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

using Field = Enrolment::Field;

struct FieldLayout
{
    Field field;
    const char *label;
    const char *name;
    bool upperCase;
    bool password;
};

// In tab order; the input-method list stands between the address and the user number.
const FieldLayout fieldLayout[] = {
    {Field::OrgName, "单位名称", "OrgNameEdit", false, false},
    {Field::Postcode, "邮编", "PostcodeEdit", true, false},
    {Field::Fax, "传真", "FaxEdit", false, false},
    {Field::Phone, "电话", "PhoneEdit", false, false},
    {Field::Address, "单位地址", "AddressEdit", false, false},
    {Field::UserId, "用户编号", "UserIdEdit", true, false},
    {Field::UserName, "用户姓名", "UserNameEdit", false, false},
    {Field::Password, "口令", "PasswordEdit", false, true},
    {Field::PasswordAgain, "口令确认", "PasswordAgainEdit", false, true},
};

} // namespace

TEnrolForm::TEnrolForm(Database &db, AppState &state, MessageSink &messages, BusyWindow &busy,
                       std::function<void()> runSettings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , Button_Ok(new QPushButton(QStringLiteral("确认F3"), this))
    , Button_Close(new QPushButton(QStringLiteral("关闭F4"), this))
    , ImeBox(new TZBComboBox(this))
    , m_db(db)
    , m_messages(messages)
    , m_busy(busy)
    , m_enrolment(db, state, messages)
    , m_runSettings(std::move(runSettings))
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    int row = 0;
    QWidget *previous = Button_Close;
    setTabOrder(Button_Ok, Button_Close);
    const auto addRow = [&](const QString &label, QWidget *control) {
        auto *caption = new QLabel(label, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(caption, row, 0);
        fields->addWidget(control, row, 1);
        setTabOrder(previous, control);
        previous = control;
        ++row;
        return caption;
    };
    for (const FieldLayout &f : fieldLayout) {
        auto *edit = new TZBEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setMinimumWidth(220);
        edit->behaviour().setColor(state.EditColor);
        edit->behaviour().setMaxLength(Enrolment::maxBytes(f.field));
        edit->behaviour().setUpperCase(f.upperCase);
        if (f.password) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        m_edits.append(edit);
        addRow(QString::fromUtf8(f.label), edit);
        if (f.field == Field::Address) {
            // The desktop offers no input methods to choose from: the list and its label stay
            // hidden and empty, as the installation expects.
            ImeBox->setObjectName(QStringLiteral("ImeBox"));
            ImeBox->setEditable(false);
            ImeBox->addItems(InputMethods::current().installed());
            ImeBox->setCurrentIndex(-1);
            ImeBox->behaviour().setColor(state.EditColor);
            ImeBox->behaviour().setColorOnFocus(state.FocusColor);
            addRow(QStringLiteral("输入法"), ImeBox)->hide();
            ImeBox->hide();
        }
    }
    auto *note = new QLabel(QStringLiteral("自己输入:单位名称、 用户编号、用户姓名、口令等！"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    fields->addWidget(note, row, 0, 1, 2);

    auto *picture = new SvgPicture(QStringLiteral(":/shell/enrol.svg"), this);
    picture->setFixedSize(150, 300);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Close);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, Button_Ok);
    keys->bind(Qt::Key_F4, Button_Close);
    connect(Button_Ok, &QPushButton::clicked, this, guarded(this, [this] { enrol(); }));
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    EditBehaviour::attachAppState(this, &state);
}

TZBEdit *TEnrolForm::edit(Enrolment::Field field) const
{
    return m_edits.value(int(field));
}

EnrolmentEntries TEnrolForm::entries() const
{
    const auto text = [this](Field f) { return edit(f)->text(); };
    return {text(Field::OrgName),  text(Field::Postcode),     text(Field::Fax),    text(Field::Phone),
            text(Field::Address),  ImeBox->currentText(),     text(Field::UserId), text(Field::UserName),
            text(Field::Password), text(Field::PasswordAgain)};
}

void TEnrolForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    edit(Field::OrgName)->setFocus();
}

void TEnrolForm::enrol()
{
    std::optional<Field> focus;
    if (!m_enrolment.enrol(entries(), &focus)) {
        if (focus)
            edit(*focus)->setFocus();
        return;
    }
    hide();
    if (m_runSettings)
        m_runSettings();
    ReportTemplates::seed(m_db, m_busy, m_messages);
    accept();
}
