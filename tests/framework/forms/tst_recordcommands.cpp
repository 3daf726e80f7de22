#include "framework/forms/formrights.h"
#include "framework/forms/pageguard.h"
#include "framework/forms/recordcommands.h"
#include "framework/system/appstate.h"
#include "framework/system/rights.h"
#include "support/attach.h"
#include "support/codetablefixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Shape = RecordCommands::Shape;
using Mode = RecordCommands::Mode;

namespace {

// A code table with rows, its query opened, and the rules of one base window over it.
struct Fixture
{
    explicit Fixture(const QStringList &rows, Shape shape = Shape::Function)
    {
        state.TodayText = QStringLiteral("2026-01-01");
        state.CurrentUserName = QStringLiteral("张三");
        CodeTableFixture::insert(db, rows);
        CodeTableFixture::configure(query);
        commands = std::make_unique<RecordCommands>(context, shape);
        commands->setQuery(&query);
        attach(query, db.db(), messages);
        query.OpenData();
    }
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    FormContext context{db.db(), state, messages, [] { return QDate(2026, 12, 9); }};
    TZBQuery query;
    std::unique_ptr<RecordCommands> commands;
};

} // namespace

class TestRecordCommands : public QObject
{
    Q_OBJECT
private slots:
    void navigation_data();
    // Given a data set and a cursor, a navigation command moves and warns only when it cannot.
    void navigation();
    // Commands on a closed data set do nothing and say nothing.
    void closedDataSetIgnoresCommands();
    // Add refreshes the working date and enters adding; save stores the record and browses.
    void addAndSave();
    // The modal windows keep a pending record open and want a record for OK.
    void closeQueryAndOk();
    // Activation cancels only a change the user left pending while save is disabled.
    void activationCancelsOnlyTheUsersChange();
    void prepareQuery();
    void rights_data();
    void rights();
    void pageGuard();
};

void TestRecordCommands::navigation_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("row");

    const int function = static_cast<int>(Shape::Function);
    const int editor = static_cast<int>(Shape::Editor);
    const QStringList two{"甲", "乙"};
    QTest::newRow("next on an empty set") << function << QStringList() << -1 << "next"
                                          << "没有数据记录" << -1;
    QTest::newRow("first on an empty set") << function << QStringList() << -1 << "first"
                                           << "没有数据记录" << -1;
    QTest::newRow("next on the last") << function << two << 1 << "next"
                                      << "已到最后一个纪录" << 1;
    QTest::newRow("prior on the first") << function << two << 0 << "prior"
                                        << "已到第一个纪录" << 0;
    QTest::newRow("prior from the second to the first") << function << two << 1 << "prior"
                                                        << "" << 0;
    QTest::newRow("next from the first to the last") << function << two << 0 << "next"
                                                     << "" << 1;
    QTest::newRow("last") << function << QStringList{"甲", "乙", "丙"} << 0 << "last"
                          << "" << 2;
    QTest::newRow("editor: next on an empty set") << editor << QStringList() << -1 << "next"
                                                  << "" << -1;
    QTest::newRow("editor: next on the last") << editor << two << 1 << "next"
                                              << "已到最后一个纪录" << 1;
    QTest::newRow("editor: first") << editor << two << 1 << "first"
                                   << "" << 0;
}

void TestRecordCommands::navigation()
{
    QFETCH(int, shape);
    QFETCH(QStringList, rows);
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(QString, warning);
    QFETCH(int, row);

    Fixture f(rows, static_cast<Shape>(shape));
    if (start >= 0)
        QVERIFY(f.query.moveTo(start));
    const QHash<QString, void (RecordCommands::*)()> commands{{"first", &RecordCommands::first},
                                                              {"prior", &RecordCommands::prior},
                                                              {"next", &RecordCommands::next},
                                                              {"last", &RecordCommands::last}};
    (f.commands.get()->*commands.value(command))();
    QCOMPARE(f.messages.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(f.query.currentRow(), row);
}

void TestRecordCommands::closedDataSetIgnoresCommands()
{
    Fixture f({"甲"});
    f.query.CloseData();
    for (auto command : {&RecordCommands::add, &RecordCommands::edit, &RecordCommands::remove, &RecordCommands::save,
                         &RecordCommands::cancel, &RecordCommands::next, &RecordCommands::confirm})
        (f.commands.get()->*command)();
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.query.state(), DataSet::State::Inactive);
    QCOMPARE(f.commands->mode(), Mode::Browsing);
    QCOMPARE(f.state.TodayText, "2026-01-01");
}

void TestRecordCommands::addAndSave()
{
    Fixture f({"甲"});
    f.commands->add();
    QCOMPARE(f.state.TodayText, "2026-12-09");
    QCOMPARE(f.commands->mode(), Mode::Adding);
    QCOMPARE(f.query.state(), DataSet::State::Insert);
    f.query.setValue(CodeTableFixture::field, "乙");
    f.commands->confirm();
    QCOMPARE(f.commands->mode(), Mode::Confirming);
    f.commands->save();
    QCOMPARE(f.commands->mode(), Mode::Browsing);
    QCOMPARE(f.db.count(CodeTableFixture::table), 2);
    QCOMPARE(f.db.count(CodeTableFixture::table, "CREATE_NAME = '张三'"), 1);
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestRecordCommands::closeQueryAndOk()
{
    for (const Shape shape : {Shape::Editor, Shape::List}) {
        Fixture f({}, shape);
        QVERIFY(!f.commands->ok());
        QCOMPARE(f.messages.texts(), QStringList{"必须选择一个记录"});
        f.messages.clear();
        QVERIFY(f.commands->closeQuery());
        f.commands->add();
        QVERIFY(!f.commands->closeQuery());
        QCOMPARE(f.messages.texts(),
                 QStringList{shape == Shape::Editor ? QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口")
                                                    : QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
        f.commands->cancel();
        QVERIFY(f.commands->closeQuery());
        f.query.AddRecord();
        f.query.setValue(CodeTableFixture::field, "甲");
        f.query.SaveRecord();
        f.messages.clear();
        QVERIFY(f.commands->ok());
        QCOMPARE(f.messages.texts(), QStringList());
    }
}

void TestRecordCommands::activationCancelsOnlyTheUsersChange()
{
    Fixture f({"甲"}, Shape::Editor);
    // Made by the program (a window's show handler): kept, whatever the save button shows.
    f.query.AddRecord();
    f.commands->activated(false);
    QCOMPARE(f.query.state(), DataSet::State::Insert);
    f.commands->cancel();
    // Started by the user: kept while save is enabled, cancelled when it is not.
    f.commands->edit();
    f.commands->activated(true);
    QCOMPARE(f.query.state(), DataSet::State::Edit);
    f.commands->activated(false);
    QCOMPARE(f.query.state(), DataSet::State::Browse);
    QCOMPARE(f.commands->mode(), Mode::Browsing);
    // Once the user's change is over, a later program-made one is the program's again.
    f.query.EditRecord();
    f.commands->activated(false);
    QCOMPARE(f.query.state(), DataSet::State::Edit);
}

void TestRecordCommands::prepareQuery()
{
    Fixture f({});
    f.state.TodayText = QStringLiteral("2026-12-09");
    f.state.FocusColor = 0x123456;
    f.state.SqlType = TSqlType::urAccess;
    TZBQuery query;
    PrepareQuery(query, f.context);
    QCOMPARE(query.Context.MonthValue, "202612");
    QCOMPARE(query.Context.DayValue, "20261209");
    QCOMPARE(query.Context.UserName, "张三");
    QCOMPARE(query.Context.StampDate, "2026-12-09");
    QCOMPARE(query.ColorOnFocus, 0x123456u);
    QCOMPARE(query.SqlType, TSqlType::urAccess);
    QCOMPARE(query.DatabaseName(), "ZBCashDataBase");
    // The list window gives neither the day nor the database name.
    TZBQuery list;
    PrepareQuery(list, f.context, true);
    QCOMPARE(list.Context.MonthValue, "202612");
    QCOMPARE(list.Context.DayValue, QString());
    QCOMPARE(list.DatabaseName(), QString());
}

void TestRecordCommands::rights_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected"); // add, print, verify as 0/1

    const QString group = QStringLiteral("单位收支管理");
    const QString function = QStringLiteral("单位收支数据统计报表");
    QTest::newRow("named, print and verify granted") << group << function << "U1"
                                                     << "011";
    QTest::newRow("named, no row for the user") << group << function << "U9"
                                                << "000";
    QTest::newRow("no names: the window's own") << ""
                                                << ""
                                                << "U1"
                                                << "101";
    QTest::newRow("only a group: the window's own") << group << ""
                                                    << "U1"
                                                    << "101";
}

void TestRecordCommands::rights()
{
    QFETCH(QString, group);
    QFETCH(QString, function);
    QFETCH(QString, user);
    QFETCH(QString, expected);

    TestDatabase db;
    Rights lookUp(db.db());
    const int g = lookUp.groupId(QStringLiteral("单位收支管理"));
    const int f = lookUp.functionId(g, QStringLiteral("单位收支数据统计报表"));
    db->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, PRINT_RIGHT, "
                            "VERIFY_RIGHT) VALUES ('U1', ?, ?, '否', '是', '是')"),
             {g, f});
    const FormRights own{true, false, true};
    const FormRights read = FormRights::read(db.db(), group, function, user, own);
    const QString flags = QString::number(read.add) + QString::number(read.print) + QString::number(read.verify);
    QCOMPARE(flags, expected);
}

void TestRecordCommands::pageGuard()
{
    Fixture f({});
    DataSet other;
    const QString unsaved = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    const QString noMaster = QStringLiteral("没有主档数据记录，不能改变页面");
    QCOMPARE(PageGuard::refusal({&other, nullptr}, &f.query, 0), noMaster);
    QCOMPARE(PageGuard::refusal({&other}, &f.query, 1), QString());
    QCOMPARE(PageGuard::refusal({&other}, nullptr, 0), QString());
    f.query.AddRecord();
    QCOMPARE(PageGuard::refusal({nullptr, &f.query}, nullptr, 2), unsaved);
    f.query.setValue(CodeTableFixture::field, "甲");
    f.query.SaveRecord();
    QCOMPARE(PageGuard::refusal({&f.query}, &f.query, 0), QString());
}

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
