#include "money/ui/tselectmoneytyperootform.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TSelectMoneyTypeRootForm::TSelectMoneyTypeRootForm(Database &db, MessageSink &messages, QWidget *parent)
    : QDialog(parent)
    , List(new QListWidget(this))
    , OkButton(new QPushButton(QStringLiteral("确定"), this))
    , m_db(db)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("SelectMoneyTypeRootForm"));
    setWindowTitle(PickerRules::caption(PickerRules::Picker::MoneyTypeRoot));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(List, &QListWidget::itemDoubleClicked, this, [this] { ok(); });
    resize(320, 360);
}

void TSelectMoneyTypeRootForm::prepare()
{
    List->clear();
    m_rows.clear();
    QSqlQuery rows = m_db.exec(PickerRules::rootCategoriesStatement());
    while (rows.next()) {
        m_rows.append({rows.value(0).toString(), rows.value(1).toString()});
        List->addItem(rows.value(1).toString());
    }
}

bool TSelectMoneyTypeRootForm::ok()
{
    if (List->currentRow() < 0) {
        m_messages.warning(PickerRules::noSelection(PickerRules::Picker::MoneyTypeRoot));
        return false;
    }
    accept();
    return true;
}

PickedRootCategory TSelectMoneyTypeRootForm::picked() const
{
    const int row = List->currentRow();
    if (row < 0 || row >= m_rows.size())
        return {};
    return {row, m_rows.at(row).code, m_rows.at(row).name};
}
