/*
 * Checks the find dialogs: TFindFormDialog, which collects several conditions joined by and/or,
 * and TFindSimpleFormDialog, which builds one. Both hand back a FindWindow from prepare(), and the
 * tests drive it with keys and clicks. Each test uses a Fixture with a scratch database, a
 * recording sink, a context with a fixed date, scripted selection dialogs and an owner widget. A
 * shared list of four fields supplies display names, value kinds, find codes and second names. In
 * these tests the text field uses the text edit, the date and category fields use the pick edit,
 * and the status field uses the choice box. Results are checked by rendering the conditions to SQL
 * in the local dialect and by the display text.
 */
#include "framework/grid/findconditionlist.h"
#include "framework/grid/selectiondialogs.h"
#include "framework/system/appstate.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindformdialog.h"
#include "framework/ui/tfindsimpleformdialog.h"
#include "framework/ui/tzbcomboedit.h"
#include "framework/ui/tzbedit.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Scripted answers in place of an operator: pickDate ignores its argument and returns one fixed
// date, chooseItem picks the first item, and the other two return no value.
struct ScriptedDates final : SelectionDialogs
{
    std::optional<QString> selectValue(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QDate> pickDate(QDate) override { return QDate(2007, 11, 30); }
    int chooseItem(const QString &, const QStringList &, int) override { return 0; }
    std::optional<QString> editLookupValues(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// The second name defaults to empty; all arguments are read as UTF-8.
TFieldsData field(const char *name, const char *display, const char *kind, const char *code, const char *second = "")
{
    TFieldsData f;
    f.FieldName = QString::fromUtf8(name);
    f.DisplayName = QString::fromUtf8(display);
    f.ValueKind = QString::fromUtf8(kind);
    f.FindCode = QString::fromUtf8(code);
    f.SecondName = QString::fromUtf8(second);
    return f;
}

// The status field's second name holds its choices separated by ';'; choice index 1 is the second
// of them.
const TFieldsDataArray fields{field("MONEY_TEXT_NOTE", "摘要", "C", "T"), field("MONEY_DATE", "收支日期", "D", "D"),
                              field("MONEY_TYPE_ID", "账款类别", "C", "ES", "MONEY_TYPE_ID"),
                              field("STATUS", "状态", "C", "B", "未审核;已审核")};

struct Fixture
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    FormContext context{db.db(), state, messages, [] { return QDate(2007, 12, 9); }};
    ScriptedDates dates;
    QWidget owner;
};

// Renders each piece on its own, so the join word that starts every piece after the first stays
// visible.
QStringList rendered(const QList<SqlStatement> &pieces)
{
    QStringList out;
    for (const SqlStatement &p : pieces)
        out << p.render(SqlDialect::local());
    return out;
}

void enter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

class TestFindDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addTwoConditionsWithKeys()
    {
        Fixture f;
        TFindFormDialog find(f.context, &f.owner);
        find.Caption = QStringLiteral("单位收支数据");
        QStringList popups;
        // Logs "field:shown text" for each call and returns a display text and a code; the code
        // goes into the SQL, and the display text goes into the edit and the display text.
        find.PopupWindow = [&popups](const QString &shown, const QString &fieldName) {
            popups << fieldName + QLatin1Char(':') + shown;
            return std::optional<FindCondition::Picked>({QStringLiteral("收入"), QStringLiteral("G001")});
        };
        find.SetFindFields(fields);
        FindWindow *w = find.prepare();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("单位收支数据查找窗口"));
        // OK stays disabled until a condition exists; the all-data button is hidden because no
        // AllDataTable is set here, whereas the second test sets one and sees it.
        QVERIFY(!w->OKButton->isEnabled());
        QVERIFY(!w->AllDataButton->isVisible());

        // Given 摘要, 相似 and a value typed with a stray prefix that the cleaning drops
        QTest::keyClick(w->FieldBox, Qt::Key_Down);
        QCOMPARE(w->FieldBox->currentText(), QStringLiteral("摘要"));
        enter(w->FieldBox);
        QVERIFY(w->RelationBox->hasFocus());
        QTest::keyClick(w->RelationBox, Qt::Key_Down);
        QCOMPARE(w->RelationBox->currentText(), QStringLiteral("相似"));
        enter(w->RelationBox);
        QVERIFY(w->TextEdit->hasFocus());
        QTest::keyClicks(w->TextEdit, QStringLiteral("x;O'B"));
        // The text edit drops everything up to and including the ';': typing "x;O'B" leaves "O'B".
        QCOMPARE(w->TextEdit->text(), QStringLiteral("O'B"));
        w->AddButton->click();
        QVERIFY(w->OKButton->isEnabled());

        // When the second, a picked category, comes first without a join, then with "并且"
        QTest::keyClick(w->FieldBox, Qt::Key_Down);
        QTest::keyClick(w->FieldBox, Qt::Key_Down);
        QCOMPARE(w->FieldBox->currentText(), QStringLiteral("账款类别"));
        // The relation list for the category field offers no "similar" relation, unlike the text
        // field's.
        QCOMPARE(w->RelationBox->findText(QStringLiteral("相似")), -1);
        QTest::keyClick(w->RelationBox, Qt::Key_Down);
        QCOMPARE(w->RelationBox->currentText(), QStringLiteral("等于"));
        w->PickEdit->setFocus();
        enter(w->PickEdit);
        // The popup is asked once, for MONEY_TYPE_ID, with an empty shown text.
        QCOMPARE(popups, QStringList{"MONEY_TYPE_ID:"});
        QCOMPARE(w->PickEdit->text(), QStringLiteral("收入"));
        w->AddButton->click();
        // A second condition without a join is refused with one message, and focus moves to the
        // And button.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().text, QStringLiteral("必须有一个查找逻辑"));
        QVERIFY(w->AndButton->hasFocus());
        QTest::keyClick(w->AndButton, Qt::Key_Space);
        w->AddButton->click();

        // Then F3 returns both, joined by " and ", and the list shows them
        QCOMPARE(w->ConditionList->count(), 2);
        // F3 accepts even while focus is in the field box.
        QTest::keyClick(w->FieldBox, Qt::Key_F3);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!find.AllData());
        QCOMPARE(rendered(find.Conditions()),
                 (QStringList{"MONEY_TEXT_NOTE Like  '%O''B%'", " and MONEY_TYPE_ID =  'G001'"}));
        QCOMPARE(find.DisplayText(), QStringLiteral(" 摘要 相似 O'B 并且 账款类别 等于 收入"));
    }

    void removeConfirmAndAllData()
    {
        Fixture f;
        TFindFormDialog find(f.context, &f.owner);
        find.AllDataTable = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");
        find.setSelectionDialogs(f.dates);
        find.SetFindFields(fields);
        // These presets choose the date field and the first join before the window is built.
        find.FieldIndex = 1;
        find.ConnectionIndex = 0;
        FindWindow *w = find.prepare();
        w->show();
        QVERIFY(w->AllDataButton->isVisible());
        QCOMPARE(w->RelationBox->currentText(), QStringLiteral("等于"));

        // The date window fills the pick edit on Enter
        w->PickEdit->setFocus();
        enter(w->PickEdit);
        // On Enter the pick edit shows the scripted date in yyyy-MM-dd form.
        QCOMPARE(w->PickEdit->text(), QStringLiteral("2007-11-30"));
        w->AddButton->click();
        w->FieldBox->setCurrentIndex(3);
        // Index 1 picks the status field's second choice.
        w->ChoiceBox->setCurrentIndex(1);
        w->OrButton->setChecked(true);
        w->AddButton->click();
        QCOMPARE(w->ConditionList->count(), 2);
        QCOMPARE(w->ConditionList->item(1)->text(), QStringLiteral(" 或着 状态 等于 已审核"));

        // Removing the first leaves the second without its " or "
        QVERIFY(!w->ClearButton->isEnabled());
        w->ConditionList->setCurrentRow(0);
        w->ClearButton->click();
        // Removing the first condition drops the leading " or " from the one that remains.
        w->OKClick();
        QCOMPARE(rendered(find.Conditions()), QStringList{"STATUS =  '已审核'"});

        // Opened again, the condition is still there; "全部数据" empties it and sets the flag
        find.prepare();
        QCOMPARE(w->ConditionList->count(), 1);
        // AllData empties the list and sets the flag, so the OK that follows has no expression and
        // warns.
        w->AllDataClick();
        QVERIFY(find.AllData());
        QVERIFY(find.Conditions().isEmpty());
        QCOMPARE(w->ConditionList->count(), 0);
        w->OKClick();
        QCOMPARE(f.messages.shown.constLast().text, QStringLiteral("没有查找表达式"));
    }

    void simpleDialogBuildsOne()
    {
        Fixture f;
        TFindSimpleFormDialog find(f.context, &f.owner);
        TFieldsDataArray withUnbuilt = fields;
        // A field with find code BT is not offered: five fields give four entries.
        withUnbuilt << field("MONEY_ID", "编号", "C", "BT");
        find.SetFindFields(withUnbuilt);
        FindWindow *w = find.prepare();
        w->show();
        QVERIFY(!w->AddButton->isVisible());
        QCOMPARE(w->FieldBox->count(), 4);
        w->FieldBox->setCurrentIndex(0);
        w->RelationBox->setCurrentIndex(0);
        w->TextEdit->setText(QStringLiteral("a？b"));
        // setText is cleaned too: the full-width question mark cuts off the rest, so "a？b" becomes
        // "a".
        QCOMPARE(w->TextEdit->text(), QStringLiteral("a"));
        QTest::keyClick(w->TextEdit, Qt::Key_F3);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // The simple dialog renders Like with one space before the value, where the
        // multi-condition dialog used two.
        QCOMPARE(find.Condition().render(SqlDialect::local()), QStringLiteral("MONEY_TEXT_NOTE Like '%a%'"));

        // F12 closes without a result
        find.prepare();
        w->show();
        QTest::keyClick(w->TextEdit, Qt::Key_F12);
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestFindDialogs)
#include "tst_finddialogs.moc"
