#include "app/shell/ui/tpasswordchangeform.h"
#include "app/shell/ui/tuserform.h"
#include "framework/forms/formcontext.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindsimpleformdialog.h"
#include "framework/ui/tzbdbcombobox.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbpagecontrol.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A key as the user presses it: to the control with the focus.
void press(QWidget *window, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key);
}

} // namespace

class TestUserWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    AppState m_state;

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
        (*m_db)->exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('0001', '管理员', 'abc', '是', '有效')"));
        m_state = AppState();
        m_state.CurrentUserId = QStringLiteral("0001");
        m_state.CurrentUserName = QStringLiteral("管理员");
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    // Adds a user from the keyboard, gives him the print right on the journal, and closes.
    void userWindow()
    {
        QWidget owner;
        QPointer<TUserForm> form = new TUserForm(FormContext{m_db->db(), m_state, *m_messages}, &owner);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!form->PrintButton->isEnabled());
        QVERIFY(form->AddButton->isEnabled());
        form->AddClick();
        QTest::keyClicks(form->UserIdEdit, QStringLiteral("a01"));
        press(form, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->UserNameEdit);
        QTest::keyClicks(form->UserNameEdit, QStringLiteral("Li Si"));
        press(form, Qt::Key_F8);
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("新用户的口令是: 888 ")});
        QCOMPARE(
            m_db->count(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = 'A01' AND STOP_RIGHT = '有效'")), 1);

        // F10: the list shows the users found and a message counts them; all data brings back all.
        QString nameContains;
        form->runFind = [&](TFindSimpleFormDialog &find) {
            FindWindow *w = find.prepare();
            w->show();
            if (nameContains.isNull()) {
                w->AllDataClick();
                return true;
            }
            w->FieldBox->setCurrentIndex(w->FieldBox->findText(QStringLiteral("用户姓名")));
            w->RelationBox->setCurrentIndex(0);
            w->TextEdit->setText(nameContains);
            QTest::keyClick(w->TextEdit, Qt::Key_F3);
            return w->result() == QDialog::Accepted;
        };
        struct Find
        {
            QString nameContains;
            int rows;
            QString message;
        };
        for (const Find &find : {Find{QStringLiteral("Li"), 1, QStringLiteral("共找到 1 个符合条件的纪录")},
                                 Find{QStringLiteral("王'五"), 0, QStringLiteral("没有找到符合条件的纪录")},
                                 Find{QString(), 2, QStringLiteral("共找到 2 个符合条件的纪录")}}) {
            nameContains = find.nameContains;
            QVERIFY(form->FindButton->isEnabled());
            press(form, Qt::Key_F10);
            QCOMPARE(m_messages->texts().last(), find.message);
            QCOMPARE(form->Query->recordCount(), find.rows);
        }
        form->Query->last();

        form->PageControl->setCurrentIndex(1);
        for (QAction *button : {form->AddButton, form->FindButton, form->PrintButton, form->CloseButton})
            QVERIFY(!button->isEnabled());
        QCOMPARE(form->UserList->count(), 2);
        form->GroupBox->setCurrentIndex(0);
        form->FunctionList->setCurrentRow(0);
        QCOMPARE(form->UserList->item(1)->text(), QStringLiteral("Li Si"));
        // The highlighted user counts as chosen: picking a function is enough to show the boxes.
        QCOMPARE(form->UserList->currentRow(), 1);
        QVERIFY(form->RightsPanel->isEnabled());
        QTest::mouseClick(form->UserList->viewport(), Qt::LeftButton, {},
                          form->UserList->visualItemRect(form->UserList->item(1)).center());
        QVERIFY(form->RightsPanel->isEnabled());
        QCheckBox *print = form->RightBoxes[RightsEditor::Print];
        print->click();
        QVERIFY(form->RightBoxes[RightsEditor::Browse]->isChecked());
        QCOMPARE(m_db->scalar("SELECT PRINT_RIGHT||BROWSE_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'A01' AND "
                              "COMPOSE_ID = 1 AND PROGRAM_ID = 1")
                     .toString(),
                 QStringLiteral("是是"));

        (*m_db)->exec(
            QStringLiteral("INSERT INTO SYS_MONEY_INTO_OUT_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) "
                           "VALUES ('GONE', 'F', 'G', 'X')"));
        form->close();
        QTRY_VERIFY(form.isNull());
        QCOMPARE(m_db->count(QStringLiteral("SYS_MONEY_INTO_OUT_TABLE")), 0);
    }

    void passwordWindow()
    {
        QWidget owner;
        QPointer<TPasswordChangeForm> form =
            new TPasswordChangeForm(FormContext{m_db->db(), m_state, *m_messages}, &owner);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(QApplication::focusWidget(), form->OldPasswordEdit);
        press(form, Qt::Key_F3);
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("必须输入老口令")});
        QCOMPARE(QApplication::focusWidget(), form->OldPasswordEdit);
        QTest::keyClicks(form->OldPasswordEdit, QStringLiteral("abc"));
        QTest::keyClicks(form->NewPasswordEdit, QStringLiteral("xyz"));
        QTest::keyClicks(form->NewPasswordAgainEdit, QStringLiteral("xyz"));
        press(form, Qt::Key_F3);
        QCOMPARE(m_messages->texts().last(), QStringLiteral("口令改变成功"));
        QTRY_VERIFY(form.isNull());
        QCOMPARE(m_db->scalar("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = '0001'").toString(),
                 QStringLiteral("xyz"));
    }
};

QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
