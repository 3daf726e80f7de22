#include "app/shell/enrolment.h"
#include "app/shell/reporttemplates.h"
#include "framework/messages/busywindow.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/system/workstationsettings.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

Q_DECLARE_METATYPE(Enrolment::Field)

namespace {

using Field = Enrolment::Field;

EnrolmentEntries complete()
{
    EnrolmentEntries e;
    e.orgName = QStringLiteral(" 东方贸易公司 ");
    e.phone = QStringLiteral("010-12345678");
    e.address = QStringLiteral("北京市 长安街1号");
    e.userId = QStringLiteral("ADM ");
    e.userName = QStringLiteral("O'Neil");
    e.password = QStringLiteral("pa ss'1 ");
    e.passwordAgain = QStringLiteral(" pa ss'1");
    return e;
}

QString &entry(EnrolmentEntries &e, Field field)
{
    switch (field) {
    case Field::OrgName:
        return e.orgName;
    case Field::Postcode:
        return e.postcode;
    case Field::Fax:
        return e.fax;
    case Field::Phone:
        return e.phone;
    case Field::Address:
        return e.address;
    case Field::UserId:
        return e.userId;
    case Field::UserName:
        return e.userName;
    case Field::Password:
        return e.password;
    case Field::PasswordAgain:
        break;
    }
    return e.passwordAgain;
}

// Every row of the tables the enrolment writes, as text, to tell that nothing changed.
QStringList snapshot(TestDatabase &db)
{
    QStringList rows;
    for (const char *table : {"SYS_COMPANY_TABLE", "SYS_USER_TABLE", "SYS_RIGHT_TABLE", "SYS_PRINT_NAME_TABLE"}) {
        QSqlQuery q = db->exec(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << QString::fromLatin1(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The busy window as the seeding moves it.
class RecordingBusy final : public BusyWindow
{
public:
    void start(const QString &caption, int barMaximum) override
    {
        log << QStringLiteral("start %1 %2").arg(caption).arg(barMaximum);
    }
    void setPosition(int position) override { log << QString::number(position); }
    void stop() override { log << QStringLiteral("stop"); }
    QStringList log;
};

const QStringList seeded = {
    "200700000006|EditIntoOutMoneyForm|单位收支单据|M",    "200700000007|MoneyIntoOutForm|单位收支报表|M",
    "200700000008|IntoOutMoneyAccountForm|单位收支台账|M", "200700000009|MoneyIntoOutQueryForm|单位收支数据统计|M",
    "200700000010|EmployeeFormMaster|员工资料|M",
};

QStringList templates(TestDatabase &db)
{
    QStringList rows;
    QSqlQuery q = db->exec(QStringLiteral("SELECT PRINT_ID || '|' || PRINT_INDEX || '|' || PRINT_NAME || '|' || "
                                          "PRINT_TYPE FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID"));
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

} // namespace

class TestEnrolment : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;

    Enrolment enrolment() { return Enrolment(m_db->db(), appState(), *m_messages); }

private Q_SLOTS:
    void init()
    {
        resetAppState();
        appState().TodayText = QDate::currentDate().toString(Qt::ISODate);
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    // The first field refused, in the dialog's order, with its message; nothing is written.
    void checks_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Field>("focus");
        using F = Field;
        QTest::newRow("organisation") << F::OrgName << "   "
                                      << "必须输入企业名称" << Field::OrgName;
        QTest::newRow("phone") << F::Phone << ""
                               << "必须输入电话" << Field::Phone;
        QTest::newRow("address") << F::Address << " "
                                 << "必须输入地址" << Field::Address;
        QTest::newRow("user number") << F::UserId << ""
                                     << "必须输入用户编号" << Field::UserId;
        QTest::newRow("user name") << F::UserName << ""
                                   << "必须输入用户姓名" << Field::UserName;
        QTest::newRow("password") << F::Password << "  "
                                  << "必须输入用户口令" << Field::Password;
        QTest::newRow("password again") << F::PasswordAgain << ""
                                        << "必须确认用户口令" << Field::PasswordAgain;
        QTest::newRow("not confirmed") << F::PasswordAgain << "pa ss'2"
                                       << "口令确认错误" << Field::Password;
        QTest::newRow("blank inside differs") << F::PasswordAgain << "pass'1"
                                              << "口令确认错误" << Field::Password;
        QTest::newRow("name of eleven characters")
            << F::UserName << "一二三四五六七八九十一"
            << "用户姓名最多只能输入20个字节(一个汉字占两个字节)" << Field::UserName;
        QTest::newRow("number of seven") << F::UserId << "ABCDEFG"
                                         << "用户编号最多只能输入6个字节(一个汉字占两个字节)" << Field::UserId;
        QTest::newRow("postcode of four Chinese") << F::Postcode << "一二三四"
                                                  << "邮编最多只能输入6个字节(一个汉字占两个字节)" << Field::Postcode;
    }
    void checks()
    {
        QFETCH(Field, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(Field, focus);
        const QStringList before = snapshot(*m_db);
        EnrolmentEntries entries = complete();
        entry(entries, field) = value;
        std::optional<Field> focused;
        QVERIFY(!enrolment().enrol(entries, &focused));
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(focused, focus);
        QCOMPARE(snapshot(*m_db), before);
        QVERIFY(!appState().JustEnrolled);
    }

    void theMainPath()
    {
        m_db->db().exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('OLD', '老用户', 'x', '否', '有效')"));
        m_db->db().exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                                       "VALUES ('OLD', 1, 1, '是')"));
        EnrolmentEntries entries = complete();
        entries.postcode.clear();
        entries.fax.clear();
        QVERIFY(enrolment().enrol(entries));

        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(
            m_db->scalar("SELECT COUNT(*) || ORDER_ID || PRIOR_ID || COMPANY_NAME || '|' || COMPANY_PHONE || '|' || "
                         "COMPANY_ADDRESS || '|' || COMPANY_POSTCODE || COMPANY_FAX || CREATE_NAME || CREATE_DATE "
                         "FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")
                .toString(),
            "11G002东方贸易公司|010-12345678|北京市 长安街1号|O'Neil" + today);
        QCOMPARE(m_db->scalar("SELECT USE_PASSWORD || '|' || USE_NAME || SYS_USER || STOP_RIGHT || CREATE_NAME || "
                              "CREATE_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'")
                     .toString(),
                 "pa ss'1|O'Neil是有效O'Neil" + today);
        QCOMPARE(m_db->count("SYS_USER_TABLE"), 2);
        QCOMPARE(m_db->count("SYS_RIGHT_TABLE"), 9);
        QCOMPARE(
            m_db->count("SYS_RIGHT_TABLE",
                        "USE_ID = 'ADM' AND ADD_RIGHT || EDIT_RIGHT || DELETE_RIGHT || BROWSE_RIGHT || PRINT_RIGHT "
                        "|| VERIFY_RIGHT || CURRENCY_RIGHT = '是是是是是是是' AND COMPOSE_ID BETWEEN 1 AND 3 AND "
                        "PROGRAM_ID BETWEEN 1 AND 3"),
            9);

        const AppState &s = appState();
        QCOMPARE(s.CurrentUserId, "ADM");
        QCOMPARE(s.CurrentUserName, "O'Neil");
        QVERIFY(s.IsSystemUser);
        QVERIFY(s.JustEnrolled);
        QCOMPARE(s.OrgName, " 东方贸易公司 ");
        QCOMPARE(s.ImeName, "");
        QCOMPARE(WorkstationSettings::read(QStringLiteral("ZBCashImes"), QStringLiteral("unset")), "");
        QCOMPARE(m_messages->texts(),
                 QStringList{"您的用户名称是：O'Neil\n\r用户编号是：ADM \n\r您的口令是：pa ss'1 " + QString(7, ' ')});

        RecordingBusy busy;
        QVERIFY(ReportTemplates::seed(m_db->db(), busy, *m_messages));
        QCOMPARE(templates(*m_db), seeded);
        QCOMPARE(busy.log, (QStringList{"start 正在建立报表数据...... 4", "1", "2", "3", "4", "stop"}));
    }

    // A second enrolment updates the organisation row, replaces the administrator and keeps
    // the templates already there.
    void aSecondEnrolmentReplaces()
    {
        BusyWindow busy;
        QVERIFY(enrolment().enrol(complete()));
        QVERIFY(ReportTemplates::seed(m_db->db(), busy, *m_messages));
        m_db->db().exec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G009', ORDER_ID = 5"));
        EnrolmentEntries again = complete();
        again.orgName = QStringLiteral("西方公司");
        again.userName = QStringLiteral("新管理员");
        m_messages->clear();
        QVERIFY(enrolment().enrol(again));
        QVERIFY(ReportTemplates::seed(m_db->db(), busy, *m_messages));
        QCOMPARE(m_db->count("SYS_COMPANY_TABLE"), 1);
        QCOMPARE(m_db->scalar("SELECT PRIOR_ID || ORDER_ID || COMPANY_NAME FROM SYS_COMPANY_TABLE").toString(),
                 "G0021西方公司");
        QCOMPARE(m_db->scalar("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'").toString(), "新管理员");
        QCOMPARE(m_db->count("SYS_USER_TABLE"), 1);
        QCOMPARE(m_db->count("SYS_RIGHT_TABLE"), 9);
        QCOMPARE(templates(*m_db), seeded);
        QCOMPARE(m_messages->texts().size(), 1); // the password message only
    }

    // A failing insert of the administrator leaves the earlier user with that number in place
    // and the dialog open; the organisation row stays written.
    void aFailingUserInsertKeepsTheEarlierUser()
    {
        m_db->db().exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                           "VALUES ('ADM', '旧管理员', 'old', '否', '有效')"));
        m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("INSERT INTO SYS_USER_TABLE"); });
        std::optional<Field> focus;
        QVERIFY(!enrolment().enrol(complete(), &focus));
        m_db->db().setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts(), QStringList{"用户注册错误"});
        QVERIFY(!focus);
        QCOMPARE(m_db->scalar("SELECT USE_NAME || USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'").toString(),
                 "旧管理员old");
        QCOMPARE(m_db->count("SYS_COMPANY_TABLE"), 1);
        QCOMPARE(m_db->count("SYS_RIGHT_TABLE"), 0);
        QVERIFY(!appState().JustEnrolled);
    }

    void aFailingOrganisationStopsFirst()
    {
        m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("INSERT INTO SYS_COMPANY_TABLE"); });
        QVERIFY(!enrolment().enrol(complete()));
        m_db->db().setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts(), QStringList{"企业名称注册错误"});
        QCOMPARE(m_db->count("SYS_USER_TABLE"), 0);
    }

    // The rights are replaced whole or not at all; the enrolment still succeeds, with a warning.
    void failingRightsKeepTheOldOnes()
    {
        m_db->db().exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                       "VALUES ('OLD', 2, 2, '是')"));
        int inserts = 0;
        m_db->db().setFaultInjector(
            [&inserts](const QString &s) { return s.startsWith("INSERT INTO SYS_RIGHT_TABLE") && ++inserts == 5; });
        QVERIFY(enrolment().enrol(complete()));
        m_db->db().setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts().last(), "用户权限写入错误,原有的用户权限没有改变,请在用户管理中设置权限");
        QCOMPARE(
            m_db->scalar("SELECT USE_ID || COMPOSE_ID || PROGRAM_ID || BROWSE_RIGHT FROM SYS_RIGHT_TABLE").toString(),
            "OLD22是");
        QCOMPARE(m_db->count("SYS_RIGHT_TABLE"), 1);
        QVERIFY(appState().JustEnrolled);
    }

    // A failure while seeding is reported after the busy window went; rows saved stay.
    void aFailingTemplateIsReported()
    {
        RecordingBusy busy;
        m_db->db().setFaultInjector([](const QString &s) { return s.contains("200700000008"); });
        QVERIFY(!ReportTemplates::seed(m_db->db(), busy, *m_messages));
        m_db->db().setFaultInjector(nullptr);
        QCOMPARE(m_messages->texts().last(), "报表建立过程发生错误");
        QCOMPARE(busy.log.last(), "stop");
        QCOMPARE(templates(*m_db), seeded.mid(0, 2));
    }
};

QTEST_GUILESS_MAIN(TestEnrolment)
#include "tst_enrolment.moc"
