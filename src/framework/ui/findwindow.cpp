#include "framework/ui/findwindow.h"

#include "framework/grid/pickfunctions.h"
#include "framework/messages/messagesink.h"
#include "framework/text/datetext.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbcomboedit.h"
#include "framework/ui/tzbedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Area = FindCondition::Area;
using Focus = FindCondition::Focus;

QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    // Enter on a button that has the focus clicks it; in the inputs Enter moves on instead.
    b->setAutoDefault(true);
    return b;
}

void setTextColour(QWidget *edit, FindCondition::TextColour colour)
{
    QPalette palette = edit->palette();
    const QColor text = colour == FindCondition::TextColour::Blue  ? QColor(Qt::blue)
                        : colour == FindCondition::TextColour::Red ? QColor(Qt::red)
                                                                   : QPalette().color(QPalette::Text);
    palette.setColor(QPalette::Text, text);
    edit->setPalette(palette);
}

} // namespace

FindWindow::FindWindow(FindCondition::Variant variant, MessageSink &messages, SelectionDialogs &dialogs,
                       std::function<QDate()> today, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FieldBox(new QComboBox(this))
    , RelationBox(new QComboBox(this))
    , ValueLabel(new QLabel(QStringLiteral("查找值"), this))
    , TextEdit(new TZBEdit(this))
    , ChoiceBox(new QComboBox(this))
    , PickEdit(new TZBComboEdit(this))
    , YearEdit(new TZBEdit(this))
    , MonthEdit(new TZBEdit(this))
    , AndButton(new QRadioButton(QStringLiteral("并且"), this))
    , OrButton(new QRadioButton(QStringLiteral("或者"), this))
    , AddButton(button(this, QStringLiteral("增加")))
    , ClearButton(button(this, QStringLiteral("清除")))
    , OKButton(button(this, QStringLiteral("确定[F3]")))
    , CloseButton(button(this, QStringLiteral("关闭[F12 ]")))
    , AllDataButton(button(this, QStringLiteral("全部数据")))
    , ConditionList(new QListWidget(this))
    , m_variant(variant)
    , m_messages(messages)
    , m_dialogs(&dialogs)
    , m_today(std::move(today))
    , m_valueArea(new QStackedWidget(this))
    , m_joins(new QButtonGroup(this))
{
    setWindowTitle(FindCondition::caption({}));
    const bool full = variant == FindCondition::Variant::Full;
    FieldBox->setObjectName(QStringLiteral("FieldBox"));
    RelationBox->setObjectName(QStringLiteral("RelationBox"));
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    PickEdit->setObjectName(QStringLiteral("PickEdit"));
    PickEdit->setClickKey({});
    YearEdit->setMaxLength(4);
    MonthEdit->setMaxLength(2);
    YearEdit->behaviour().setEditType(TEditTypes::etInteger);
    MonthEdit->behaviour().setEditType(TEditTypes::etInteger);

    auto *yearMonth = new QWidget(this);
    auto *ym = new QHBoxLayout(yearMonth);
    ym->setContentsMargins(0, 0, 0, 0);
    ym->addWidget(new QLabel(QStringLiteral("查找年份"), yearMonth));
    ym->addWidget(YearEdit);
    ym->addWidget(new QLabel(QStringLiteral("查找月份"), yearMonth));
    ym->addWidget(MonthEdit);
    m_valueArea->addWidget(TextEdit);
    m_valueArea->addWidget(ChoiceBox);
    m_valueArea->addWidget(PickEdit);
    m_valueArea->addWidget(yearMonth);

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("查找字段"), this), 0, 0);
    inputs->addWidget(FieldBox, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("查找关系"), this), 1, 0);
    inputs->addWidget(RelationBox, 1, 1);
    inputs->addWidget(ValueLabel, 2, 0);
    inputs->addWidget(m_valueArea, 2, 1);
    inputs->setColumnStretch(1, 1);

    auto *joinBox = new QGroupBox(QStringLiteral("查找逻辑"), this);
    auto *joinRow = new QHBoxLayout(joinBox);
    joinRow->addWidget(AndButton);
    joinRow->addWidget(OrButton);
    m_joins->addButton(AndButton);
    m_joins->addButton(OrButton);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {AddButton, ClearButton, OKButton, CloseButton, AllDataButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(joinBox);
    layout->addLayout(buttons);
    layout->addWidget(ConditionList);
    joinBox->setVisible(full);
    AddButton->setVisible(full);
    ClearButton->setVisible(full);
    ConditionList->setVisible(full);
    AllDataButton->setVisible(false);
    resize(full ? 460 : 420, full ? 360 : 170);

    for (QWidget *w : std::initializer_list<QWidget *>{FieldBox, RelationBox, TextEdit, ChoiceBox, PickEdit, YearEdit,
                                                       MonthEdit, AndButton, OrButton, ConditionList})
        w->installEventFilter(this);
    connect(FieldBox, &QComboBox::currentIndexChanged, this, &FindWindow::chooseField);
    connect(TextEdit, &QLineEdit::textChanged, this, &FindWindow::textChanged);
    connect(PickEdit, &TZBComboEdit::buttonClicked, this, &FindWindow::PickClick);
    connect(AddButton, &QPushButton::clicked, this, &FindWindow::AddClick);
    connect(ClearButton, &QPushButton::clicked, this, &FindWindow::ClearClick);
    connect(OKButton, &QPushButton::clicked, this, &FindWindow::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AllDataButton, &QPushButton::clicked, this, &FindWindow::AllDataClick);
    connect(ConditionList, &QListWidget::currentRowChanged, this, &FindWindow::updateButtons);
    updateButtons();
}

void FindWindow::setFields(const TFieldsDataArray &fields)
{
    m_fields = fields;
    clear();
}

void FindWindow::setRelations(const TFindConnectTypeNameArray &relations)
{
    m_relations = relations;
    m_loaded = false;
}

void FindWindow::clear()
{
    m_list.clear();
    ConditionList->clear();
    m_conditions.clear();
    m_condition = {};
    m_allData = false;
    m_loaded = false;
    FieldBox->clear();
    RelationBox->clear();
    TextEdit->clear();
    PickEdit->clear();
    ChoiceBox->clear();
    YearEdit->clear();
    MonthEdit->clear();
    m_picked.reset();
    updateButtons();
}

void FindWindow::prepare(int fieldIndex, int relationIndex)
{
    m_allData = false;
    if (!m_loaded) {
        m_offered = FindCondition::offeredFields(m_fields, m_variant);
        FieldBox->clear();
        for (const FindCondition::Offered &o : m_offered)
            FieldBox->addItem(o.caption);
        FieldBox->setCurrentIndex(-1);
        RelationBox->clear();
        m_shownRelations = m_relations;
        for (const TFindConnectTypeName &r : m_relations)
            RelationBox->addItem(r.Display);
        RelationBox->setCurrentIndex(-1);
        m_loaded = true;
    }
    if (fieldIndex >= 0 && fieldIndex < FieldBox->count())
        FieldBox->setCurrentIndex(fieldIndex);
    if (relationIndex >= 0 && relationIndex < RelationBox->count())
        RelationBox->setCurrentIndex(relationIndex);
    FieldBox->setFocus();
    updateButtons();
}

void FindWindow::setAllDataShown(bool shown)
{
    AllDataButton->setVisible(shown);
}

void FindWindow::chooseField(int offered)
{
    TextEdit->clear();
    PickEdit->clear();
    ChoiceBox->clear();
    YearEdit->clear();
    MonthEdit->clear();
    m_picked.reset();
    if (offered < 0 || offered >= m_offered.size())
        return;
    const TFieldsData &field = m_fields.at(m_offered.at(offered).index);
    const FindCondition::Input input = FindCondition::inputFor(field);
    showRelations(field, input);
    switch (input.area) {
    case Area::Text:
        m_valueArea->setCurrentWidget(TextEdit);
        TextEdit->behaviour().setEditType(input.numbersOnly ? TEditTypes::etFloat : TEditTypes::etString);
        break;
    case Area::Choice:
        m_valueArea->setCurrentWidget(ChoiceBox);
        ChoiceBox->addItems(field.FindCode.toUpper() == QLatin1String("S")
                                ? (SelectSQL ? SelectSQL(field.FieldName) : QStringList())
                                : FindCondition::choices(field));
        ChoiceBox->setCurrentIndex(-1);
        break;
    case Area::Pick:
        m_valueArea->setCurrentWidget(PickEdit);
        PickEdit->setReadOnly(input.readOnly);
        setTextColour(PickEdit, input.colour);
        break;
    case Area::YearMonth:
        m_valueArea->setCurrentWidget(YearEdit->parentWidget());
        break;
    }
    ValueLabel->setVisible(input.area != Area::YearMonth);
}

void FindWindow::showRelations(const TFieldsData &field, const FindCondition::Input &input)
{
    m_shownRelations = FindCondition::relationsFor(field, m_relations);
    const QString current = RelationBox->currentText();
    RelationBox->clear();
    for (const TFindConnectTypeName &r : m_shownRelations)
        RelationBox->addItem(r.Display);
    RelationBox->setEnabled(input.relation != FindCondition::RelationMode::FixedEqual);
    int keep = RelationBox->findText(current);
    if (input.relation != FindCondition::RelationMode::Free)
        keep = RelationBox->findText(QStringLiteral("等于"));
    RelationBox->setCurrentIndex(keep);
}

void FindWindow::textChanged(const QString &text)
{
    const QString cleaned = FindCondition::cleanTyped(text, m_variant);
    if (cleaned != text)
        TextEdit->setText(cleaned);
}

QWidget *FindWindow::valueInput() const
{
    QWidget *current = m_valueArea->currentWidget();
    return current == YearEdit->parentWidget() ? YearEdit : current;
}

std::optional<FindCondition::Built> FindWindow::buildCurrent()
{
    const int offered = FieldBox->currentIndex();
    if (offered < 0 || offered >= m_offered.size()) {
        m_messages.warning(QStringLiteral("必须有一个查找字段"));
        FieldBox->setFocus();
        return std::nullopt;
    }
    const TFieldsData &field = m_fields.at(m_offered.at(offered).index);
    const int r = RelationBox->currentIndex();
    const TFindConnectTypeName *relation = r >= 0 && r < m_shownRelations.size() ? &m_shownRelations.at(r) : nullptr;
    FindCondition::Value value;
    switch (FindCondition::inputFor(field).area) {
    case Area::Text:
        value.text = TextEdit->text();
        break;
    case Area::Choice:
        value.text = ChoiceBox->currentText();
        break;
    case Area::Pick:
        value.text = PickEdit->text();
        if (m_picked) {
            value.pickedDisplay = m_picked->display;
            value.pickedValue = m_picked->value;
        }
        break;
    case Area::YearMonth:
        value.year = YearEdit->text();
        value.month = MonthEdit->text();
        break;
    }
    auto made = FindCondition::build(field, m_offered.at(offered).caption, relation, value, m_variant, SqlType);
    if (const auto *refusal = std::get_if<FindCondition::Refusal>(&made)) {
        m_messages.warning(refusal->outcome.message());
        focusOn(refusal->focus);
        return std::nullopt;
    }
    return std::get<FindCondition::Built>(std::move(made));
}

void FindWindow::focusOn(FindCondition::Focus focus)
{
    switch (focus) {
    case Focus::Field:
        FieldBox->setFocus();
        break;
    case Focus::Relation:
        RelationBox->setFocus();
        break;
    case Focus::Value:
        valueInput()->setFocus();
        break;
    case Focus::Year:
        YearEdit->setFocus();
        break;
    case Focus::Month:
        MonthEdit->setFocus();
        break;
    case Focus::Join:
        AndButton->setFocus();
        break;
    }
}

void FindWindow::AddClick()
{
    const std::optional<FindCondition::Built> built = buildCurrent();
    if (!built)
        return;
    const FindConditionList::Join join = AndButton->isChecked()  ? FindConditionList::Join::And
                                         : OrButton->isChecked() ? FindConditionList::Join::Or
                                                                 : FindConditionList::Join::None;
    const FindCondition::Refusal refusal = m_list.add(*built, join);
    if (!refusal.outcome) {
        m_messages.warning(refusal.outcome.message());
        focusOn(refusal.focus);
        return;
    }
    ConditionList->addItem(m_list.lines().constLast());
    updateButtons();
}

void FindWindow::ClearClick()
{
    const int row = ConditionList->currentRow();
    if (row < 0)
        return;
    m_list.remove(row);
    delete ConditionList->takeItem(row);
    updateButtons();
}

void FindWindow::OKClick()
{
    if (m_variant == FindCondition::Variant::Simple) {
        const std::optional<FindCondition::Built> built = buildCurrent();
        if (!built)
            return;
        m_condition = built->condition;
        accept();
        return;
    }
    auto confirmed = m_list.confirm();
    if (const auto *refusal = std::get_if<FindCondition::Refusal>(&confirmed)) {
        m_messages.warning(refusal->outcome.message());
        focusOn(refusal->focus);
        return;
    }
    m_conditions = std::get<QList<SqlStatement>>(std::move(confirmed));
    accept();
}

void FindWindow::AllDataClick()
{
    m_list.clear();
    ConditionList->clear();
    m_conditions.clear();
    m_condition = {};
    m_allData = true;
    accept();
}

void FindWindow::PickClick()
{
    const int offered = FieldBox->currentIndex();
    if (offered < 0 || offered >= m_offered.size())
        return;
    const TFieldsData &field = m_fields.at(m_offered.at(offered).index);
    const FindCondition::Input input = FindCondition::inputFor(field);
    if (input.picker == FindCondition::Picker::Date) {
        const QString picked = PickDate(*m_dialogs, PickEdit->text(), m_today());
        if (!picked.isEmpty())
            PickEdit->setText(DateText::format(DateText::parse(picked, m_today())));
        return;
    }
    if (input.picker != FindCondition::Picker::Window || !PopupWindow)
        return;
    if (field.FindCode.toUpper() == QLatin1String("BF"))
        RelationBox->setEnabled(true);
    const std::optional<FindCondition::Picked> picked = PopupWindow(PickEdit->text(), field.FieldName);
    if (!picked)
        return;
    m_picked = picked;
    PickEdit->setText(picked->display);
    if (field.FindCode.toUpper() == QLatin1String("BF") && FindCondition::templateFixesEqual(picked->value)) {
        RelationBox->setCurrentIndex(RelationBox->findText(QStringLiteral("等于")));
        RelationBox->setEnabled(false);
    }
}

void FindWindow::updateButtons()
{
    OKButton->setEnabled(m_variant == FindCondition::Variant::Simple || m_list.canConfirm());
    ClearButton->setEnabled(ConditionList->currentRow() >= 0);
}

bool FindWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_F3:
        OKClick();
        return true;
    case Qt::Key_F12:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == PickEdit)
            PickClick();
        else
            focusNextChild();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (watched != PickEdit)
            break;
        if (key == Qt::Key_Left)
            focusPreviousChild();
        else
            focusNextChild();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FindWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FieldBox->setFocus();
}

void FindWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        OKClick();
        return;
    case Qt::Key_F12:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
