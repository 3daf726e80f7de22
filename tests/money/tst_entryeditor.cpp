// The entry editor offscreen: it opens on the journal, a new entry is typed and saved with the
// keys, then audited into the ledger.
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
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

namespace {

// Types text key by key, Chinese included (QTest::keyClicks takes Latin-1 only).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestEntryEditor : public QObject
{
    Q_OBJECT
private slots:
    void typesAndAuditsAnEntry();
    void statusDialogProposesTheOtherStatus();
};

void TestEntryEditor::typesAndAuditsAnEntry()
{
    TestDatabase t;
    RecordingMessages messages;
    t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                           "VALUES('001','G001','收入')"));
    QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal));
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    TZBQuery journal;
    JournalFixture::configure(journal);
    journal.setUpdateSql(EntryService::journalUpdateSql());
    journal.OpenData();
    ScriptedPickers pickers;
    QStringList proposed;

    TEditIntoOutMoneyForm::Setup setup;
    setup.journal = &journal;
    setup.pickers = &pickers;
    setup.numbering = {true, 1};
    setup.selectedCategory = {QStringLiteral("001"), QStringLiteral("收入")};
    setup.startAdding = true;
    setup.chooseStatus = [&proposed](const QString &current) {
        proposed << EntryService::proposedStatus(current);
        return std::optional(proposed.last());
    };
    TEditIntoOutMoneyForm editor(context, nullptr, setup);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The new entry is open with its drawn number focused; print waits for the templates.
    QCOMPARE(editor.windowTitle(), QStringLiteral("单位收支资料录入编辑窗口"));
    QVERIFY(journal.isEditing());
    QLineEdit *number = editor.control(QStringLiteral("MONEY_ID"));
    QVERIFY(number);
    QCOMPARE(number->text(), QStringLiteral("200703000001"));
    QTRY_COMPARE(QApplication::focusWidget(), number);
    QVERIFY(!editor.PrintButton->isEnabled());
    QVERIFY(editor.CategoryButton->isEnabled());
    QCOMPARE(editor.PathLabel->text(), QStringLiteral("收入"));
    QVERIFY(!editor.control(QStringLiteral("MONEY_TEXT_FIELD2"))); // not defined

    // Type the summary and the income; Enter moves on, a third decimal is refused.
    QLineEdit *summary = editor.control(QStringLiteral("MONEY_TEXT_FIELD1"));
    QLineEdit *income = editor.control(QStringLiteral("MONEY_INTO_NUMBER"));
    summary->setFocus();
    type(summary, QStringLiteral("办公用品"));
    QTest::keyClick(summary, Qt::Key_Return);
    QTest::keyClicks(income, QStringLiteral("12.345"));
    QCOMPARE(income->text(), QStringLiteral("12.34"));
    QTest::keyClick(income, Qt::Key_F8);

    QCOMPARE(messages.texts(), QStringList{});
    QVERIFY(!journal.isEditing());
    QCOMPARE(t.scalar(QStringLiteral("SELECT MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("办公用品"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE")).toDouble(), 12.34);
    QCOMPARE(t.scalar(QStringLiteral("SELECT MONEY_TYPE_ID FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("001"));
    QCOMPARE(editor.StatusLabel->text(), QStringLiteral("未审核"));
    QVERIFY(!editor.CategoryButton->isEnabled());

    // F3 audits it: the dialog proposes 已审核, the ledger counts it.
    QVERIFY(editor.OKButton->isEnabled());
    QCOMPARE(editor.OKButton->text(), QStringLiteral("审核[F3]"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &editor, Qt::Key_F3);
    QCOMPARE(proposed, QStringList{QStringLiteral("已审核")});
    QCOMPARE(t.scalar(QStringLiteral("SELECT STATUS FROM ZB_INTO_OUT_MONEY_TABLE")).toString(),
             QStringLiteral("已审核"));
    QCOMPARE(editor.StatusLabel->text(), QStringLiteral("已审核"));
    QCOMPARE(ledgerViolations(t.db()), QStringList{});
    QCOMPARE(messages.texts(), QStringList{});
}

void TestEntryEditor::statusDialogProposesTheOtherStatus()
{
    RecordingMessages messages;
    TSetStatusForm form(QStringLiteral("已审核"), messages, nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("状态选择窗口"));
    QCOMPARE(form.chosen(), QStringLiteral("未审核"));
    form.StatusBox->setCurrentIndex(-1);
    form.show();
    form.OKClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("必须选择状态")});
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestEntryEditor)
#include "tst_entryeditor.moc"
