// The journal window against a careless user and a second workstation: its footers follow the
// rows it shows, whatever the search and the category say about them.
#include "framework/grid/selectiondialogs.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindformdialog.h"
#include "framework/ui/tzbedit.h"
#include "money/ui/teditintooutmoneyform.h"
#include "money/ui/tmoneyintooutform.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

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

} // namespace

class TestJournalBreak : public QObject
{
    Q_OBJECT
private slots:
    void footersCoverTheRowsShown();
    void findKeepsItsConditions();
};

// The list shows what it loaded and what was written through the window since; the footers count
// exactly those rows, also where the search or the category would not select them.
void TestJournalBreak::footersCoverTheRowsShown()
{
    TestDatabase t;
    for (const char *code : {"001", "002"})
        t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                               "VALUES(?,'G001',?)"),
                {QString::fromLatin1(code), QString::fromLatin1(code)});
    t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                           "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
                           "VALUES ('r0', '1', '002', '2007-03-01', 0, 30, '未审核')"));
    t->exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'"));
    t->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(COMPOSE_ID,PROGRAM_ID,USE_ID,ADD_RIGHT) "
                           "SELECT p.COMPOSE_ID,p.PROGRAM_ID,'G001','是' FROM SYS_PROGRAM_TABLE p "
                           "JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
                           "WHERE c.COMPOSE_NAME = '单位收支管理' AND p.PROGRAM_NAME = '单位收支数据录入编辑'"));
    RecordingMessages messages;
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2007-03-15");
    state.IsSystemUser = true;
    FormContext context{t.db(), state, messages, [] { return QDate(2007, 3, 15); }};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    bool confirmFind = false;
    QString income;

    TMoneyIntoOutForm::Setup setup;
    setup.autoNumber = true;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [&](auto &) { return confirmFind; };
    setup.runEditor = [&](TEditIntoOutMoneyForm &editor) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QLineEdit *edit = editor.control(QStringLiteral("MONEY_INTO_NUMBER"));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, income);
        QTest::keyClick(edit, Qt::Key_F8);
        editor.close();
    };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Rows listed, rows counted, income and expense in cents.
    const auto footers = [&form] {
        return QList<qint64>{form.Query->recordCount(), form.totals().rows, form.totals().income,
                             form.totals().expense};
    };

    // Nothing shown after the find dialog was closed; an entry added then is shown and counted.
    QCOMPARE(footers(), (QList<qint64>{0, 0, 0, 0}));
    pickers.moneyTypes = {PickedNode{QStringLiteral("001"), QStringLiteral("001")}};
    income = QStringLiteral("0.1");
    form.AddClick();
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(footers(), (QList<qint64>{1, 1, 10, 0}));
    income = QStringLiteral("0.2");
    form.AddClick();
    QCOMPARE(footers(), (QList<qint64>{2, 2, 30, 0}));

    // A new search lists what it selects again, without the entries added before.
    confirmFind = true;
    form.FindClick();
    QCOMPARE(footers(), (QList<qint64>{3, 3, 30, 3000}));
    messages.answer({true});
    form.Query->moveTo(0);
    form.DeleteClick();
    QCOMPARE(footers(), (QList<qint64>{2, 2, 30, 0}));
}

// The find dialog opens again with the conditions of the last search, to be narrowed or widened.
void TestJournalBreak::findKeepsItsConditions()
{
    TestDatabase t;
    for (const char *id : {"1", "2"})
        t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                               "MONEY_DATE, STATUS) VALUES (?, ?, '001', '2007-03-01', '未审核')"),
                {QString::fromLatin1(id), QString::fromLatin1(id)});
    RecordingMessages messages;
    AppState state;
    FormContext context{t.db(), state, messages};
    ScriptedPickers pickers;
    NoDialogs dialogs;
    QStringList offered; // what each opening of the dialog showed
    TMoneyIntoOutForm::Setup setup;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.runFind = [&](TFindFormDialog &find) {
        FindWindow *window = find.prepare();
        offered << find.DisplayText();
        if (offered.size() == 1) {
            window->FieldBox->setCurrentIndex(window->FieldBox->findText(QStringLiteral("记录编号")));
            window->RelationBox->setCurrentIndex(window->RelationBox->findText(QStringLiteral("等于")));
            window->TextEdit->setText(QStringLiteral("2"));
            window->AddClick();
        }
        window->OKClick();
        return window->result() == QDialog::Accepted;
    };
    QWidget owner;
    TMoneyIntoOutForm form(context, &owner, setup);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Query->recordCount(), 1);
    const QString label = form.SearchLabel->text();
    QVERIFY(label != QStringLiteral("查找条件："));

    form.FindClick();
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(offered.size(), 2);
    QCOMPARE(QStringLiteral("查找条件：") + offered.at(1), label);
    QCOMPARE(form.Query->recordCount(), 1);
    QCOMPARE(form.SearchLabel->text(), label);
}

QTEST_MAIN(TestJournalBreak)
#include "tst_journalbreak.moc"
