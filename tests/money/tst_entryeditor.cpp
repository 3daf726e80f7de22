// The entry editor offscreen: it opens on the journal, a new entry is typed and saved with the
// keys, then audited into the ledger.
#include "framework/grid/selectiondialogs.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbcomboedit.h"
#include "money/moneyfieldtable.h"
#include "money/ui/teditintooutmoneyform.h"
#include "money/ui/tsetstatusform.h"
#include "support/journalfixture.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Types text key by key, Chinese included (QTest::keyClicks takes Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    // Each QChar is sent as a press and a release carrying that character as event text with no
    // key code, so the focused edit inserts it from the text.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The selection dialogs answered from a script; each opening is recorded.
struct ScriptedDialogs final : SelectionDialogs
{
    // Each opening of the date picker or of a lookup list, as text, in the order they happened.
    QStringList opened;
    // What pickDate answers; a case sets it before the click that opens the picker.
    std::optional<QDate> date;
    // What editLookupValues answers.
    std::optional<QString> value;

    // selectValue and chooseItem answer nothing and are not recorded, so they never show up in
    // opened.
    std::optional<QString> selectValue(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QDate> pickDate(QDate start) override
    {
        // The start date is recorded in ISO form, which shows whether the picker opened at the
        // working date.
        opened << QStringLiteral("date ") + start.toString(Qt::ISODate);
        return date;
    }
    int chooseItem(const QString &, const QStringList &, int) override { return 0; }
    std::optional<QString> editLookupValues(const QString &column, const QString &displayName,
                                            const QString &table) override
    {
        opened << QStringLiteral("list %1 %2 %3").arg(column, displayName, table);
        return value;
    }
};

// A database with one category and the journal's default fields, the journal open on it.
struct Fixture
{
    Fixture()
    {
        // Category 001 under G001, the one the setup selects.
        t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                               "VALUES('001','G001','收入')"));
        // The default journal definitions decide which controls the editor builds, so
        // MONEY_TEXT_FIELD1 gets one and MONEY_TEXT_FIELD2 does not.
        MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
        state.CurrentUserName = QStringLiteral("张三");
        JournalFixture::configure(journal);
        journal.setUpdateSql(EntryService::journalUpdateSql());
        // The journal is opened before the setup is pointed at it.
        journal.OpenData();
        setup.journal = &journal;
        setup.pickers = &pickers;
        setup.dialogs = &dialogs;
        // Automatic numbering in mode 1, a monthly serial counted over categories, so the first
        // new entry draws serial 000001.
        setup.numbering = {true, 1};
        setup.selectedCategory = {QStringLiteral("001"), QStringLiteral("收入")};
    }

    // t, messages and state are declared before context, which is built from them; members are
    // initialised in declaration order.
    TestDatabase t;
    RecordingMessages messages;
    AppState state;
    // The context's clock returns a fixed working date, from which the drawn number and the
    // picker's start date are derived.
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    TZBQuery journal;
    ScriptedPickers pickers;
    ScriptedDialogs dialogs;
    // Completed in the constructor body, after every member above exists.
    TEditIntoOutMoneyForm::Setup setup;
};

} // namespace

class TestEntryEditor : public QObject
{
    Q_OBJECT
private slots:
    void typesAndAuditsAnEntry();
    void statusDialogProposesTheOtherStatus();
    void pickersFillTheEntry();
};

void TestEntryEditor::typesAndAuditsAnEntry()
{
    Fixture f;
    QStringList proposed;
    // startAdding makes the editor open on a new record.
    f.setup.startAdding = true;
    // The status dialog is replaced by EntryService's own proposal, recorded and then accepted as
    // the choice.
    f.setup.chooseStatus = [&proposed](const QString &current) {
        proposed << EntryService::proposedStatus(current);
        return std::optional(proposed.last());
    };
    TEditIntoOutMoneyForm editor(f.context, nullptr, f.setup);
    editor.show();
    // The focus checks below need the window exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The new entry is open with its drawn number focused; print waits for the templates.
    QCOMPARE(editor.windowTitle(), QStringLiteral("单位收支资料录入编辑窗口"));
    QVERIFY(f.journal.isEditing());
    QLineEdit *number = editor.control(QStringLiteral("MONEY_ID"));
    QVERIFY(number);
    // Drawn from the working date with serial 000001, because the journal is empty.
    QCOMPARE(number->text(), QStringLiteral("200703000001"));
    // QTRY retries until focus arrives, since focus may be given after show returns.
    QTRY_COMPARE(QApplication::focusWidget(), number);
    QVERIFY(!editor.PrintButton->isEnabled());
    // The category can still be changed while the new entry is edited.
    QVERIFY(editor.CategoryButton->isEnabled());
    QCOMPARE(editor.PathLabel->text(), QStringLiteral("收入"));
    QVERIFY(!editor.control(QStringLiteral("MONEY_TEXT_FIELD2"))); // not defined

    // Type the summary and the income; Enter moves on, a third decimal is refused.
    QLineEdit *summary = editor.control(QStringLiteral("MONEY_TEXT_FIELD1"));
    QLineEdit *income = editor.control(QStringLiteral("MONEY_INTO_NUMBER"));
    summary->setFocus();
    type(summary, QStringLiteral("办公用品"));
    // Return moves focus on to the next field.
    QTest::keyClick(summary, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(income));
    // keyClicks is enough here, as digits and the point are Latin-1; the third decimal is refused
    // keystroke by keystroke.
    QTest::keyClicks(income, QStringLiteral("12.345"));
    QCOMPARE(income->text(), QStringLiteral("12.34"));
    // F8 saves: afterwards the journal is out of editing and the typed values are in the table.
    QTest::keyClick(income, Qt::Key_F8);

    QCOMPARE(f.messages.texts(), QStringList{});
    QVERIFY(!f.journal.isEditing());
    QCOMPARE(f.t.scalar(QStringLiteral("SELECT MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("办公用品"));
    QCOMPARE(f.t.scalar(QStringLiteral("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE")).toDouble(), 12.34);
    QCOMPARE(f.t.scalar(QStringLiteral("SELECT MONEY_TYPE_ID FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("001"));
    QCOMPARE(editor.StatusLabel->text(), QStringLiteral("未审核"));
    // The category button is disabled again once the entry is only browsed.
    QVERIFY(!editor.CategoryButton->isEnabled());

    // F3 audits it: the dialog proposes 已审核, the ledger counts it.
    QVERIFY(editor.OKButton->isEnabled());
    QCOMPARE(editor.OKButton->text(), QStringLiteral("审核[F3]"));
    // F3 goes to the focused widget, or to the editor when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &editor, Qt::Key_F3);
    // The dialog was asked exactly once and proposed the audited status from the unaudited one.
    QCOMPARE(proposed, QStringList{QStringLiteral("已审核")});
    QCOMPARE(f.t.scalar(QStringLiteral("SELECT STATUS FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("已审核"));
    QCOMPARE(editor.StatusLabel->text(), QStringLiteral("已审核"));
    // After the audit the ledger satisfies its invariants.
    QCOMPARE(ledgerViolations(f.t.db()), QStringList{});
    QCOMPARE(f.messages.texts(), QStringList{});
}

void TestEntryEditor::statusDialogProposesTheOtherStatus()
{
    RecordingMessages messages;
    // Opened on the audited status, the dialog starts on the other one.
    TSetStatusForm form(QStringLiteral("已审核"), messages, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("状态选择窗口"));
    QCOMPARE(form.chosen(), QStringLiteral("未审核"));
    // With the choice cleared, OK refuses with a message and leaves the dialog open and not
    // accepted.
    form.StatusBox->setCurrentIndex(-1);
    form.show();
    form.OKClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("必须选择状态")});
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void TestEntryEditor::pickersFillTheEntry()
{
    Fixture f;
    f.setup.startAdding = true;
    TEditIntoOutMoneyForm editor(f.context, nullptr, f.setup);
    editor.show();
    QVERIFY(f.journal.isEditing());
    // The drop button of the field's TZBComboEdit.
    const auto button = [&](const char *field) {
        return qobject_cast<TZBComboEdit *>(editor.control(QString::fromLatin1(field)))->button();
    };

    // An empty date opens the picker at the working date; the chosen date goes in.
    f.journal.setValue(QStringLiteral("MONEY_DATE"), QString());
    // The scripted answer is set before the click that opens the picker.
    f.dialogs.date = QDate(2007, 3, 9);
    QTest::mouseClick(button("MONEY_DATE"), Qt::LeftButton);
    QCOMPARE(f.journal.text(QStringLiteral("MONEY_DATE")), QStringLiteral("2007-03-09"));
    // The summary's pick list is its own table, titled with the column's caption.
    f.dialogs.value = QStringLiteral("差旅");
    QTest::mouseClick(button("MONEY_TEXT_FIELD1"), Qt::LeftButton);
    QCOMPARE(f.journal.text(QStringLiteral("MONEY_TEXT_FIELD1")), QStringLiteral("差旅"));
    // Both openings in order; the lookup names the column, its caption and the table of its pick
    // list.
    QCOMPARE(f.dialogs.opened, (QStringList{QStringLiteral("date 2007-03-15"),
                                            QStringLiteral("list MONEY_TEXT_FIELD1 摘要 ZB_MONEY_TEXT_FIELD1_TABLE")}));
    // The employee brings the department.
    f.pickers.employees = {PickedEmployee{QStringLiteral("李四"), QStringLiteral("G001001"), QStringLiteral("财务科")}};
    QTest::mouseClick(button("MONEY_EMPLOYEE_NAME"), Qt::LeftButton);
    QCOMPARE(f.journal.text(QStringLiteral("MONEY_EMPLOYEE_NAME")), QStringLiteral("李四"));
    QCOMPARE(f.journal.text(QStringLiteral("MONEY_DEPT_NAME")), QStringLiteral("财务科"));

    // While browsing the pickers stay shut.
    QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
    QVERIFY(!f.journal.isEditing());
    QTest::mouseClick(button("MONEY_DATE"), Qt::LeftButton);
    // No picker opened while browsing: the count is still the two openings from before.
    QCOMPARE(f.dialogs.opened.size(), 2);
    QCOMPARE(f.messages.texts(), QStringList{});
}

// The widgets need a full QApplication, hence QTEST_MAIN.
QTEST_MAIN(TestEntryEditor)
#include "tst_entryeditor.moc"
