#include "framework/system/childplacement.h"
#include "framework/system/rights.h"
#include "support/testdatabase.h"

#include <QTest>

// Rights rows of the fixture: U1 holds every right on "单位收支数据统计报表" except the add right,
// O'B (an apostrophe in the number) may browse it, U2 has a row whose values are empty.
class TestRights : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    int groupId(const QString &name) { return Rights(m_db->db()).groupId(name); }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        Rights rights(m_db->db());
        const int g = rights.groupId(QStringLiteral("单位收支管理"));
        const int f = rights.functionId(g, QStringLiteral("单位收支数据统计报表"));
        QVERIFY(g > 0 && f > 0);
        m_db->db().exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                       "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, "
                                       "CURRENCY_RIGHT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("U1"), g, f, QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("是"),
                         QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是")});
        m_db->db().exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                       "VALUES (?, ?, ?, ?)"),
                        {QStringLiteral("O'B"), g, f, QStringLiteral("是")});
        m_db->db().exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) "
                                       "VALUES (?, ?, ?, '')"),
                        {QStringLiteral("U2"), g, f});
    }

    void getRights_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("granted"); // the seven flags as 0/1

        const QString money = QStringLiteral("单位收支管理");
        const QString report = QStringLiteral("单位收支数据统计报表");
        QTest::newRow("every right but add") << money << report << "U1" << true << "0111111";
        QTest::newRow("apostrophe in the number") << money << report << "O'B" << true << "0001000";
        QTest::newRow("row with empty values") << money << report << "U2" << true << "0000000";
        QTest::newRow("no row for the user") << money << report << "U9" << false << "0000000";
        QTest::newRow("unknown group") << "没有的组" << report << "U1" << false << "0000000";
        QTest::newRow("function of another group") << "基本数据录入编辑" << report << "U1" << false << "0000000";
        QTest::newRow("apostrophe in the group name") << "O'Neil" << report << "O'B" << false << "0000000";
    }
    void getRights()
    {
        QFETCH(QString, group);
        QFETCH(QString, function);
        QFETCH(QString, user);
        QFETCH(bool, found);
        QFETCH(QString, granted);

        Rights rights(m_db->db());
        const RightsRecord record = rights.GetRights(group, function, user);
        QCOMPARE(record.found, found);
        QString flags;
        for (bool g : record.granted)
            flags += g ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(flags, granted);
        QCOMPARE(rights.CheckRight(group, function, user), granted.at(RightsRecord::Browse) == QLatin1Char('1'));
    }

    void readRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");

        QTest::newRow("granted") << "U1" << int(RightsRecord::Verify) << "是";
        QTest::newRow("stored 否") << "U1" << int(RightsRecord::Add) << "否";
        QTest::newRow("delete column, odd spelling") << "U1" << int(RightsRecord::Delete) << "是";
        QTest::newRow("empty value") << "U2" << int(RightsRecord::Add) << "否";
        QTest::newRow("null value") << "U2" << int(RightsRecord::Print) << "否";
        QTest::newRow("missing row") << "U9" << int(RightsRecord::Browse) << "否";
        QTest::newRow("apostrophe") << "O'B" << int(RightsRecord::Browse) << "是";
    }
    void readRight()
    {
        QFETCH(QString, user);
        QFETCH(int, index);
        QFETCH(QString, value);
        Rights rights(m_db->db());
        const int g = rights.groupId(QStringLiteral("单位收支管理"));
        const int f = rights.functionId(g, QStringLiteral("单位收支数据统计报表"));
        QCOMPARE(rights.ReadRight(user, g, f, index), value);
    }

    void writeRightCreatesThenUpdatesOneRow()
    {
        // Given a user with no row for a function
        Rights rights(m_db->db());
        const int g = groupId(QStringLiteral("系统管理"));
        const int f = rights.functionId(g, QStringLiteral("数据备份"));
        const QString user = QStringLiteral("N'1");

        // When one right is written, the row holds only that right
        rights.WriteRight(user, g, f, RightsRecord::Print, QStringLiteral("是"));
        QCOMPARE(m_db->count(QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("USE_ID = 'N''1'")), 1);
        RightsRecord record = rights.GetRights(QStringLiteral("系统管理"), QStringLiteral("数据备份"), user);
        QVERIFY(record.found);
        QCOMPARE(record.granted, (std::array<bool, 7>{false, false, false, false, true, false, false}));

        // When two more are written, the same row is updated
        rights.WriteRight(user, g, f, RightsRecord::Browse, QStringLiteral("是"));
        rights.WriteRight(user, g, f, RightsRecord::Print, QStringLiteral("否"));
        QCOMPARE(m_db->count(QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("USE_ID = 'N''1'")), 1);
        record = rights.GetRights(QStringLiteral("系统管理"), QStringLiteral("数据备份"), user);
        QCOMPARE(record.granted, (std::array<bool, 7>{false, false, false, true, false, false, false}));
        QCOMPARE(rights.ReadRight(user, g, f, RightsRecord::Print), QStringLiteral("否"));
        // other users' rows are untouched
        QCOMPARE(m_db->count(QStringLiteral("SYS_RIGHT_TABLE")), 4);
    }

    void rightIndexOutsideTheSevenIsRefused()
    {
        Rights rights(m_db->db());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rights.ReadRight(QStringLiteral("U1"), 1, 1, 7));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rights.WriteRight(QStringLiteral("U1"), 1, 1, -1, QString()));
    }

    void placement_data()
    {
        QTest::addColumn<int>("mainHeight");
        QTest::addColumn<int>("mainClientWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("topLeft");

        QTest::newRow("400 high over 500") << 500 << 1000 << 600 << 400 << 0 << QPoint(199, 55);
        QTest::newRow("400 high over 800: capped at 90") << 800 << 1000 << 600 << 400 << 0 << QPoint(199, 90);
        QTest::newRow("left -0.5 rounds to 0, then 2") << 500 << 601 << 600 << 400 << 0 << QPoint(2, 55);
        QTest::newRow("left 1.5 rounds to 2") << 500 << 606 << 601 << 400 << 0 << QPoint(2, 55);
        QTest::newRow("left 2.5 rounds to 2") << 500 << 608 << 601 << 400 << 0 << QPoint(2, 55);
        QTest::newRow("left 3.5 rounds to 4") << 500 << 610 << 601 << 400 << 0 << QPoint(4, 55);
        QTest::newRow("top 54.5 rounds to 54") << 500 << 1000 << 600 << 401 << 0 << QPoint(199, 54);
        QTest::newRow("top 55.5 rounds to 56") << 500 << 1000 << 600 << 399 << 0 << QPoint(199, 56);
        QTest::newRow("taller than the main window: top 0") << 500 << 1000 << 600 << 700 << 0 << QPoint(199, 0);
        QTest::newRow("tag 10 goes to the corner") << 500 << 1000 << 600 << 400 << 10 << QPoint(-4, -4);
    }
    void placement()
    {
        QFETCH(int, mainHeight);
        QFETCH(int, mainClientWidth);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, tag);
        QFETCH(QPoint, topLeft);
        QCOMPARE(ChildPlacement::place(mainHeight, mainClientWidth, width, height, tag), topLeft);
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
