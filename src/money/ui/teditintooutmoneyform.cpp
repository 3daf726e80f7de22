/*
 * Builds and drives the journal entry editor. The constructor creates an EntryService over the
 * journal, puts the category path row above the client panel and the status strip below it, and
 * then lays out one bound edit per placement computed from the money field definitions.
 * Combo-style controls send their button, and Enter on an empty date, to pick. pick fills the edit
 * from the date dialog, a lookup list, the department picker or the employee picker, and only
 * while the journal is editing. Each command hands its rule to the service with the base form's
 * command as the callback, refreshes the strips and passes the Outcome to RequireDone.
 */
#include "money/ui/teditintooutmoneyform.h"

#include "framework/grid/selectiondialogs.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/tzbdbcomboedit.h"
#include "framework/ui/tzbdbedit.h"
#include "money/hierarchypickers.h"
#include "money/moneyfieldtable.h"
#include "money/ui/tsetstatusform.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Width in pixels of the caption column; each control starts captionWidth + 4 to the right of its
// placement's x.
constexpr int captionWidth = 62;
// Vertical pitch of layout rows: row n's caption and control sit at margin + n * rowHeight + 3, so
// row 2 sits at 8 + 56 + 3 = 67.
constexpr int rowHeight = 28;
constexpr int margin = 8;

// Stylesheet for the status strip while the record's STATUS equals EntryService::unaudited().
const QString violet = QStringLiteral("background-color: rgb(255, 210, 255);");

} // namespace

TEditIntoOutMoneyForm::TEditIntoOutMoneyForm(const FormContext &context, QWidget *owner, Setup setup)
    : TZBBasePopEditShowForm(context, owner)
    , CategoryButton(new QPushButton(QStringLiteral("账款类别选择"), this))
    , PathLabel(new QLabel(this))
    , StatusLabel(new QLabel(this))
    , m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("单位收支资料录入编辑窗口"));
    setObjectName(QStringLiteral("EditIntoOutMoneyForm"));
    CategoryButton->setObjectName(QStringLiteral("CategoryButton"));
    PathLabel->setObjectName(QStringLiteral("PathLabel"));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    OKButton->setText(QStringLiteral("审核[F3]"));
    // Printing a voucher waits for the report templates.
    WindowRights = {m_setup.rights.add, false, m_setup.rights.verify};

    // The journal and pickers from Setup are dereferenced here, so both must be non-null before
    // the form is built.
    m_service = std::make_unique<EntryService>(context.db, context.state, *m_setup.journal, *m_setup.pickers,
                                               m_setup.numbering);
    m_service->setSelectedCategory(m_setup.selectedCategory);
    // Without a supplied chooser, the audit falls back to TSetStatusForm's dialog, parented to
    // this window.
    if (!m_setup.chooseStatus) {
        m_setup.chooseStatus = [this](const QString &current) {
            return TSetStatusForm::choose(current, this->context().messages, this);
        };
    }

    auto *top = new QWidget(this);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(margin, 4, margin, 4);
    topRow->addWidget(PathLabel, 1);
    topRow->addWidget(CategoryButton);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setFrameShape(QFrame::Panel);
    StatusLabel->setFrameShadow(QFrame::Sunken);
    StatusLabel->setAutoFillBackground(true);
    // Relies on the base form's layout being a QVBoxLayout. The path row goes in at index 0, and
    // the status strip at index 2, just after the item that was first before that insert.
    auto *outer = qobject_cast<QVBoxLayout *>(layout());
    outer->insertWidget(0, top);
    outer->insertWidget(2, StatusLabel);
    connect(CategoryButton, &QPushButton::clicked, this, [this] { run([this] { CategoryClick(); }); });

    // The data set is attached before the controls bind to it, and followState runs once at the
    // end so the buttons match the journal before its first state change.
    setDataSet(m_setup.journal);
    layOut();
    connect(m_setup.journal, &DataSet::stateChanged, this, [this] { followState(); });
    // Moving to another row refreshes only the two strips, not the buttons.
    connect(m_setup.journal, &DataSet::currentRowChanged, this, [this] { showStrips(); });
    followState();
}

TEditIntoOutMoneyForm::~TEditIntoOutMoneyForm() = default;

void TEditIntoOutMoneyForm::layOut()
{
    // Placements arrive in the order EntryLayout gives them, and that order also becomes the tab
    // order.
    const QList<EntryLayout::Placement> placements = EntryLayout::layout(MoneyFieldTable(context().db).definitions());
    QWidget *previous = nullptr;
    int rows = 0;
    for (const EntryLayout::Placement &placement : placements) {
        auto *caption = new QLabel(placement.caption, ClientPanel);
        caption->setGeometry(margin + placement.x, margin + placement.row * rowHeight + 3, captionWidth, 21);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit *control = makeControl(placement, ClientPanel);
        control->setGeometry(margin + placement.x + captionWidth + 4, margin + placement.row * rowHeight + 3,
                             placement.width, 21);
        caption->setBuddy(control);
        // Keys are upper-cased; control() upper-cases its argument too, so lookups ignore case.
        m_controls.insert(placement.fieldName.toUpper(), control);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
        // The row count comes from whichever placement is last, so the panel height follows that
        // placement's row.
        rows = placement.row + 1;
    }
    // The width leaves room for a control three column pitches to the right of the first one. The
    // height is one rowHeight per row plus both margins, so 3 rows give 16 + 84 = 100.
    ClientPanel->setMinimumSize(2 * margin + captionWidth + 4 + EntryLayout::columnPitch * 3 +
                                    EntryLayout::controlWidth,
                                2 * margin + rows * rowHeight);
}

QLineEdit *TEditIntoOutMoneyForm::makeControl(const EntryLayout::Placement &placement, QWidget *panel)
{
    using Control = EntryLayout::Control;
    QLineEdit *result = nullptr;
    EditBehaviour *behaviour = nullptr;
    // Date, pick-list, department and employee fields get a combo edit with a button; every other
    // field gets a plain bound edit.
    if (placement.control == Control::Date || placement.control == Control::PickList ||
        placement.control == Control::Department || placement.control == Control::Employee) {
        auto *edit = new TZBDBComboEdit(panel);
        edit->bind(m_setup.journal, placement.fieldName);
        // Dates and pick lists show a drop-down glyph; the department and employee pickers show an
        // ellipsis.
        edit->setGlyphKind(placement.control == Control::PickList || placement.control == Control::Date
                               ? TZBComboEdit::TGlyphKind::gkDropDown
                               : TZBComboEdit::TGlyphKind::gkEllipsis);
        connect(edit, &TZBComboEdit::buttonClicked, this,
                [this, placement] { run([this, placement] { pick(placement); }); });
        behaviour = &edit->behaviour();
        if (placement.control == Control::Date) {
            behaviour->setEditType(TEditTypes::etDate);
            // Enter on an empty date opens the picker as well.
            behaviour->OnSelect = [this, edit, placement](bool &handled) {
                // Outside editing, or with text present, the key is left to the default handling.
                if (edit->text().trimmed().isEmpty() && m_setup.journal->isEditing()) {
                    handled = true;
                    run([this, placement] { pick(placement); });
                }
            };
        }
        result = edit;
    } else {
        auto *edit = new TZBDBEdit(panel);
        edit->bind(m_setup.journal, placement.fieldName);
        behaviour = &edit->behaviour();
        result = edit;
    }
    result->setObjectName(placement.fieldName);
    // Any field with a positive maxLength becomes a float entry capped at that length, and this
    // also replaces the etDate type set for a date field.
    if (placement.maxLength > 0) {
        behaviour->setEditType(TEditTypes::etFloat);
        behaviour->setMaxLength(placement.maxLength);
    }
    if (placement.control == Control::Amount) {
        // Money takes two decimals: a third typed one is refused like any other wrong key.
        const std::function<bool(QChar)> fieldAccepts = behaviour->fieldAccepts;
        behaviour->fieldAccepts = [result, fieldAccepts](QChar typed) {
            if (fieldAccepts && !fieldAccepts(typed))
                return false;
            QString text = result->text();
            // The text the key would produce is built first: the typed character replaces the
            // selection or is inserted at the cursor. "12.3" with the cursor at 4 and '4' typed
            // gives "12.34"; a further '5' gives "12.345".
            const int start = result->hasSelectedText() ? result->selectionStart() : result->cursorPosition();
            text.replace(start, result->selectedText().size(), typed);
            return EntryService::withinCents(text);
        };
    }
    return result;
}

void TEditIntoOutMoneyForm::pick(const EntryLayout::Placement &placement)
{
    TZBQuery &journal = *m_setup.journal;
    // Pickers act only on a record being inserted or edited; otherwise a button click does
    // nothing.
    if (!journal.isEditing())
        return;
    // Plain edits are not combo edits, so the cast yields nullptr and nothing happens.
    auto *edit = qobject_cast<TZBDBComboEdit *>(control(placement.fieldName));
    if (!edit)
        return;
    using Control = EntryLayout::Control;
    const AppState &state = context().state;
    switch (placement.control) {
    case Control::Date: {
        if (!m_setup.dialogs)
            break;
        // The first ten characters of the stored text are read as an ISO date; an empty or
        // unparsable value starts the dialog at AppState's today.
        QDate start = QDate::fromString(journal.text(placement.fieldName).left(10), Qt::ISODate);
        if (!start.isValid())
            start = QDate::fromString(state.TodayText, Qt::ISODate);
        if (const std::optional<QDate> date = m_setup.dialogs->pickDate(start))
            edit->setPicked(date->toString(Qt::ISODate));
        break;
    }
    case Control::PickList: {
        if (!m_setup.dialogs)
            break;
        // The lookup table name is built from the field, so a field "kind" gives "ZB_KIND_TABLE".
        const QString table = QStringLiteral("ZB_") + placement.fieldName.toUpper() + QStringLiteral("_TABLE");
        if (const std::optional<QString> value =
                m_setup.dialogs->editLookupValues(placement.fieldName.toUpper(), placement.caption, table))
            edit->setPicked(*value);
        break;
    }
    case Control::Department:
        if (const std::optional<PickedNode> dept = m_setup.pickers->pickDept(QStringLiteral("G001"), state.OrgName))
            edit->setPicked(dept->name);
        break;
    case Control::Employee:
        // An employee is chosen, so that the entry gets a name and the name's department.
        if (const std::optional<PickedEmployee> employee = m_setup.pickers->pickEmployee(false);
            employee && !employee->employeeName.isEmpty()) {
            edit->setPicked(employee->employeeName);
            if (journal.findField(QStringLiteral("MONEY_DEPT_NAME")))
                journal.setValue(QStringLiteral("MONEY_DEPT_NAME"), employee->departmentName);
        }
        break;
    default:
        break;
    }
    // Focus returns to the edit whatever the picker returned.
    edit->setFocus();
}

void TEditIntoOutMoneyForm::FormShow()
{
    TZBBasePopEditShowForm::FormShow();
    PrintButton->setEnabled(false);
    // Only on the first show is the window moved 50 pixels below the top of the primary screen's
    // available area (keeping its x), and only then does startAdding trigger an add.
    if (!m_shown) {
        m_shown = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(x(), screen->availableGeometry().top() + 50);
        if (m_setup.startAdding)
            run([this] { AddClick(); });
    }
    followState();
}

void TEditIntoOutMoneyForm::followState()
{
    const bool editing = m_setup.journal->isEditing();
    CategoryButton->setEnabled(editing);
    // Auditing needs the verify right, a record at rest and a non-empty journal.
    OKButton->setEnabled(WindowRights.verify && !editing && !m_setup.journal->isEmpty());
    PrintButton->setEnabled(false);
    showStrips();
}

void TEditIntoOutMoneyForm::showStrips()
{
    PathLabel->setText(m_service->categoryPath());
    // An empty journal that is not inserting shows a blank strip; otherwise the strip shows the
    // trimmed STATUS.
    const QString status = m_setup.journal->isEmpty() && !m_setup.journal->isEditing()
                               ? QString()
                               : m_setup.journal->text(QStringLiteral("STATUS")).trimmed();
    StatusLabel->setText(status);
    StatusLabel->setStyleSheet(status == EntryService::unaudited() ? violet : QString());
}

void TEditIntoOutMoneyForm::focusField(const QString &fieldName)
{
    if (QLineEdit *edit = control(fieldName))
        edit->setFocus();
}

void TEditIntoOutMoneyForm::AddClick()
{
    context().refreshToday();
    // The service decides whether to add and runs commands().add() as its callback. The strips
    // refresh before the outcome is reported, and focus then goes to the field the service names.
    const Outcome outcome = m_service->add([this] { commands().add(); });
    showStrips();
    RequireDone(context().messages, outcome);
    focusField(m_service->focusField());
}

void TEditIntoOutMoneyForm::EditClick()
{
    context().refreshToday();
    const Outcome outcome = m_service->edit([this] { commands().edit(); });
    // After an edit, focus goes to MONEY_ID whatever the outcome.
    focusField(QStringLiteral("MONEY_ID"));
    RequireDone(context().messages, outcome);
}

void TEditIntoOutMoneyForm::DeleteClick()
{
    TZBBasePopEditShowForm::DeleteClick();
    showStrips();
}

void TEditIntoOutMoneyForm::SaveClick()
{
    // Moving focus off the edits first; a failed commit aborts silently before the service runs.
    ButtonPanel->setFocus();
    // Qt writes nothing when the focus leaves; the typed value goes into the record here.
    if (!FieldBinding::commitAll(this))
        throw SilentAbort();
    const Outcome outcome = m_service->save([this] { commands().save(); });
    // On failure the cursor goes to the field the service points at.
    if (!outcome)
        focusField(m_service->focusField());
    showStrips();
    RequireDone(context().messages, outcome);
}

void TEditIntoOutMoneyForm::CancelClick()
{
    TZBBasePopEditShowForm::CancelClick();
    // Cancelling restores the row, so the path and status strips are redrawn from it.
    showStrips();
}

void TEditIntoOutMoneyForm::OKClick()
{
    const Outcome outcome = m_service->audit(m_setup.chooseStatus);
    // Strips refresh even when the audit fails, so the status strip shows the STATUS now in the
    // record.
    showStrips();
    RequireDone(context().messages, outcome);
}

void TEditIntoOutMoneyForm::CategoryClick()
{
    const Outcome outcome = m_service->chooseCategory();
    // The category path strip is redrawn after any choice, including a cancelled one.
    showStrips();
    RequireDone(context().messages, outcome);
}
