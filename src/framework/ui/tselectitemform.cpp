#include "framework/ui/tselectitemform.h"

#include "framework/grid/itemchoice.h"
#include "framework/grid/sortchoices.h"
#include "framework/messages/outcome.h"
#include "framework/ui/formsupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int windowWidth = 260;
constexpr int windowChrome = 70; // the window's height besides its radio group

} // namespace

TSelectItemForm::TSelectItemForm(MessageSink &messages, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , RadioGroup(new QGroupBox(this))
    , OKButton(FormSupport::rowButton(this, QStringLiteral("确定"), {}))
    , m_messages(messages)
    , m_buttons(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
    , m_items(new QVBoxLayout(RadioGroup))
    , m_buttonRow(new QHBoxLayout)
{
    setWindowTitle(ItemChoice::caption());
    m_layout->addWidget(RadioGroup);
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(OKButton);
    m_layout->addLayout(m_buttonRow);
    connect(OKButton, &QPushButton::clicked, this, &TSelectItemForm::OKClick);
}

void TSelectItemForm::setItems(const QString &caption, const QStringList &items, int selected)
{
    RadioGroup->setTitle(caption);
    for (QAbstractButton *b : m_buttons->buttons())
        delete b;
    for (int i = 0; i < items.size(); ++i) {
        // The items carry the users' own words (field names among them): an ampersand is shown.
        auto *radio =
            new QRadioButton(QString(items.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")), RadioGroup);
        m_buttons->addButton(radio, i + 1);
        m_items->addWidget(radio);
    }
    const bool tall = items.size() >= SortChoices::tallFrom;
    const int group = tall ? SortChoices::tallGroupHeight : ItemChoice::radioGroupHeight(items.size());
    // Many items need more than the fixed height; the group grows to show them all.
    RadioGroup->setMinimumHeight(qMax(group, m_items->sizeHint().height()));
    setFixedSize(windowWidth, tall ? qMax(SortChoices::tallWindowHeight, RadioGroup->minimumHeight() + windowChrome)
                                   : RadioGroup->minimumHeight() + windowChrome);
    setItemIndex(ItemChoice::initialSelection(selected, items.size()));
}

int TSelectItemForm::ItemIndex() const
{
    return qMax(0, m_buttons->checkedId());
}

void TSelectItemForm::setItemIndex(int position)
{
    if (QAbstractButton *b = m_buttons->button(position))
        b->setChecked(true);
}

void TSelectItemForm::OKClick()
{
    if (ShowOutcome(m_messages, ItemChoice::confirm(ItemIndex())))
        accept();
}
