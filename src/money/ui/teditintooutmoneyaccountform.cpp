/*
 * Edit window for one monthly ledger row, over the ledger query handed in through Setup. The row
 * holds the month, the root category, the carried-over, income, expense and closing amounts, a
 * date range and a note. Setup hooks for the last category, the status dialog and the month dialog
 * get the window's own when left empty. Edits reach the query through bound controls, while
 * saving, deleting and auditing go through LedgerService. followState() runs on each state or row
 * change of the query and keeps the audit button and the status label in step.
 */
#include "money/ui/teditintooutmoneyaccountform.h"

#include "framework/grid/selectiondialogs.h"
#include "framework/grid/yearmonthinput.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/text/datetext.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/tselectmonthform.h"
#include "framework/ui/tzbdbcomboedit.h"
#include "framework/ui/tzbdbedit.h"
#include "money/journaltotals.h"
#include "money/ui/tsetstatusform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same light violet as the journal's unaudited rows, used on the status label when the ledger
// row is unaudited.
const QString violet = QStringLiteral("background-color: rgb(255, 210, 255);");
// The three inputs of the closing balance, in the order they are passed to closingCents().
const QStringList amountFields{QStringLiteral("PRIOR_MONEY"), QStringLiteral("INTO_MONEY"),
                               QStringLiteral("OUT_MONEY")};

} // namespace

TEditIntoOutMoneyAccountForm::TEditIntoOutMoneyAccountForm(const FormContext &context, QWidget *owner, Setup setup)
    : TZBBasePopEditShowForm(context, owner)
    , StatusLabel(new QLabel(this))
    , m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("单位收支台账录入编辑窗口"));
    setObjectName(QStringLiteral("EditIntoOutMoneyAccountForm"));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    OKButton->setText(QStringLiteral("审核[F3]"));
    // The second right is never granted here; the verify right decides whether auditing is
    // offered.
    WindowRights = {m_setup.rights.add, false, m_setup.rights.verify};
    // Without a holder passed in, the last chosen category lives in this window and ends with it.
    // A holder passed in keeps it across windows.
    if (!m_setup.lastCategory)
        m_setup.lastCategory = &m_ownLastCategory;
    if (!m_setup.chooseStatus) {
        m_setup.chooseStatus = [this](const QString &current) {
            return TSetStatusForm::choose(current, this->context().messages, this);
        };
    }
    if (!m_setup.chooseMonth) {
        // Default month dialog: it starts from the current text and returns the chosen year and
        // month as YearMonthInput's label, or nothing when cancelled.
        m_setup.chooseMonth = [this](const QString &current) -> std::optional<QString> {
            TSelectMonthForm dialog(this->context().messages, this);
            dialog.setStartText(current);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return YearMonthInput::label({dialog.Year(), dialog.Month()});
        };
    }
    // The service works on the same ledger query that the controls are bound to.
    m_service = std::make_unique<LedgerService>(context.db, context.state, *m_setup.ledger);

    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setFrameShape(QFrame::Panel);
    StatusLabel->setFrameShadow(QFrame::Sunken);
    StatusLabel->setAutoFillBackground(true);
    qobject_cast<QVBoxLayout *>(layout())->insertWidget(0, StatusLabel);
    setDataSet(m_setup.ledger);
    layOut();
    // Both signals rerun followState(), so the audit button and the status label follow edits and
    // row moves.
    connect(m_setup.ledger, &DataSet::stateChanged, this, [this] { followState(); });
    connect(m_setup.ledger, &DataSet::currentRowChanged, this, [this] { followState(); });
    // Run once so the label and the button are right before the first showing.
    followState();
}

TEditIntoOutMoneyAccountForm::~TEditIntoOutMoneyAccountForm() = default;

QLineEdit *TEditIntoOutMoneyAccountForm::addControl(const QString &field, bool withButton)
{
    QLineEdit *control = nullptr;
    // Fields with a button get a combo edit, the others a plain edit. Each control is kept in
    // m_controls under its field name, where followAmounts(), the pickers and the tab order look
    // it up.
    if (withButton) {
        auto *edit = new TZBDBComboEdit(ClientPanel);
        edit->bind(m_setup.ledger, field);
        control = edit;
    } else {
        auto *edit = new TZBDBEdit(ClientPanel);
        edit->bind(m_setup.ledger, field);
        control = edit;
    }
    control->setObjectName(field);
    m_controls.insert(field, control);
    return control;
}

void TEditIntoOutMoneyAccountForm::layOut()
{
    auto *grid = new QGridLayout(ClientPanel);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(8);
    const auto place = [&](int row, int column, const QString &caption, QLineEdit *control) {
        auto *label = new QLabel(caption, ClientPanel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    auto *month = qobject_cast<TZBDBComboEdit *>(addControl(QStringLiteral("MONEY_MONTH"), true));
    month->setGlyphKind(TZBComboEdit::TGlyphKind::gkEllipsis);
    connect(month, &TZBComboEdit::buttonClicked, this, [this] { run([this] { MonthClick(); }); });
    auto *category = qobject_cast<TZBDBComboEdit *>(addControl(QStringLiteral("MONEY_TYPE_NAME"), true));
    category->setGlyphKind(TZBComboEdit::TGlyphKind::gkEllipsis);
    // The category can only be set through the picker, which writes MONEY_TYPE_ID and the name
    // together. Typing would change the bound name without its id.
    category->setReadOnly(true);
    connect(category, &TZBComboEdit::buttonClicked, this, [this] { run([this] { CategoryClick(); }); });
    place(0, 0, QStringLiteral("台账年月"), month);
    place(0, 1, QStringLiteral("账款类别"), category);

    const QList<std::pair<QString, QString>> amounts{{QStringLiteral("PRIOR_MONEY"), QStringLiteral("前月结转")},
                                                     {QStringLiteral("INTO_MONEY"), QStringLiteral("本月收入")},
                                                     {QStringLiteral("OUT_MONEY"), QStringLiteral("本月支出")},
                                                     {QStringLiteral("TODAY_MONEY"), QStringLiteral("本月结存")}};
    for (int i = 0; i < amounts.size(); ++i) {
        auto *edit = qobject_cast<TZBDBEdit *>(addControl(amounts.at(i).first, false));
        edit->behaviour().setEditType(TEditTypes::etFloat);
        edit->setAlignment(Qt::AlignRight);
        // Two amounts per grid row: i = 0..3 gives rows 1, 1, 2, 2 and columns 0, 1, 0, 1, so
        // TODAY_MONEY lands at row 2, column 1.
        place(1 + i / 2, i % 2, amounts.at(i).second, edit);
        // Only the first three amounts feed the closing balance, which is recomputed on every
        // keystroke in them.
        if (i < 3)
            connect(edit, &QLineEdit::textEdited, this, [this] { followAmounts(); });
    }
    // The closing balance always follows the other three.
    m_controls.value(QStringLiteral("TODAY_MONEY"))->setReadOnly(true);

    // Both date fields get a drop-down date picker in row 3, the start on the left and the end on
    // the right.
    for (const auto &[field, caption, column] :
         {std::tuple{"MONEY_START_DATE", "起始日期", 0}, std::tuple{"MONEY_END_DATE", "终止日期", 1}}) {
        const QString name = QString::fromLatin1(field);
        auto *date = qobject_cast<TZBDBComboEdit *>(addControl(name, true));
        date->setGlyphKind(TZBComboEdit::TGlyphKind::gkDropDown);
        date->behaviour().setEditType(TEditTypes::etDate);
        connect(date, &TZBComboEdit::buttonClicked, this, [this, name] { run([this, name] { pickDate(name); }); });
        place(3, column, QString::fromUtf8(caption), date);
    }
    QLineEdit *note = addControl(QStringLiteral("NOTE"), false);
    auto *noteLabel = new QLabel(QStringLiteral("备注"), ClientPanel);
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(noteLabel, 4, 0);
    // The note spans columns 1 to 3, the width of both label-and-control pairs.
    grid->addWidget(note, 4, 1, 1, 3);
    auto *help =
        new QLabel(QStringLiteral("起始日期和终止日期是指收入、支出记录的账款日期的起始和终止日期范围"), ClientPanel);
    help->setObjectName(QStringLiteral("HelpLabel"));
    help->setWordWrap(true);
    grid->addWidget(help, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    QWidget *previous = nullptr;
    // Tab runs through the inputs in reading order; TODAY_MONEY is left out of the chain.
    for (const char *field : {"MONEY_MONTH", "MONEY_TYPE_NAME", "PRIOR_MONEY", "INTO_MONEY", "OUT_MONEY",
                              "MONEY_START_DATE", "MONEY_END_DATE", "NOTE"}) {
        QWidget *control = m_controls.value(QString::fromLatin1(field));
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    ClientPanel->setMinimumWidth(520);
}

void TEditIntoOutMoneyAccountForm::followAmounts()
{
    TZBQuery &ledger = *m_setup.ledger;
    if (!ledger.isEditing())
        return;
    // The texts are read from the controls, not from the query, so the balance follows the text
    // just typed.
    QVariantList values;
    for (const QString &field : amountFields)
        values << m_controls.value(field)->text();
    // The result is in cents. The query gets it divided by 100.0 and the control gets
    // JournalTotals::text() of the cents, so 9065 cents is stored as 90.65.
    const qint64 closing = LedgerService::closingCents(values.at(0), values.at(1), values.at(2));
    ledger.setValue(QStringLiteral("TODAY_MONEY"), static_cast<double>(closing) / 100.0);
    m_controls.value(QStringLiteral("TODAY_MONEY"))->setText(JournalTotals::text(closing));
}

void TEditIntoOutMoneyAccountForm::pickDate(const QString &field)
{
    TZBQuery &ledger = *m_setup.ledger;
    // Nothing happens outside editing, or when no date dialogs were supplied.
    if (!ledger.isEditing() || !m_setup.dialogs)
        return;
    // The field's first ten characters are parsed as the starting date. An empty or unparsable
    // value starts the picker at today instead.
    QDate start = DateText::parse(ledger.text(field).left(10));
    if (!start.isValid())
        start = DateText::parse(context().state.TodayText);
    if (const std::optional<QDate> date = m_setup.dialogs->pickDate(start))
        qobject_cast<TZBDBComboEdit *>(m_controls.value(field))->setPicked(date->toString(Qt::ISODate));
}

void TEditIntoOutMoneyAccountForm::MonthClick()
{
    TZBQuery &ledger = *m_setup.ledger;
    if (!ledger.isEditing())
        return;
    // The current month, trimmed, seeds the dialog; cancelling leaves the field unchanged.
    if (const std::optional<QString> month = m_setup.chooseMonth(ledger.text(QStringLiteral("MONEY_MONTH")).trimmed()))
        qobject_cast<TZBDBComboEdit *>(m_controls.value(QStringLiteral("MONEY_MONTH")))->setPicked(*month);
}

void TEditIntoOutMoneyAccountForm::CategoryClick()
{
    TZBQuery &ledger = *m_setup.ledger;
    if (!ledger.isEditing())
        return;
    const std::optional<PickedRootCategory> picked = m_setup.pickers->pickMoneyTypeRoot();
    // A cancelled pick, or one without a code, changes nothing.
    if (!picked || picked->code.isEmpty())
        return;
    // The id and the name are written together. The text of the read-only control is set directly,
    // so the name shows at once.
    ledger.setValue(QStringLiteral("MONEY_TYPE_ID"), picked->code);
    ledger.setValue(QStringLiteral("MONEY_TYPE_NAME"), picked->name);
    m_controls.value(QStringLiteral("MONEY_TYPE_NAME"))->setText(picked->name);
    *m_setup.lastCategory = {picked->code, picked->name};
}

void TEditIntoOutMoneyAccountForm::FormShow()
{
    TZBBasePopEditShowForm::FormShow();
    PrintButton->setEnabled(false);
    // m_shown makes the start-adding option act only on the first showing; later showings just
    // refresh the state.
    if (!m_shown) {
        m_shown = true;
        if (m_setup.startAdding)
            run([this] { AddClick(); });
    }
    followState();
}

void TEditIntoOutMoneyAccountForm::followState()
{
    TZBQuery &ledger = *m_setup.ledger;
    const bool editing = ledger.isEditing();
    // Auditing needs the verify right, an existing row and no edit in progress.
    OKButton->setEnabled(WindowRights.verify && !editing && !ledger.isEmpty());
    PrintButton->setEnabled(false);
    // An empty ledger that is not being edited shows no status. Otherwise the row's trimmed STATUS
    // is shown, on violet when it is the unaudited status.
    const QString status = ledger.isEmpty() && !editing ? QString() : ledger.text(QStringLiteral("STATUS")).trimmed();
    StatusLabel->setText(status);
    StatusLabel->setStyleSheet(status == LedgerService::unaudited() ? violet : QString());
}

void TEditIntoOutMoneyAccountForm::AddClick()
{
    // Today's date is refreshed before the new row is made.
    context().refreshToday();
    TZBQuery &ledger = *m_setup.ledger;
    // A new row takes over the current row's month and the category chosen last.
    const QString month = ledger.isEmpty() ? QString() : ledger.text(QStringLiteral("MONEY_MONTH")).trimmed();
    // The month was read before add(), while the query still stood on the old row.
    commands().add();
    // If add() did not enter editing, no defaults are written.
    if (!ledger.isEditing())
        return;
    if (!month.isEmpty())
        ledger.setValue(QStringLiteral("MONEY_MONTH"), month);
    // The category is copied only after one has been chosen through CategoryClick(), in this
    // window or in one sharing the holder.
    if (!m_setup.lastCategory->code.isEmpty()) {
        ledger.setValue(QStringLiteral("MONEY_TYPE_ID"), m_setup.lastCategory->code);
        ledger.setValue(QStringLiteral("MONEY_TYPE_NAME"), m_setup.lastCategory->name);
    }
    followState();
    m_controls.value(QStringLiteral("MONEY_MONTH"))->setFocus();
}

void TEditIntoOutMoneyAccountForm::DeleteClick()
{
    RequireDone(context().messages, m_service->remove());
    // Refreshes the label and the audit button for the row that is current after the delete.
    followState();
}

void TEditIntoOutMoneyAccountForm::SaveClick()
{
    // Focus leaves the controls first, and then commitAll() writes every bound control. A failed
    // commit ends the save quietly through SilentAbort.
    ButtonPanel->setFocus();
    if (!FieldBinding::commitAll(this))
        throw SilentAbort();
    // The query's own save is handed to the service as a callback. followState() comes before
    // RequireDone(), so the label and the button are updated whatever the outcome.
    const Outcome outcome = m_service->save([this] { commands().save(); });
    followState();
    RequireDone(context().messages, outcome);
}

void TEditIntoOutMoneyAccountForm::OKClick()
{
    // The new status comes from the chooseStatus hook, which is either the default dialog or one
    // passed in through Setup.
    const Outcome outcome = m_service->audit(m_setup.chooseStatus);
    followState();
    RequireDone(context().messages, outcome);
}
