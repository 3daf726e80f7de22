#include "app/shell/logoncheck.h"
#include "app/shell/ui/tenrolform.h"
#include "app/shell/ui/tlogonform.h"
#include "app/shell/ui/tsetautoidform.h"
#include "framework/messages/busywindow.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/ui/tzbcombobox.h"
#include "framework/ui/tzbedit.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

using Field = Enrolment::Field;

// Shows a dialog as the start-up would, without a nested event loop, and waits until it is
// active.
bool open(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// Keys go where the user's keys go: to the widget that has the focus.
void press(int key)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

// Types text as a keyboard would, Chinese characters included (as an input method commits them).
void type(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList focusChain(QWidget *start, int count)
{
    QStringList names;
    QWidget *w = start;
    while (names.size() < count) {
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && !w->focusProxy())
            names << w->objectName();
        w = w->nextInFocusChain();
    }
    return names;
}

} // namespace

class TestShellDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;

private Q_SLOTS:
    void init()
    {
        resetAppState();
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    // Enter moves from the user to the password to OK, which a further Enter presses; F3 is OK.
    void logonWithTheKeyboard()
    {
        m_db->db().exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('A01', '会计', 'secret', '是', '有效')"));
        LogonCheck check(m_db->db(), appState(), *m_messages);
        TLogonForm form(check, appState());
        QVERIFY(open(form));
        QCOMPARE(form.windowTitle(), "用户登陆窗口");
        QCOMPARE(form.UserIDBox->itemText(0), "会计");
        QCOMPARE(focusChain(form.ButtonOK, 4), (QStringList{"ButtonOK", "ButtonCancel", "UserIDBox", "PasswordEdit"}));
        QCOMPARE(QApplication::focusWidget(), form.UserIDBox);

        type(QStringLiteral("A01"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
        type(QStringLiteral("wrong"));
        press(Qt::Key_F3);
        QCOMPARE(m_messages->texts(), QStringList{"错误的用户编号或错误的口令"});
        QCOMPARE(QApplication::focusWidget(), form.UserIDBox);
        QVERIFY(form.isVisible());

        form.PasswordEdit->clear();
        form.PasswordEdit->setFocus();
        type(QStringLiteral("secret"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.ButtonOK);
        press(Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(appState().CurrentUserId, "A01");
    }

    // A user number that begins another user's name stays the number typed: completing it into
    // that name would refuse the right password and count a failure.
    void aTypedNumberIsNotCompletedIntoAName()
    {
        m_db->db().exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('A', '甲', 'one', '否', '有效'), ('Z', 'AB', 'two', '是', '有效')"));
        LogonCheck check(m_db->db(), appState(), *m_messages);
        TLogonForm form(check, appState());
        QVERIFY(open(form));
        type(QStringLiteral("A"));
        QCOMPARE(form.UserIDBox->currentText(), "A");
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
        type(QStringLiteral("one"));
        press(Qt::Key_F3);
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(appState().CurrentUserId, "A");
    }

    void logonCancelledWithF4()
    {
        LogonCheck check(m_db->db(), appState(), *m_messages);
        TLogonForm form(check, appState());
        QVERIFY(open(form));
        press(Qt::Key_F4);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(m_messages->texts().isEmpty());
    }

    // Refused, the enrolment puts the focus in the field to blame; complete, it hides itself,
    // runs the settings dialog, seeds the templates and ends with OK.
    void enrolWithTheKeyboard()
    {
        BusyWindow busy;
        QStringList steps;
        TEnrolForm *formPointer = nullptr;
        TEnrolForm form(m_db->db(), appState(), *m_messages, busy,
                        [&] { steps << QStringLiteral("settings, dialog shown: %1").arg(formPointer->isVisible()); });
        formPointer = &form;
        QVERIFY(open(form));
        QCOMPARE(form.windowTitle(), "注册窗口");
        QCOMPARE(focusChain(form.Button_Ok, 11),
                 (QStringList{"Button_Ok", "Button_Close", "OrgNameEdit", "PostcodeEdit", "FaxEdit", "PhoneEdit",
                              "AddressEdit", "UserIdEdit", "UserNameEdit", "PasswordEdit", "PasswordAgainEdit"}));
        QCOMPARE(QApplication::focusWidget(), form.edit(Field::OrgName));
        QVERIFY(form.ImeBox->isHidden());

        press(Qt::Key_F3);
        QCOMPARE(m_messages->texts(), QStringList{"必须输入企业名称"});
        QCOMPARE(QApplication::focusWidget(), form.edit(Field::OrgName));

        type(QStringLiteral("东方公司"));
        press(Qt::Key_Return);
        type(QStringLiteral("ab12cd"));
        QCOMPARE(form.edit(Field::Postcode)->text(), "AB12CD");
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.edit(Field::Phone));
        type(QStringLiteral("010-1234"));
        press(Qt::Key_Return);
        type(QStringLiteral("长安街1号"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.edit(Field::UserId));
        type(QStringLiteral("adm"));
        press(Qt::Key_Return);
        type(QStringLiteral("一二三四五六七八九十十一"));
        QCOMPARE(form.edit(Field::UserName)->text(), "一二三四五六七八九十");
        press(Qt::Key_Return);
        type(QStringLiteral("pw"));
        press(Qt::Key_Return);
        type(QStringLiteral("px"));
        m_messages->clear();
        press(Qt::Key_F3);
        QCOMPARE(m_messages->texts(), QStringList{"口令确认错误"});
        QCOMPARE(QApplication::focusWidget(), form.edit(Field::Password));
        QVERIFY(steps.isEmpty());

        form.edit(Field::PasswordAgain)->setText(QStringLiteral("pw"));
        m_messages->clear();
        press(Qt::Key_F3);
        QCOMPARE(
            m_messages->texts(),
            QStringList{"您的用户名称是：一二三四五六七八九十\n\r用户编号是：ADM\n\r您的口令是：pw" + QString(7, ' ')});
        QCOMPARE(steps, QStringList{"settings, dialog shown: 0"});
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_db->count("SYS_USER_TABLE", "USE_ID = 'ADM' AND SYS_USER = '是'"), 1);
        QCOMPARE(m_db->count("SYS_PRINT_NAME_TABLE"), 5);
        QCOMPARE(appState().OrgName, "东方公司");
    }

    void enrolmentClosedWithF4()
    {
        BusyWindow busy;
        TEnrolForm form(m_db->db(), appState(), *m_messages, busy, {});
        QVERIFY(open(form));
        press(Qt::Key_F4);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(m_db->count("SYS_COMPANY_TABLE"), 0);
    }

    // The stored settings as the boxes show them, and the boxes' states stored back when the
    // dialog is left, by Escape as by "确定".
    void settingsShowAndStore_data()
    {
        QTest::addColumn<QStringList>("stored"); // 非财务格式, 收支编号, 员工编号, 不自动数据备份, 分类编号
        QTest::addColumn<QList<bool>>("boxes"); // accounting format, money number, employee number, backup
        QTest::addColumn<int>("mode");
        QTest::newRow("nothing stored") << QStringList{{}, {}, {}, {}, {}} << QList<bool>{true, false, false, true}
                                        << 1;
        QTest::newRow("all yes") << QStringList{"是", "是", "是", "是", "3"} << QList<bool>{false, true, true, false}
                                 << 3;
        QTest::newRow("all no") << QStringList{"否", "否", "否", "否", "0"} << QList<bool>{true, false, false, true}
                                << 0;
        QTest::newRow("mode beyond the list")
            << QStringList{"否", "是", "否", "是", "7"} << QList<bool>{true, true, false, false} << 1;
    }
    void settingsShowAndStore()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<bool>, boxes);
        QFETCH(int, mode);
        const QStringList names{"非财务格式", "收支编号", "员工编号", "不自动数据备份", "分类编号"};
        for (int i = 0; i < names.size(); ++i) {
            if (!stored.at(i).isEmpty())
                QVERIFY(WriteSetting(m_db->db(), names.at(i), stored.at(i)));
        }
        TSetAutoIDForm form(m_db->db(), appState());
        QVERIFY(open(form));
        QCOMPARE(form.windowTitle(), "编号方式设置窗口");
        const QList<QCheckBox *> checks{form.AccountingFormatBox, form.MoneyIdBox, form.EmployeeIdBox, form.BackupBox};
        QList<bool> shown;
        for (QCheckBox *box : checks)
            shown << box->isChecked();
        QCOMPARE(shown, boxes);
        QCOMPARE(form.NumberingGroup->checkedId(), mode);

        // Every box turned over and the next mode chosen, then Escape.
        for (QCheckBox *box : checks)
            box->toggle();
        const int chosen = (mode + 1) % 4;
        form.NumberingGroup->button(chosen)->setChecked(true);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        const auto yesNo = [](bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); };
        QCOMPARE((QStringList{ReadSetting(m_db->db(), names[0]), ReadSetting(m_db->db(), names[1]),
                              ReadSetting(m_db->db(), names[2]), ReadSetting(m_db->db(), names[3]),
                              ReadSetting(m_db->db(), names[4])}),
                 (QStringList{yesNo(boxes[0]), yesNo(!boxes[1]), yesNo(!boxes[2]), yesNo(boxes[3]),
                              QString::number(chosen)}));
        QCOMPARE(appState().AccountingFormat, !boxes[0]);
        QCOMPARE(appState().NumberingMode, chosen);
        QVERIFY(m_messages->texts().isEmpty());
    }

    // Settings that cannot be written are refused whole, and the state keeps what is stored.
    void settingsThatCannotBeStoredChangeNothing()
    {
        QVERIFY(WriteSetting(m_db->db(), QStringLiteral("收支编号"), QStringLiteral("否")));
        TSetAutoIDForm form(m_db->db(), appState());
        QVERIFY(open(form));
        form.MoneyIdBox->setChecked(true);
        form.NumberingGroup->button(3)->setChecked(true);
        m_db->db().setFaultInjector([](const QString &s) { return s.contains("员工编号") && !s.startsWith("SELECT"); });
        form.ButtonOK->click();
        m_db->db().setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts(), QStringList{"参数保存过程发生错误"});
        QCOMPARE(ReadSetting(m_db->db(), QStringLiteral("收支编号")), "否");
        QCOMPARE(ReadSetting(m_db->db(), QStringLiteral("分类编号")), "");
        QCOMPARE(appState().NumberingMode, 1);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
