#include "framework/ui/tselecteditform.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/outcome.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbndbgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {

// Enter in the search edit searches; the edit keeps the focus.
class SearchKeys : public QObject
{
public:
    SearchKeys(QObject *parent, std::function<void()> search)
        : QObject(parent)
        , m_search(std::move(search))
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_search();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_search;
};

} // namespace

TSelectEditForm::TSelectEditForm(const FormContext &context, QWidget *owner)
    : TZBAppPopForm(context, owner)
    , InputLabel(new QLabel(QStringLiteral("数据输入"), this))
    , SearchEdit(new TZBEdit(this))
    , AllDataButton(FormSupport::rowButton(ButtonPanel, QStringLiteral("全部数据"), {}))
    , m_editor(*Query, context.db, context.messages)
{
    AddButton->setText(QStringLiteral("增加[F5]"));
    // The editor has no find or print; hidden buttons do not answer their keys.
    FindButton->hide();
    PrintButton->hide();
    DS->ButtonFind = nullptr;
    DS->ButtonPrint = nullptr;
    static_cast<QHBoxLayout *>(ButtonPanel->layout())
        ->insertWidget(ButtonPanel->layout()->indexOf(OKButton), AllDataButton);
    connect(AllDataButton, &QPushButton::clicked, this, [this] { run([this] { AllDataClick(); }); });

    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->installEventFilter(new SearchKeys(this, [this] { run([this] { SearchClick(); }); }));
    auto *inputRow = new QHBoxLayout;
    inputRow->addWidget(InputLabel);
    inputRow->addWidget(SearchEdit, 1);
    static_cast<QBoxLayout *>(layout())->insertLayout(1, inputRow);
    m_inputRow = inputRow;

    DS->OnStateChange = [this](DataSet *) { followState(); };
    connect(Query, &DataSet::currentRowChanged, this, [this] {
        if (m_editor.searching())
            SearchEdit->setText(m_editor.currentValue());
    });
}

void TSelectEditForm::OpenOn(const QString &column, const QString &displayName, const QString &table)
{
    m_editor.OpenOn(column, displayName, table);
    Grid->SetFieldsData(Query->FieldsData());
    setWindowTitle(m_editor.caption());
    delete ValueEdit;
    ValueEdit = new TZBDBEdit(this);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    ValueEdit->bind(Query, column);
    m_inputRow->insertWidget(2, ValueEdit, 1);
    followState();
}

void TSelectEditForm::FormShow()
{
    TZBAppPopForm::FormShow();
    m_editor.show(context().state.CurrentUserName, context().state.TodayText);
    followState();
    SearchEdit->setText(m_editor.currentValue());
    SearchEdit->setFocus();
}

void TSelectEditForm::followState()
{
    const bool searching = m_editor.searching();
    InputLabel->setText(m_editor.label());
    SearchEdit->setVisible(searching);
    if (ValueEdit) {
        ValueEdit->setVisible(!searching);
        ValueEdit->setReadOnly(searching);
    }
    OKButton->setEnabled(AddButton->isEnabled());
}

void TSelectEditForm::AddClick()
{
    m_editor.add();
    followState();
    if (ValueEdit)
        ValueEdit->setFocus();
}

void TSelectEditForm::EditClick()
{
    m_editor.edit();
    followState();
    if (ValueEdit && !m_editor.searching())
        ValueEdit->setFocus();
}

void TSelectEditForm::DeleteClick()
{
    m_editor.remove();
    followState();
}

void TSelectEditForm::SaveClick()
{
    m_editor.save(ValueEdit ? ValueEdit->text() : QString());
    followState();
    SearchEdit->setText(m_editor.currentValue());
    Grid->setFocus();
}

void TSelectEditForm::CancelClick()
{
    m_editor.cancel();
    followState();
    Grid->setFocus();
}

void TSelectEditForm::OKClick()
{
    if (!m_editor.searching())
        return;
    if (ShowOutcome(context().messages, m_editor.confirm()))
        accept();
}

void TSelectEditForm::SearchClick()
{
    ShowOutcome(context().messages, m_editor.search(SearchEdit->text()));
    followState();
    SearchEdit->setFocus();
}

void TSelectEditForm::AllDataClick()
{
    ShowOutcome(context().messages, m_editor.allData());
    followState();
}

void TSelectEditForm::done(int result)
{
    if (ShowOutcome(context().messages, m_editor.closeRefusal()))
        TZBAppPopForm::done(result);
}
