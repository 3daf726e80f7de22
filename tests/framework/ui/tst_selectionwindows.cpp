/*
 * Opens each selection window the framework offers on a test database and answers it as a user
 * would, through keys, buttons or calls on the form. Fixture fills the code table, sets the
 * current user and builds a FormContext whose clock always returns the same date. Windows opened
 * directly are driven in place. Windows opened through WindowSelectionDialogs are answered from
 * the BeforeShow hook, and answering delays each answer until that window's modal loop is running.
 * Each test then checks what the calling function returns and what messages were recorded.
 */
#include "framework/grid/pickfunctions.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"
#include "framework/ui/tdateform.h"
#include "framework/ui/tselecteditform.h"
#include "framework/ui/tselectform.h"
#include "framework/ui/tselectitemform.h"
#include "framework/ui/tselectitemqueryform.h"
#include "framework/ui/tselectmonthform.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/windowselectiondialogs.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Every code-table test works on this one table and column. Fixture inserts its values here, and
// the windows open on the same names.
const QString table = QStringLiteral("ZB_MONEY_TEXT_FIELD2_TABLE");
const QString column = QStringLiteral("MONEY_TEXT_FIELD2");

struct Fixture
{
    explicit Fixture(const QStringList &values = {})
    {
        state.CurrentUserId = QStringLiteral("U1");
        state.CurrentUserName = QStringLiteral("张三");
        // SqlStatement::text adds each value as a literal. The value 办'事 has to be stored intact,
        // because codeTableEditorWindow later searches for it.
        for (const QString &v : values) {
            SqlStatement s(QStringLiteral("INSERT INTO ZB_MONEY_TEXT_FIELD2_TABLE(MONEY_TEXT_FIELD2) VALUES("));
            s.text(v).append(")");
            db.db().exec(s);
        }
    }
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    // Members are built in the order they are declared, so db, messages and state exist before
    // context refers to them. The clock always returns the same date, whatever day the test runs.
    FormContext context{db.db(), state, messages, [] { return QDate(2026, 12, 9); }};
    // owner is the parent widget that the windows under test are opened on.
    QWidget owner;
};

// Runs answer once the dialog the seam opens is running modally.
template <class Dialog> std::function<void(QDialog *)> answering(std::function<void(Dialog &)> answer)
{
    return [answer](QDialog *dialog) {
        // Using the dialog as the timer's context means the answer runs only once the modal event
        // loop processes events, and it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, answer] { answer(*qobject_cast<Dialog *>(dialog)); });
    };
}

} // namespace

class TestSelectionWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codeTableEditorWindow()
    {
        Fixture f({QStringLiteral("办公"), QStringLiteral("差旅"), QStringLiteral("办'事")});
        TSelectEditForm form(f.context, &f.owner);
        form.OpenOn(column, QStringLiteral("用途"), table);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("用途数据选择编辑窗口"));
        QCOMPARE(form.InputLabel->text(), QStringLiteral("按回车键进行查找"));
        QVERIFY(form.SearchEdit->isVisible());
        QVERIFY(form.OKButton->isEnabled());

        // Enter in the search edit lists the values containing the text, apostrophe and all.
        form.SearchEdit->setText(QStringLiteral("办'"));
        QTest::keyClick(form.SearchEdit, Qt::Key_Return);
        QCOMPARE(form.Query->recordCount(), 1);
        QCOMPARE(form.ChosenValue(), QStringLiteral("办'事"));
        // All data lists every value again, which is the three values the fixture inserted.
        QTest::mouseClick(form.AllDataButton, Qt::LeftButton);
        QCOMPARE(form.Query->recordCount(), 3);

        // Adding: the value's edit in front, OK and F3 dead, closing refused, a duplicate refused.
        QTest::mouseClick(form.AddButton, Qt::LeftButton);
        QCOMPARE(form.InputLabel->text(), QStringLiteral("用途"));
        QVERIFY(form.ValueEdit->isVisible());
        QVERIFY(!form.SearchEdit->isVisible());
        QVERIFY(!form.OKButton->isEnabled());
        // F3 would accept the window, but while adding it is ignored and the window stays open.
        QTest::keyClick(form.ValueEdit, Qt::Key_F3);
        QVERIFY(form.isVisible());
        form.reject();
        QVERIFY(form.isVisible());
        QCOMPARE(f.messages.texts().last(), QStringLiteral("必须保存或取消新增、修改的数据"));
        form.ValueEdit->setText(QStringLiteral("差旅"));
        // 差旅 is already in the table, so saving is refused and the new row stays in editing.
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        QCOMPARE(f.messages.texts().last(), QStringLiteral("用途重复"));
        QVERIFY(form.Query->isEditing());

        form.ValueEdit->setText(QStringLiteral("培训"));
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        QVERIFY(!form.Query->isEditing());
        QVERIFY(form.OKButton->isEnabled());
        // After a save, the search edit shows the saved value, so the new row is the one that gets
        // chosen.
        QCOMPARE(form.SearchEdit->text(), QStringLiteral("培训"));
        // CREATE_NAME gets the current user name that Fixture set.
        QCOMPARE(f.db.scalar("SELECT CREATE_NAME FROM ZB_MONEY_TEXT_FIELD2_TABLE WHERE MONEY_TEXT_FIELD2 = '培训'")
                     .toString(),
                 QStringLiteral("张三"));
        QTest::mouseClick(form.OKButton, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.ChosenValue(), QStringLiteral("培训"));
    }

    void codeTableEditorRefusesOkOnEmptyList()
    {
        Fixture f;
        TSelectEditForm form(f.context, &f.owner);
        form.OpenOn(column, QStringLiteral("用途"), table);
        form.show();
        // There are no rows to choose from, so OK leaves the window open and records one message.
        form.OKClick();
        QVERIFY(form.isVisible());
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    }

    void lookupPickerThroughTheWindows()
    {
        Fixture f({QStringLiteral("办公"), QStringLiteral("办事"), QStringLiteral("差旅")});
        WindowSelectionDialogs dialogs(f.context, &f.owner);
        QList<int> widths;
        dialogs.BeforeShow = answering<TSelectForm>([&](TSelectForm &form) {
            for (int i = 0; i < form.Query->fieldCount(); ++i)
                widths << form.Query->field(i).displayWidth();
            form.Query->last();
            // F3 accepts the row under the cursor, which is the last one after the move.
            QTest::keyClick(form.Grid, Qt::Key_F3);
        });
        QString text = QStringLiteral("办");
        QVERIFY(PickLookupValue(f.db.db(), dialogs, f.messages, table, text, QStringLiteral("用途")));
        QCOMPARE(text, QStringLiteral("办公")); // the last row: 办事 sorts first
        // One column of width 4 is widened to fill about 102 characters.
        QCOMPARE(widths, QList<int>{4 + qRound((102 - 4) / 1.0 - 1)});

        // F12 closes the window without choosing anything. PickLookupValue then returns false and
        // leaves text as it was.
        dialogs.BeforeShow = answering<TSelectForm>([](TSelectForm &form) { QTest::keyClick(form.Grid, Qt::Key_F12); });
        text = QStringLiteral("差");
        QVERIFY(!PickLookupValue(f.db.db(), dialogs, f.messages, table, text, QStringLiteral("用途")));
        QCOMPARE(text, QStringLiteral("差"));
    }

    void editLookupValuesThroughTheWindow()
    {
        Fixture f({QStringLiteral("办公")});
        WindowSelectionDialogs dialogs(f.context, &f.owner);
        dialogs.BeforeShow = answering<TSelectEditForm>([](TSelectEditForm &form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("用途数据选择编辑窗口"));
            QTest::keyClick(form.Grid, Qt::Key_F3);
        });
        QCOMPARE(dialogs.editLookupValues(column, QStringLiteral("用途"), table),
                 std::optional<QString>(QStringLiteral("办公")));
    }

    void dateWindow()
    {
        Fixture f;
        WindowSelectionDialogs dialogs(f.context, &f.owner);
        dialogs.BeforeShow = answering<TDateForm>([](TDateForm &form) {
            // The start text's time of day is dropped, and the window starts on 2007-01-31.
            QCOMPARE(form.TitleLabel->text(), QStringLiteral("2007-01-31"));
            QTest::mouseClick(form.NextMonthButton, Qt::LeftButton); // February has no 31st
            // The year step keeps the 28th even though 2008 has a 29th of February.
            QTest::mouseClick(form.NextYearButton, Qt::LeftButton);
            QCOMPARE(form.TitleLabel->text(), QStringLiteral("2008-02-28"));
            QTest::keyClick(&form, Qt::Key_F3);
        });
        // The date picked with F3 comes back with slashes, as in the start text.
        QCOMPARE(PickDate(dialogs, QStringLiteral("2007/01/31 12:00:00"), QDate(2000, 1, 1)),
                 QStringLiteral("2008/02/28"));
        // F4 closes without a date, so the empty string comes back.
        dialogs.BeforeShow = answering<TDateForm>([](TDateForm &form) { QTest::keyClick(&form, Qt::Key_F4); });
        QCOMPARE(PickDate(dialogs, QString(), QDate(2000, 1, 1)), QString());
    }

    void monthWindow()
    {
        Fixture f;
        TSelectMonthForm form(f.messages, &f.owner);
        // The start text is split into a four-digit year and a two-digit month.
        form.setStartText(QStringLiteral("2007年04月"));
        form.show();
        QCOMPARE(form.Year(), QStringLiteral("2007"));
        QCOMPARE(form.Month(), QStringLiteral("04"));
        form.MonthEdit->setText(QStringLiteral("13"));
        // Month 13 is refused. The window stays open, records the message and puts the focus back
        // on the month.
        QTest::keyClick(&form, Qt::Key_F3);
        QVERIFY(form.isVisible());
        QCOMPARE(f.messages.texts().last(), QStringLiteral("月份不能大于12"));
        QCOMPARE(form.focusWidget(), form.MonthEdit);
        // A year that is not all digits is refused in the same way when OK is clicked.
        form.YearEdit->setText(QStringLiteral("20a7"));
        form.OKClick();
        QVERIFY(f.messages.texts().last().startsWith(QStringLiteral("错误的年份")));
        form.YearEdit->setText(QStringLiteral("2008"));
        form.MonthEdit->setText(QStringLiteral("12"));
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
    }

    void itemWindows()
    {
        Fixture f;
        TSelectItemForm form(f.messages, &f.owner);
        form.setItems(QStringLiteral("打印"),
                      {QStringLiteral("甲"), QStringLiteral("按R&D排序"), QStringLiteral("丙")});
        // ItemIndex counts from 1. After setItems the first item is chosen, and 3 names the last
        // of the three.
        QCOMPARE(form.ItemIndex(), 1);
        // An ampersand in an item (a field's display name) is shown, not taken as a shortcut.
        const QString shown = form.RadioGroup->findChildren<QAbstractButton *>().at(1)->text();
        // An ampersand has to be doubled in a button text to be shown rather than taken as a
        // shortcut, so the text has no mnemonic and reads as the item once the doubling is undone.
        QVERIFY(QKeySequence::mnemonic(shown).isEmpty());
        QCOMPARE(QString(shown).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("按R&D排序"));
        QVERIFY(form.RadioGroup->minimumHeight() >= 113);
        form.setItemIndex(3);
        form.show();
        form.OKClick();
        QCOMPARE(form.ItemIndex(), 3);
        QCOMPARE(form.result(), int(QDialog::Accepted));

        TSelectItemQueryForm query(f.messages, &f.owner);
        query.setItems(QStringLiteral("打印"), {QStringLiteral("甲"), QStringLiteral("乙")});
        query.show();
        // The close button rejects the query window.
        QTest::mouseClick(query.CloseButton, Qt::LeftButton);
        QCOMPARE(query.result(), int(QDialog::Rejected));
    }

    void sortDialog()
    {
        Fixture f;
        WindowSelectionDialogs dialogs(f.context, &f.owner);
        QStringList captions, columns;
        // There are fourteen captions and columns, but the check below shows only twelve are
        // offered as choices.
        for (int i = 1; i <= 14; ++i) {
            captions << QStringLiteral("列%1").arg(i);
            columns << QStringLiteral("C%1").arg(i);
        }
        int offered = 0;
        int height = 0;
        dialogs.BeforeShow = answering<TSelectItemForm>([&](TSelectItemForm &form) {
            offered = form.RadioGroup->findChildren<QAbstractButton *>().size();
            height = form.height();
            QCOMPARE(form.windowTitle(), QStringLiteral("打印选择窗口"));
            QCOMPARE(form.RadioGroup->title(), QStringLiteral("排序方式选择"));
            // Item 12 is chosen, and ChooseSortOrder turns it into the twelfth column with the
            // alias A in front of it.
            form.setItemIndex(12);
            form.OKClick();
        });
        QCOMPARE(ChooseSortOrder(dialogs, captions, columns, QStringLiteral("A"), QStringLiteral("排序方式选择")),
                 QStringLiteral(" ORDER BY A.C12"));
        QCOMPARE(offered, 12);
        QVERIFY(height >= 252);
    }
};

QTEST_MAIN(TestSelectionWindows)
#include "tst_selectionwindows.moc"
