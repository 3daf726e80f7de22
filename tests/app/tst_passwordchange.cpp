#include "app/shell/logoncheck.h"
#include "app/shell/passwordchange.h"
#include "framework/system/appstate.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Field = PasswordChange::Field;
Q_DECLARE_METATYPE(std::optional<PasswordChange::Field>)

class TestPasswordChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;

    QString stored() { return m_db->scalar("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'A01'").toString(); }

private Q_SLOTS:
    void init()
    {
        resetAppState();
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
        (*m_db)->exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('A01', '会计', 'old', '否', '有效'), ('B02', '出纳', 'old', '否', '有效')"));
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    void change_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<Field>>("focus");
        QTest::addColumn<QString>("stored");
        const std::optional<Field> none;
        QTest::newRow("changed") << "old"
                                 << "new"
                                 << "new"
                                 << "口令改变成功" << none << "new";
        QTest::newRow("blanks around entries") << " old "
                                               << "new "
                                               << " new"
                                               << "口令改变成功" << none << "new";
        QTest::newRow("apostrophe") << "old"
                                    << "it's"
                                    << "it's"
                                    << "口令改变成功" << none << "it's";
        QTest::newRow("ten bytes of Chinese") << "old"
                                              << "口令口令口"
                                              << "口令口令口"
                                              << "口令改变成功" << none << "口令口令口";
        QTest::newRow("empty old") << " "
                                   << ""
                                   << ""
                                   << "必须输入老口令" << std::optional(Field::OldPassword) << "old";
        QTest::newRow("wrong old before the new ones") << "OLD"
                                                       << ""
                                                       << ""
                                                       << "错误的老口令" << std::optional(Field::OldPassword) << "old";
        QTest::newRow("empty new") << "old"
                                   << " "
                                   << "new"
                                   << "必须输入新口令" << std::optional(Field::NewPassword) << "old";
        QTest::newRow("empty again") << "old"
                                     << "new"
                                     << ""
                                     << "必须输入新口令" << std::optional(Field::NewPasswordAgain) << "old";
        QTest::newRow("case differs") << "old"
                                      << "New"
                                      << "new"
                                      << "新口令与确认的新口令不一致" << std::optional(Field::NewPassword) << "old";
        QTest::newRow("beyond ten bytes")
            << "old"
            << "口令口令口令"
            << "口令口令口令"
            << "新口令最多只能输入10个字节(一个汉字占两个字节)" << std::optional(Field::NewPassword) << "old";
    }
    void change()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(std::optional<Field>, focus);
        QFETCH(QString, stored);
        PasswordChange change(m_db->db(), *m_messages);
        const PasswordChange::Outcome outcome = change.change(QStringLiteral("A01"), oldPassword, newPassword, again);
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(outcome.changed, !focus.has_value());
        QCOMPARE(outcome.focus, focus);
        QCOMPARE(this->stored(), stored);
        QCOMPARE(m_db->scalar("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'B02'").toString(),
                 QStringLiteral("old"));
    }

    void emptyOldPasswordAsksNothingOfTheDatabase()
    {
        QStringList statements;
        (*m_db)->setRecorder(&statements);
        PasswordChange(m_db->db(), *m_messages).change(QStringLiteral("A01"), QString(), "new", "new");
        (*m_db)->setRecorder(nullptr);
        QCOMPARE(statements, QStringList());
    }

    void failedUpdateIsReportedAndChangesNothing()
    {
        (*m_db)->setFaultInjector([](const QString &s) { return s.startsWith(QStringLiteral("Update")); });
        const PasswordChange::Outcome outcome =
            PasswordChange(m_db->db(), *m_messages).change(QStringLiteral("A01"), "old", "new", "new");
        (*m_db)->setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("口令改变过程发生错误")});
        QCOMPARE(outcome.focus, std::optional(Field::NewPassword));
        QCOMPARE(stored(), QStringLiteral("old"));
    }

    // The same user changes his password on another workstation between this one's check of the
    // old password and its change: the other's password stays.
    void passwordChangedMeanwhileStays()
    {
        const std::unique_ptr<Database> other = m_db->connect(QStringLiteral("second"));
        (*m_db)->setFaultInjector([&](const QString &s) {
            if (s.startsWith(QStringLiteral("BEGIN")))
                other->exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = 'theirs' WHERE USE_ID = 'A01'"));
            return false;
        });
        const PasswordChange::Outcome outcome =
            PasswordChange(m_db->db(), *m_messages).change(QStringLiteral("A01"), "old", "new", "new");
        (*m_db)->setFaultInjector(nullptr);
        QVERIFY(!outcome.changed);
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("口令改变过程发生错误")});
        QCOMPARE(stored(), QStringLiteral("theirs"));
    }

    void newPasswordLogsOnAndTheOldNoLonger()
    {
        QVERIFY(PasswordChange(m_db->db(), *m_messages).change(QStringLiteral("A01"), "old", "new ", "new").changed);
        LogonCheck logon(m_db->db(), appState(), *m_messages);
        QVERIFY(!logon.find(QStringLiteral("A01"), QStringLiteral("old")));
        QVERIFY(logon.find(QStringLiteral("会计"), QStringLiteral("new")));
    }
};

QTEST_GUILESS_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
