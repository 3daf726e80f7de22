// The ledger window offscreen: it opens on an empty list, lists a category's months, corrects a
// month through the ledger editor (the closing balance following as it is typed), adds a month,
// audits a row, shows the entries behind it and sets the closing day.
#include "framework/grid/selectiondialogs.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbtreeview.h"
#include "money/hierarchy.h"
#include "money/ledger.h"
#include "money/ledgerservice.h"
#include "money/ui/teditintooutmoneyaccountform.h"
#include "money/ui/tintooutmoneyaccountform.h"
#include "money/ui/tsetaccountdateform.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// Every selection dialog answers as if the user cancelled it: no value, no date, item 0 and no
// edited lookup values. The form under test therefore never waits on a modal selection it was not
// scripted for.
struct NoDialogs final : SelectionDialogs
{
    std::optional<QString> selectValue(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QDate> pickDate(QDate) override { return std::nullopt; }
    int chooseItem(const QString &, const QStringList &, int) override { return 0; }
    std::optional<QString> editLookupValues(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Walks the whole tree depth-first and returns the first item whose node code equals code. Returns
// nullptr when no node has that code.
QTreeWidgetItem *nodeOf(TZBTreeView &tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (TZBTreeView::NodeCode(*it) == code)
            return *it;
    }
    return nullptr;
}

// Selecting all first makes the typed text replace what the field held instead of adding to it. A
// failed QVERIFY returns only from this helper, so the caller's next comparison reports the
// effect.
void typeInto(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestLedgerWindow : public QObject
{
    Q_OBJECT
private slots:
    void correctsAndAuditsTheMonths();
};

void TestLedgerWindow::correctsAndAuditsTheMonths()
{
    TestDatabase t;
    // Two categories under G001, ordered 1 and 2, so 收入 sorts before 支出 wherever rows are in
    // category order.
    for (const auto &[code, name, order] : {std::tuple{"001", "收入", 1}, std::tuple{"002", "支出", 2}})
        t->exec(
            QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,ORDER_ID) "
                           "VALUES(?,'G001',?,?)"),
            {QString::fromUtf8(code), QString::fromUtf8(name), order});
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    // Kept equal to the date the FormContext callback returns, so both sources of "today" agree.
    state.TodayText = QStringLiteral("2007-03-15");
    state.IsSystemUser = true;
    // Two audited entries of 收入 made January's and February's rows, one of 支出 its February.
    for (const auto &[id, type, date, into, out] :
         {std::tuple{"a", "001", "2007-01-10", 100.0, 0.0}, std::tuple{"b", "001", "2007-02-10", 20.0, 5.0},
          std::tuple{"c", "002", "2007-02-11", 0.0, 7.0}}) {
        // Each entry is stored already audited and then posted into the month table. That builds
        // the three month rows the window lists: 收入 January 100 in, 收入 February 20 in and 5 out,
        // and 支出 February 7 out.
        t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                               "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,?,?,?,'已审核')"),
                {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(type), QString::fromUtf8(date), into,
                 out});
        QVERIFY(PostToLedger(t.db(), state, QDate::fromString(QString::fromUtf8(date), Qt::ISODate),
                             QString::fromUtf8(type), QString::fromUtf8(type), true, out, into));
    }
    // Replaces every right of G001 with a single row carrying add and verify rights on the ledger
    // program. The count check fails at once if the compose or program name no longer matches.
    t->exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'"));
    t->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(COMPOSE_ID,PROGRAM_ID,USE_ID,ADD_RIGHT,VERIFY_RIGHT) "
                           "SELECT p.COMPOSE_ID,p.PROGRAM_ID,'G001','是','是' FROM SYS_PROGRAM_TABLE p "
                           "JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
                           "WHERE c.COMPOSE_NAME = '单位收支管理' AND p.PROGRAM_NAME = '单位收支台账录入编辑'"));
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'")).toInt(), 1);

    RecordingMessages messages;
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    // While this is false the find dialog counts as cancelled. That covers the one opened as the
    // form is shown, which is why the list starts empty.
    bool confirmFind = false;
    QStringList shownEntries;
    // Reassigned before each action that opens the editor; runEditor calls it between showing and
    // closing the editor.
    std::function<void(TEditIntoOutMoneyAccountForm &)> inEditor;
    TIntoOutMoneyAccountForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [&](auto &) { return confirmFind; };
    setup.chooseStatus = [](const QString &) { return std::optional(QStringLiteral("已审核")); };
    // Moves 2007年02月 on to 2007年03月 and hands back any other month unchanged. MonthClick relies on
    // this in the add step.
    setup.chooseMonth = [](const QString &current) {
        return std::optional(current == QStringLiteral("2007年02月") ? QStringLiteral("2007年03月") : current);
    };
    setup.runEditor = [&](TEditIntoOutMoneyAccountForm &editor) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        inEditor(editor);
        editor.close();
    };
    // Index 24 of DayBox is confirmed, and the closing day read back later is 25.
    setup.runSettings = [](TSetAccountDateForm &dialog) {
        dialog.DayBox->setCurrentIndex(24);
        dialog.OKButton->click();
    };
    // Records the four arguments so the entries step can compare them as one list.
    setup.showEntries = [&](const QString &code, const QString &name, const QString &start, const QString &end) {
        shownEntries = {code, name, start, end};
    };
    QWidget owner;
    TIntoOutMoneyAccountForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The find dialog opens at once; closed, it leaves an empty list.
    QCOMPARE(form.windowTitle(), QStringLiteral("单位收支台账录入编辑窗口"));
    QCOMPARE(form.SearchLabel->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(form.Query->recordCount(), 0);
    QVERIFY(!form.PrintButton->isEnabled());

    // All data lists every month in month and category order; 收入 narrows it to its own.
    confirmFind = true;
    form.FindButton->trigger();
    // The three rows are 收入 January, then 收入 February, then 支出 February: month order first,
    // category order within a month.
    QCOMPARE(form.Query->recordCount(), 3);
    QCOMPARE(form.Query->value(QStringLiteral("MONEY_TYPE_NAME")).toString(), QStringLiteral("收入"));
    QCOMPARE(form.Grid->footerText(QStringLiteral("STATUS")), QStringLiteral("合计:"));
    QVERIFY(form.Grid->footerText(QStringLiteral("MONEY_MONTH")).contains(QLatin1Char('3')));
    QVERIFY(!form.Query->findField(QStringLiteral("MONEY_TYPE_ID"))->isVisible());
    // Choosing the leaf node 001 narrows the list to its two months.
    form.Tree->setCurrentItem(nodeOf(*form.Tree, QStringLiteral("001")));
    QCOMPARE(form.Query->recordCount(), 2);
    QCOMPARE(nodeOf(*form.Tree, QStringLiteral("001"))->childCount(), 0);

    // January corrected in the editor: the closing balance follows as the income is typed, and
    // February brings the difference forward.
    inEditor = [&](TEditIntoOutMoneyAccountForm &editor) {
        QCOMPARE(editor.windowTitle(), QStringLiteral("单位收支台账录入编辑窗口"));
        QCOMPARE(editor.StatusLabel->text(), QStringLiteral("未审核"));
        editor.EditButton->click();
        typeInto(editor.control(QStringLiteral("INTO_MONEY")), QStringLiteral("110.5"));
        QCOMPARE(editor.control(QStringLiteral("TODAY_MONEY"))->text(), QStringLiteral("110.50"));
        QTest::keyClick(editor.control(QStringLiteral("INTO_MONEY")), Qt::Key_F8);
        QCOMPARE(messages.texts(), QStringList{});
    };
    form.Query->first();
    form.EditButton->trigger();
    // The correction is carried forward: February's opening balance becomes January's new closing
    // 110.5 instead of 100.
    QCOMPARE(t.scalar(QStringLiteral("SELECT PRIOR_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = '001' "
                                     "AND MONEY_MONTH = '2007年02月'"))
                 .toDouble(),
             110.5);
    QCOMPARE(ledgerViolations(t.db(), true, false), QStringList{});

    // A new month takes over the current month (changed with the month dialog); the category is picked.
    form.Query->last();
    pickers.rootCategories = {PickedRootCategory{0, QStringLiteral("001"), QStringLiteral("收入")}};
    inEditor = [&](TEditIntoOutMoneyAccountForm &editor) {
        QCOMPARE(editor.control(QStringLiteral("MONEY_MONTH"))->text(), QStringLiteral("2007年02月"));
        QCOMPARE(editor.control(QStringLiteral("MONEY_TYPE_NAME"))->text(), QString());
        editor.CategoryClick();
        QCOMPARE(editor.control(QStringLiteral("MONEY_TYPE_NAME"))->text(), QStringLiteral("收入"));
        editor.MonthClick();
        QCOMPARE(editor.control(QStringLiteral("MONEY_MONTH"))->text(), QStringLiteral("2007年03月"));
        typeInto(editor.control(QStringLiteral("MONEY_START_DATE")), QStringLiteral("2007-03-01"));
        typeInto(editor.control(QStringLiteral("MONEY_END_DATE")), QStringLiteral("2007-03-31"));
        // February's closing is 110.5 + 20 − 5 = 125.5, entered as March's opening balance. With
        // 0.5 out, March closes at 125.0.
        typeInto(editor.control(QStringLiteral("PRIOR_MONEY")), QStringLiteral("125.5"));
        typeInto(editor.control(QStringLiteral("OUT_MONEY")), QStringLiteral("0.5"));
        QTest::keyClick(editor.control(QStringLiteral("OUT_MONEY")), Qt::Key_F8);
        QCOMPARE(messages.texts(), QStringList{});
    };
    form.AddButton->trigger();
    // Three rows now: the filtered list of two gained March.
    QCOMPARE(form.Query->recordCount(), 3);
    QCOMPARE(t.scalar(QStringLiteral("SELECT TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_MONTH = '2007年03月'"))
                 .toDouble(),
             125.0);
    QCOMPARE(ledgerViolations(t.db(), true, false), QStringList{});

    // Audited from the window: only the status changes.
    form.Query->first();
    form.AuditButton->trigger();
    QCOMPARE(form.Query->value(QStringLiteral("STATUS")).toString(), QStringLiteral("已审核"));
    QCOMPARE(form.Query->value(QStringLiteral("TODAY_MONEY")).toDouble(), 110.5);

    // The entries behind the row, and the closing day.
    form.EntriesButton->click();
    // The start and end passed on are the first and last day of the row's month.
    QCOMPARE(shownEntries, (QStringList{"001", "收入", "2007-01-01", "2007-01-31"}));
    QVERIFY(form.SettingsButton->isVisible());
    form.SettingsButton->trigger();
    QCOMPARE(LedgerService::closingDay(t.db()), 25);
    QCOMPARE(messages.texts(), QStringList{});
}

QTEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
