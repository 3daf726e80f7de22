#include "app/shell/rightseditor.h"
#include "app/shell/useradministration.h"
#include "framework/forms/formcontext.h"
#include "framework/forms/recordcommands.h"
#include "framework/grid/gridlayout.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

const QString admin = QStringLiteral("0001");
const QString rightsOf = QStringLiteral("SYS_RIGHT_TABLE");

// The users window's query on one connection, driven as its buttons drive it.
struct UsersWindow
{
    UsersWindow(Database &db, MessageSink &messages)
        : context{db, state, messages, [] { return QDate(2026, 12, 13); }}
        , commands(context, RecordCommands::Shape::Function)
        , users(query, db, messages)
    {
        state.CurrentUserId = admin;
        state.CurrentUserName = QStringLiteral("管理员");
        context.refreshToday();
        PrepareQuery(query, context);
        users.configure();
        users.setStamps(state.CurrentUserName, state.TodayText);
        commands.setQuery(&query);
        query.OpenData();
    }

    // Adds (or edits) the user as typed and saves; false when the save was refused.
    bool save(const QString &id, const QString &name, const QString &status = QStringLiteral("有效"))
    {
        try {
            if (!query.isEditing()) {
                commands.add();
                users.adding();
            }
            query.setValue(QStringLiteral("USE_ID"), id);
            query.setValue(QStringLiteral("USE_NAME"), name);
            query.setValue(QStringLiteral("STOP_RIGHT"), status);
            if (users.refusesSave(status))
                return false;
            users.trimEntries();
            commands.save();
            users.saved();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    bool moveToUser(const QString &id)
    {
        for (int row = 0; row < query.recordCount(); ++row) {
            query.moveTo(row);
            if (query.text(QStringLiteral("USE_ID")) == id)
                return true;
        }
        return false;
    }

    AppState state;
    FormContext context;
    TZBQuery query;
    RecordCommands commands;
    UserAdministration users;
};

void addAdministrator(TestDatabase &db)
{
    db->exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                            "VALUES ('0001', '管理员', 'abc', '是', '有效'), ('B02', '出纳', '888', '否', '有效')"));
    db->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES "
                            "('0001', 1, 1, '是'), ('B02', 1, 1, '是'), ('B02', 2, 1, '是')"));
}

void addUserWithoutRights(TestDatabase &db)
{
    db->exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                            "VALUES ('A09', '库管', '888', '否', '有效')"));
}

QString right(TestDatabase &db, const QString &user, int group, int function, const QString &column)
{
    return db
        .scalar(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = '%2' AND COMPOSE_ID = %3 AND "
                               "PROGRAM_ID = %4")
                    .arg(column, user)
                    .arg(group)
                    .arg(function))
        .toString();
}

QString boxes(const RightsEditor &editor)
{
    QString out;
    for (int b = 0; b < RightsEditor::BoxCount; ++b) {
        const RightsEditor::BoxState &s = editor.box(static_cast<RightsEditor::Box>(b));
        out += !s.enabled ? QLatin1Char('-') : s.checked ? QLatin1Char('x') : QLatin1Char('o');
    }
    return out;
}

} // namespace

class TestUserAdministration : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
        addAdministrator(*m_db);
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    void newUserIsAnEnabledClerkWithTheDefaultPassword()
    {
        UsersWindow w(m_db->db(), *m_messages);
        QVERIFY(w.save(QStringLiteral(" A01 "), QStringLiteral("会计 ")));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("新用户的口令是: 888 ")});
        QCOMPARE(m_db->scalar("SELECT USE_NAME||'/'||STOP_RIGHT||'/'||SYS_USER||'/'||USE_PASSWORD||'/'||CREATE_NAME||"
                              "'/'||CREATE_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")
                     .toString(),
                 QStringLiteral("会计/有效/否/888/管理员/2026-12-13"));
        // Editing the user later tells no password.
        m_messages->clear();
        QVERIFY(w.moveToUser(QStringLiteral("A01")));
        w.commands.edit();
        QVERIFY(w.save(QStringLiteral("A01"), QStringLiteral("会计"), QStringLiteral("停用")));
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(m_db->scalar("SELECT STOP_RIGHT||'/'||EDIT_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'A01'").toString(),
                 QStringLiteral("停用/管理员"));
    }

    void duplicatesAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << "A01"
                                << "出纳员"
                                << "用户编号重复";
        QTest::newRow("name") << "A02"
                              << "会计"
                              << "用户名称重复";
        QTest::newRow("name with blanks") << "A02"
                                          << " 会计 "
                                          << "用户名称重复";
        QTest::newRow("another's number") << "B02"
                                          << "新人"
                                          << "用户编号重复";
    }
    void duplicatesAreRefused()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        UsersWindow w(m_db->db(), *m_messages);
        QVERIFY(w.save(QStringLiteral("A01"), QStringLiteral("会计")));
        m_messages->clear();
        QVERIFY(!w.save(id, name));
        QCOMPARE(m_messages->texts(), QStringList{message});
        QVERIFY(w.query.isEditing());
        QCOMPARE(m_db->count(QStringLiteral("SYS_USER_TABLE")), 3);
    }

    void administratorCannotBeStoppedOrDeleted()
    {
        UsersWindow w(m_db->db(), *m_messages);
        QVERIFY(w.moveToUser(admin));
        w.commands.edit();
        QVERIFY(!w.save(admin, QStringLiteral("管理员"), QStringLiteral("停用")));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该用户是系统管理员,不能被停用")});
        w.commands.cancel();
        m_messages->clear();
        QVERIFY(!w.users.remove());
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该用户是系统管理员，不能被删除")});
        QCOMPARE(m_db->scalar("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = '0001'").toString(),
                 QStringLiteral("有效"));
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = '0001'")), 1);
    }

    void deletingAUserTakesItsRights_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("deleteFails");
        QTest::addColumn<bool>("gone");
        QTest::newRow("confirmed") << true << false << true;
        QTest::newRow("declined") << false << false << false;
        QTest::newRow("user row not deleted") << true << true << false;
    }
    void deletingAUserTakesItsRights()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, deleteFails);
        QFETCH(bool, gone);
        UsersWindow w(m_db->db(), *m_messages);
        QVERIFY(w.moveToUser(QStringLiteral("B02")));
        if (deleteFails)
            (*m_db)->setFaultInjector(
                [](const QString &s) { return s.startsWith(QStringLiteral("DELETE FROM SYS_USER_TABLE")); });
        m_messages->answer({confirmed});
        bool removed = false;
        try {
            removed = w.users.remove();
        } catch (const SilentAbort &) {
        }
        (*m_db)->setFaultInjector(nullptr);
        QCOMPARE(removed, gone);
        QCOMPARE(m_messages->texts(RecordingMessages::Kind::Question).size(), 1);
        QCOMPARE(m_db->count(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = 'B02'")), gone ? 0 : 1);
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = 'B02'")), gone ? 0 : 2);
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = '0001'")), 1);
    }

    // Two workstations administer the users of one database.
    void twoWorkstations()
    {
        const std::unique_ptr<Database> other = m_db->connect(QStringLiteral("second"));
        UsersWindow first(m_db->db(), *m_messages);
        UsersWindow second(*other, *m_messages);
        QVERIFY(first.save(QStringLiteral("A01"), QStringLiteral("会计")));
        m_messages->clear();
        QVERIFY(!second.save(QStringLiteral("A01"), QStringLiteral("会计二")));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("用户编号重复")});
        second.commands.cancel();
        // Rights the second gives the user go when the first deletes him.
        RightsEditor editor(*other, *m_messages);
        editor.chooseGroup(1);
        editor.showUser(QStringLiteral("A01"));
        editor.showFunction(1);
        editor.click(RightsEditor::Print, true);
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = 'A01'")), 1);
        QVERIFY(first.moveToUser(QStringLiteral("A01")));
        m_messages->answer({true});
        QVERIFY(first.users.remove());
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = 'A01'")), 0);
    }

    // A user deleted on another workstation while his rights are shown gets no rights rows: a
    // new user given his number later would inherit them.
    void rightsAreNotWrittenForAUserDeletedMeanwhile()
    {
        const std::unique_ptr<Database> other = m_db->connect(QStringLiteral("second"));
        RightsEditor editor(*other, *m_messages);
        editor.chooseGroup(2);
        editor.showUser(QStringLiteral("B02"));
        editor.showFunction(1);
        QVERIFY(editor.loaded());
        UsersWindow first(m_db->db(), *m_messages);
        QVERIFY(first.moveToUser(QStringLiteral("B02")));
        m_messages->answer({true});
        QVERIFY(first.users.remove());
        m_messages->clear();
        editor.click(RightsEditor::Edit, true);
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = 'B02'")), 0);
        QCOMPARE(m_messages->texts(), QStringList{RightsEditor::goneUserMessage()});
        QVERIFY(!editor.loaded());
        QVERIFY(!editor.panelEnabled());
    }

    void rightsBoxesFollowTheirDependencies()
    {
        RightsEditor editor(m_db->db(), *m_messages);
        editor.chooseGroup(1);
        QCOMPARE(editor.functions().size(), 3);
        editor.showUser(QStringLiteral("B02"));
        QVERIFY(!editor.panelEnabled()); // no function chosen yet
        editor.showFunction(1);
        QVERIFY(editor.loaded());
        QCOMPARE(boxes(editor), QStringLiteral("oxoo"));

        editor.click(RightsEditor::Print, true);
        QCOMPARE(boxes(editor), QStringLiteral("oxxo"));
        QCOMPARE(right(*m_db, "B02", 1, 1, "PRINT_RIGHT"), QStringLiteral("是"));
        // Browse stays while printing is granted.
        editor.click(RightsEditor::Browse, false);
        QCOMPARE(boxes(editor), QStringLiteral("oxxo"));
        QCOMPARE(right(*m_db, "B02", 1, 1, "BROWSE_RIGHT"), QStringLiteral("是"));
        editor.click(RightsEditor::Print, false);
        editor.click(RightsEditor::Browse, false);
        QCOMPARE(boxes(editor), QStringLiteral("oooo"));
        QCOMPARE(right(*m_db, "B02", 1, 1, "BROWSE_RIGHT"), QStringLiteral("否"));

        editor.selectAll();
        QCOMPARE(boxes(editor), QStringLiteral("xxxx"));
        editor.invert();
        QCOMPARE(boxes(editor), QStringLiteral("oxoo"));
        QCOMPARE(right(*m_db, "B02", 1, 1, "ADD_RIGHT") + right(*m_db, "B02", 1, 1, "BROWSE_RIGHT") +
                     right(*m_db, "B02", 1, 1, "PRINT_RIGHT") + right(*m_db, "B02", 1, 1, "VERIFY_RIGHT"),
                 QStringLiteral("否是否否"));
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void boxesAFunctionDoesNotOfferStayOff()
    {
        addUserWithoutRights(*m_db);
        RightsEditor editor(m_db->db(), *m_messages);
        editor.chooseGroup(1);
        editor.showUser(QStringLiteral("A09")); // a user without rights rows
        editor.showFunction(3);                 // the statistics: neither add nor verify
        QCOMPARE(boxes(editor), QStringLiteral("-oo-"));
        editor.selectAll();
        QCOMPARE(boxes(editor), QStringLiteral("-xx-"));
        QCOMPARE(right(*m_db, "A09", 1, 3, "VERIFY_RIGHT"), QString());
        QCOMPARE(right(*m_db, "A09", 1, 3, "PRINT_RIGHT"), QStringLiteral("是"));
        editor.click(RightsEditor::Verify, true);
        QCOMPARE(right(*m_db, "A09", 1, 3, "VERIFY_RIGHT"), QString());
        // Browse is inverted first, while printing still holds it.
        editor.invert();
        QCOMPARE(boxes(editor), QStringLiteral("-xo-"));
    }

    // Moving through the lists by keyboard shows the rights of the user and function moved to,
    // and a click then writes theirs.
    void boxesFollowTheListsAndWriteWhatTheyShow()
    {
        addUserWithoutRights(*m_db);
        RightsEditor editor(m_db->db(), *m_messages);
        editor.chooseGroup(1);
        editor.showUser(admin);
        editor.showFunction(1);
        QCOMPARE(boxes(editor), QStringLiteral("oxoo"));
        editor.showUser(QStringLiteral("A09"));
        QCOMPARE(editor.loadedUser(), QStringLiteral("A09"));
        QCOMPARE(boxes(editor), QStringLiteral("oooo"));
        editor.click(RightsEditor::Edit, true);
        QCOMPARE(right(*m_db, "A09", 1, 1, "ADD_RIGHT"), QStringLiteral("是"));
        QCOMPARE(right(*m_db, admin, 1, 1, "ADD_RIGHT"), QString());

        editor.showFunction(2);
        QCOMPARE(editor.loadedFunction(), 2);
        QCOMPARE(boxes(editor), QStringLiteral("oooo"));
        editor.click(RightsEditor::Verify, true);
        QCOMPARE(right(*m_db, "A09", 1, 2, "VERIFY_RIGHT"), QStringLiteral("是"));
        QCOMPARE(right(*m_db, "A09", 1, 1, "VERIFY_RIGHT"), QString());

        // Another group shows none of its functions yet: nothing is shown, nothing written.
        editor.chooseGroup(2);
        QVERIFY(!editor.panelEnabled());
        editor.click(RightsEditor::Edit, true);
        QCOMPARE(m_db->count(rightsOf, QStringLiteral("USE_ID = 'A09'")), 2);
        editor.showFunction(1);
        QCOMPARE(editor.loadedFunction(), 1);
        QCOMPARE(boxes(editor), QStringLiteral("ooo-"));
        // A list without a current item clears the boxes.
        editor.showUser(QString());
        QVERIFY(!editor.panelEnabled());
        QVERIFY(!editor.loaded());
    }

    void closingRemovesLayoutsOfGoneUsersFromEveryLayoutTable()
    {
        for (const QString &table : GridLayout::tables()) {
            for (const char *user : {"0001", "GONE"})
                (*m_db)->exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                             "FIELD_WIDTH, FIELD_ORDER) VALUES ('%2', 'F', 'G', 'X', 10, 1)")
                                  .arg(table, QLatin1String(user)));
        }
        UserAdministration::removeLayoutsOfGoneUsers(m_db->db());
        for (const QString &table : GridLayout::tables()) {
            QCOMPARE(m_db->count(table, QStringLiteral("USE_ID = 'GONE'")), 0);
            QCOMPARE(m_db->count(table, QStringLiteral("USE_ID = '0001'")), 1);
        }
    }

    void printedListHasOneRowPerUser()
    {
        (*m_db)->exec(QStringLiteral("UPDATE SYS_USER_TABLE SET CREATE_DATE = '2026-01-02', NOTE = '出纳' "
                                     "WHERE USE_ID = 'B02'"));
        UsersWindow w(m_db->db(), *m_messages);
        const UserAdministration::PrintedList list = UserAdministration::printedList(w.query);
        QCOMPARE(list.title, QStringLiteral("用户列表"));
        QStringList captions;
        for (const UserAdministration::Column &c : list.columns)
            captions << c.caption;
        QCOMPARE(captions, (QStringList{"用户编号", "用户姓名", "用户状态", "注册日期", "备注"}));
        QCOMPARE(list.rows.size(), 2);
        QCOMPARE(list.rows.at(1), (QStringList{"B02", "出纳", "有效", "2026-01-02", "出纳"}));
        QCOMPARE(list.exportColumns.last().caption, QStringLiteral("建档日期"));
        QCOMPARE(UserAdministration::pageFooter(1, 3, "2026-12-13"),
                 QStringLiteral("第:1页  共:3页  打印日期:2026-12-13"));
    }

    void findStatementsAndTheirReport()
    {
        QCOMPARE(UserAdministration::findStatement(QStringLiteral("USE_ID = 'A01'")),
                 QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'A01' ORDER BY USE_ID"));
        QCOMPARE(UserAdministration::findStatement({}),
                 QStringLiteral("SELECT * FROM SYS_USER_TABLE  ORDER BY USE_ID"));
        QCOMPARE(UserAdministration::foundMessage(0), QStringLiteral("没有找到符合条件的纪录"));
        QCOMPARE(UserAdministration::foundMessage(2), QStringLiteral("共找到 2 个符合条件的纪录"));
    }
};

QTEST_GUILESS_MAIN(TestUserAdministration)
#include "tst_useradministration.moc"
