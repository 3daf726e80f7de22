#include "app/shell/logoncheck.h"
#include "framework/system/appstate.h"
#include "framework/system/workstationsettings.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

const QString wrong = QStringLiteral("错误的用户编号或错误的口令");
const QString illegal = QStringLiteral("您可能是非法的用户,不能登陆系统");

// The users of one installation: an administrator numbered A01 and named 会计, a clerk whose
// name is another user's number, a stopped user, and names with blanks and an apostrophe.
void addUsers(TestDatabase &db)
{
    db->exec(QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES "
                            "('B02', 'A01', 'clerk', '否', '有效'),"
                            "('A01', '会计', 'secret', '是', '有效'),"
                            "('C03', '停用者', 'stopped', '否', '停用'),"
                            "('D04', '王 五', 'a b', '否', '有效'),"
                            "('E05', 'O''Neil', 'it''s', '否', '有效')"));
}

} // namespace

class TestLogon : public QObject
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
        addUsers(*m_db);
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    void theBoxOffersEnabledUsersOnly()
    {
        LogonCheck check(m_db->db(), appState(), *m_messages);
        QStringList names = check.userNames();
        names.sort();
        QCOMPARE(names, (QStringList{"A01", "O'Neil", "会计", "王 五"}));
    }

    void check_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("loggedOn"); // the USE_ID, empty: refused
        QTest::newRow("number") << "A01"
                                << "secret"
                                << "A01";
        QTest::newRow("name") << "会计"
                              << "secret"
                              << "A01";
        QTest::newRow("blanks around both") << "  会计 "
                                            << " secret  "
                                            << "A01";
        QTest::newRow("blanks inside the name") << "王 五"
                                                << "a b"
                                                << "D04";
        QTest::newRow("blanks inside taken away") << "王五"
                                                  << "a b"
                                                  << "";
        QTest::newRow("blanks inside the password") << "王 五"
                                                    << "ab"
                                                    << "";
        QTest::newRow("wrong password") << "A01"
                                        << "Secret"
                                        << "";
        QTest::newRow("stopped user") << "C03"
                                      << "stopped"
                                      << "";
        QTest::newRow("apostrophes") << "O'Neil"
                                     << "it's"
                                     << "E05";
        QTest::newRow("injection as password") << "A01"
                                               << "' OR '1'='1"
                                               << "";
        QTest::newRow("injection as user") << "' OR '1'='1' --"
                                           << "x"
                                           << "";
        QTest::newRow("name equal to another's number") << "A01"
                                                        << "clerk"
                                                        << "B02";
        QTest::newRow("unknown") << "Z99"
                                 << "secret"
                                 << "";
    }
    void check()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, loggedOn);
        LogonCheck check(m_db->db(), appState(), *m_messages);
        const auto found = check.find(user, password);
        QCOMPARE(found ? found->id : QString(), loggedOn);
    }

    // A number that is one user's number and another user's name logs on the user with that
    // number, whatever order the database returns them in.
    void theNumberWinsOverAName()
    {
        m_db->db().exec(
            QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = 'same' WHERE USE_ID IN ('A01', 'B02')"));
        LogonCheck check(m_db->db(), appState(), *m_messages);
        QCOMPARE(check.find(QStringLiteral("A01"), QStringLiteral("same"))->id, "A01");
    }

    void aSuccessFillsTheState()
    {
        WorkstationSettings::write(QStringLiteral("ZBCashImes"), QStringLiteral("拼音"));
        LogonCheck check(m_db->db(), appState(), *m_messages);
        QCOMPARE(check.attempt(QStringLiteral("会计"), QStringLiteral("secret")), LogonCheck::Result::LoggedOn);
        QCOMPARE(appState().CurrentUserId, "A01");
        QCOMPARE(appState().CurrentUserName, "会计");
        QVERIFY(appState().IsSystemUser);
        QCOMPARE(appState().ImeName, "拼音");
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(check.attempt(QStringLiteral("王 五"), QStringLiteral("a b")), LogonCheck::Result::LoggedOn);
        QVERIFY(!appState().IsSystemUser);
    }

    // Three failures are warned about; the fourth ends the logon, unless it succeeds.
    void failuresAreCounted_data()
    {
        QTest::addColumn<bool>("fourthSucceeds");
        QTest::newRow("fourth fails") << false;
        QTest::newRow("fourth succeeds") << true;
    }
    void failuresAreCounted()
    {
        QFETCH(bool, fourthSucceeds);
        LogonCheck check(m_db->db(), appState(), *m_messages);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(check.attempt(QStringLiteral("A01"), QStringLiteral("guess")), LogonCheck::Result::TryAgain);
        QCOMPARE(m_messages->texts(), QStringList(3, wrong));
        if (fourthSucceeds) {
            QCOMPARE(check.attempt(QStringLiteral("A01"), QStringLiteral("secret")), LogonCheck::Result::LoggedOn);
            QCOMPARE(m_messages->texts(), QStringList(3, wrong));
        } else {
            QCOMPARE(check.attempt(QStringLiteral("A01"), QStringLiteral("guess")), LogonCheck::Result::Refused);
            QCOMPARE(m_messages->texts(), QStringList(3, wrong) << illegal);
            QCOMPARE(appState().CurrentUserName, "");
        }
    }
};

QTEST_GUILESS_MAIN(TestLogon)
#include "tst_logon.moc"
