#include "framework/grid/gridlayout.h"
#include "framework/sql/database.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QTest>

#include <cmath>

using Kind = RecordingMessages::Kind;

namespace {

const QString table = QStringLiteral("SYS_MONEY_INTO_OUT_TABLE");
const QString form = QStringLiteral("MoneyIntoOutForm");
const QString grid = QStringLiteral("ZBNDBGrid1");

TFieldsData item(const QString &field, const QString &footer = {}, int width = 0, const QString &kind = "C")
{
    TFieldsData d;
    d.FieldName = field;
    d.DisplayName = field;
    d.DisplayWidth = width;
    d.FooterKind = footer;
    d.ValueKind = kind;
    return d;
}

TFieldsDataArray journalFields()
{
    return {item("STATUS", "合计", 8), item("MONEY_ID", "@Count", 12), item("MONEY_DATE", {}, 10, "D"),
            item("MONEY_INTO_NUMBER", "@Sum", 13, "N"), item("NOTE", {}, 30)};
}

// A window showing the journal grid for one user, from opening to closing, as the grid would
// drive the layout: merged before opening, columns reported as the user changes them. Without a
// connection of its own it uses the test's database (TestDatabase installs it as the primary one)
// and the sink in force.
struct Window
{
    explicit Window(const QString &user, Database *db = nullptr, const QString &formName = form,
                    const QString &gridName = grid)
        : layout(db ? db : Database::primary(), &MessageSink::current())
        , fields(journalFields())
    {
        layout.FormName = formName;
        layout.LayoutTable = table;
        layout.LayoutUser = user;
        layout.GridName = gridName;
        layout.merge(fields);
        for (const TFieldsData &d : std::as_const(fields)) {
            if (!d.Visible)
                continue;
            const GridLayout::Entry *e = layout.entry(d.FieldName);
            // A saved width is shown as it was saved; otherwise the item's characters.
            const int width = e && !GridLayout::hides(e->width) ? e->width : std::lround(d.DisplayWidth / 0.16);
            shown.append({d.FieldName, width, 0});
        }
        const QStringList byOrder = layout.fieldsByOrder();
        std::stable_sort(shown.begin(), shown.end(), [&](const auto &a, const auto &b) {
            return byOrder.indexOf(a.field) < byOrder.indexOf(b.field);
        });
        renumber();
    }

    void renumber()
    {
        for (int i = 0; i < shown.size(); ++i)
            shown[i].index = i;
    }
    const TFieldsData &fieldItem(const QString &field) const
    {
        return *std::find_if(fields.cbegin(), fields.cend(),
                             [&](const TFieldsData &d) { return d.FieldName == field; });
    }
    QStringList shownFields() const
    {
        QStringList names;
        for (const auto &c : shown)
            names << c.field;
        return names;
    }
    void resize(const QString &field, int width)
    {
        for (auto &c : shown) {
            if (c.field == field)
                c.width = width;
        }
        layout.recordResize(shown);
    }
    void move(int from, int to)
    {
        shown.move(from, to);
        renumber();
        layout.recordMove(shown);
    }
    void close() { layout.save(); }

    GridLayout layout;
    TFieldsDataArray fields;
    QList<GridLayout::Column> shown;
};

int savedWidth(TestDatabase &db, const QString &user, const QString &field)
{
    const QVariant w = db.scalar(QStringLiteral("SELECT FIELD_WIDTH FROM %1 WHERE USE_ID = '%2' AND FIELD_NAME = '%3'")
                                     .arg(table, QString(user).replace("'", "''"), field));
    return w.isValid() ? w.toInt() : -1;
}

QStringList writes(const QStringList &statements)
{
    QStringList out;
    for (const QString &s : statements) {
        if (s.startsWith("INSERT") || s.startsWith("UPDATE") || s.startsWith("DELETE"))
            out << s;
    }
    return out;
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void narrowedColumnIsHiddenForItsUserOnly_data();
    void narrowedColumnIsHiddenForItsUserOnly();
    void smallChangesAreNotStored_data();
    void smallChangesAreNotStored();
    void orderIsStoredAndRestored();
    void restoredDefaultsAreNotOverwrittenOnClose_data();
    void restoredDefaultsAreNotOverwrittenOnClose();
    void withoutWindowNameNothingIsReadOrWritten();
    void apostrophesStayInsideTheirValues_data();
    void apostrophesStayInsideTheirValues();
    void statementsHaveTheStoredShape();
    void failuresKeepTheDefaultLayout();
    void twoConnectionsSaveTheSameLayout();
    void corruptStoredWidthsStayWithinAGrid_data();
    void corruptStoredWidthsStayWithinAGrid();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestGridLayout::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestGridLayout::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestGridLayout::narrowedColumnIsHiddenForItsUserOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shownNextTime");
    QTest::addColumn<int>("charactersNextTime");
    QTest::newRow("plain column, 5 px") << "NOTE" << 5 << false << 0;
    QTest::newRow("plain column, 9 px: under 2 characters") << "NOTE" << 9 << false << 0;
    QTest::newRow("plain column, 10 px: 2 characters") << "NOTE" << 10 << true << 2;
    QTest::newRow("footer sum") << "MONEY_INTO_NUMBER" << 3 << true << 0;
    QTest::newRow("footer count") << "MONEY_ID" << 0 << true << 0;
}

// Given user 0001 narrowing a column and closing the window, when the window opens again, then
// a column under two characters is hidden for 0001 (its row gone, and it stays hidden), a
// column with a footer sum or count comes back at its default width, and user 0002 sees
// every column.
void TestGridLayout::narrowedColumnIsHiddenForItsUserOnly()
{
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(bool, shownNextTime);
    QFETCH(int, charactersNextTime);
    {
        Window w("0001");
        w.resize(field, width);
        w.close();
    }
    QCOMPARE(m_db->count(table), 5);

    Window again("0001");
    QCOMPARE(again.fieldItem(field).Visible, shownNextTime);
    QCOMPARE(again.fieldItem(field).DisplayWidth, charactersNextTime);
    QCOMPARE(savedWidth(*m_db, "0001", field) >= 0, shownNextTime);
    QCOMPARE(again.fieldItem("MONEY_DATE").DisplayWidth, 10);
    again.close();
    QCOMPARE(Window("0001").fieldItem(field).Visible, shownNextTime);
    QVERIFY(m_messages->texts().isEmpty());

    const Window other("0002");
    QVERIFY(std::all_of(other.fields.cbegin(), other.fields.cend(), [](const TFieldsData &d) { return d.Visible; }));
    QCOMPARE(other.fieldItem(field).DisplayWidth, Window("0003", nullptr, QString()).fieldItem(field).DisplayWidth);
}

void TestGridLayout::smallChangesAreNotStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("stored");
    // 0.16 characters to a pixel: 200 px is 32 characters.
    QTest::newRow("wider by 1 character") << "NOTE" << 200 << 206 << 200;
    QTest::newRow("narrower by 1 character") << "NOTE" << 200 << 194 << 200;
    QTest::newRow("wider by 2 characters") << "NOTE" << 200 << 213 << 213;
    QTest::newRow("narrower by 2 characters") << "NOTE" << 200 << 187 << 187;
    QTest::newRow("10 characters or less: always") << "NOTE" << 60 << 62 << 62;
}

// Given a column stored at a width, when the user changes it by a few pixels and closes the
// window, then a change under two characters leaves the stored width.
void TestGridLayout::smallChangesAreNotStored()
{
    QFETCH(QString, field);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, stored);
    {
        Window w("0001");
        w.resize(field, from);
        w.close();
    }
    QCOMPARE(savedWidth(*m_db, "0001", field), from);
    QStringList statements;
    m_db->db().setRecorder(&statements);
    Window w("0001");
    w.resize(field, to);
    w.close();
    m_db->db().setRecorder(nullptr);
    QCOMPARE(savedWidth(*m_db, "0001", field), stored);
    QCOMPARE(writes(statements).size(), stored == from ? 0 : 1);
}

// Given a user who moves columns, when the window opens again, then the columns are in the
// order left, and closing without changes writes nothing.
void TestGridLayout::orderIsStoredAndRestored()
{
    const QStringList moved{"NOTE", "STATUS", "MONEY_ID", "MONEY_INTO_NUMBER", "MONEY_DATE"};
    {
        Window w("0001");
        w.move(4, 0);
        w.move(4, 3);
        QCOMPARE(w.shownFields(), moved);
        w.close();
    }
    QStringList statements;
    m_db->db().setRecorder(&statements);
    Window again("0001");
    QCOMPARE(again.shownFields(), moved);
    again.close();
    QCOMPARE(writes(statements), QStringList());
    QCOMPARE(Window("0002").shownFields(),
             (QStringList{"STATUS", "MONEY_ID", "MONEY_DATE", "MONEY_INTO_NUMBER", "NOTE"}));
}

void TestGridLayout::restoredDefaultsAreNotOverwrittenOnClose_data()
{
    QTest::addColumn<bool>("allUsers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rowsLeft"); // of user 0002
    QTest::newRow("this user, asked") << false << QStringList{"是否恢复默认显示设置", "请关闭窗口后再重新打开"} << 5;
    QTest::newRow("every user") << true << QStringList() << 0;
}

// Given stored layouts, when the defaults are restored and the window is then closed after
// further changes, then nothing is stored and the next opening shows the default layout.
void TestGridLayout::restoredDefaultsAreNotOverwrittenOnClose()
{
    QFETCH(bool, allUsers);
    QFETCH(QStringList, messages);
    QFETCH(int, rowsLeft);
    for (const QString user : {"0001", "0002"}) {
        Window w(user);
        w.resize("NOTE", 300);
        w.close();
    }
    Window w("0001");
    m_messages->answer({true});
    QVERIFY(allUsers ? w.layout.restoreDefaultsAllUsers() : w.layout.askRestoreDefaults());
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(m_db->count(table, "USE_ID = '0001'"), 0);
    QCOMPARE(m_db->count(table, "USE_ID = '0002'"), rowsLeft);
    w.resize("NOTE", 100);
    w.close();
    QCOMPARE(m_db->count(table, "USE_ID = '0001'"), 0);
    QCOMPARE(Window("0001").fieldItem("NOTE").DisplayWidth, 30);
}

// Given a grid without a window name, when it is opened, changed, restored and closed, then no
// statement runs and nothing is asked.
void TestGridLayout::withoutWindowNameNothingIsReadOrWritten()
{
    QStringList statements;
    m_db->db().setRecorder(&statements);
    Window w("0001", nullptr, QString());
    w.resize("NOTE", 3);
    w.move(0, 2);
    QVERIFY(w.layout.deleteColumn("NOTE"));
    QVERIFY(!w.layout.askRestoreDefaults());
    QVERIFY(!w.layout.restoreDefaultsAllUsers());
    w.close();
    QCOMPARE(statements, QStringList());
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(w.fieldItem("NOTE").Visible);
}

void TestGridLayout::apostrophesStayInsideTheirValues_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("gridName");
    QTest::newRow("user number") << "O'B" << form << grid;
    QTest::newRow("user number closing the literal") << "0'--" << form << grid;
    QTest::newRow("window and grid names") << "0001"
                                           << "Money'Form"
                                           << "Grid'1";
}

// Given names holding apostrophes, when a layout is stored, read, restored and deleted, then
// every statement runs and touches exactly that user's rows.
void TestGridLayout::apostrophesStayInsideTheirValues()
{
    QFETCH(QString, user);
    QFETCH(QString, formName);
    QFETCH(QString, gridName);
    for (const QString &u : {user, QString("0")}) {
        Window w(u, nullptr, formName, gridName);
        w.resize("NOTE", 300);
        w.move(4, 0);
        w.close();
    }
    QCOMPARE(m_db->count(table), 10);
    Window again(user, nullptr, formName, gridName);
    QCOMPARE(again.shownFields().first(), "NOTE");
    QCOMPARE(again.layout.entry("NOTE")->width, 300);
    QVERIFY(again.layout.deleteColumn("NOTE"));
    QCOMPARE(m_db->count(table), 9);
    m_messages->answer({true});
    QVERIFY(again.layout.askRestoreDefaults());
    QCOMPARE(m_db->count(table), 5);
    QCOMPARE(m_db->count(table, "USE_ID = '0'"), 5);
    QCOMPARE(m_messages->texts(Kind::Warning), QStringList{"请关闭窗口后再重新打开"});
}

// The statements are those of the stored layout's own text, values quoted.
void TestGridLayout::statementsHaveTheStoredShape()
{
    QStringList statements;
    m_db->db().setRecorder(&statements);
    {
        Window w("O'B");
        w.resize("NOTE", 300);
        w.close();
    }
    const QString key = "USE_ID = 'O''B' AND FORM_NAME = 'MoneyIntoOutForm' AND DBGRID_NAME = 'ZBNDBGrid1'";
    QCOMPARE(statements.first(), "SELECT FIELD_WIDTH,FIELD_NAME,FIELD_ORDER FROM SYS_MONEY_INTO_OUT_TABLE WHERE " +
                                     key + " ORDER BY FIELD_NAME");
    QVERIFY(statements.contains("SELECT FIELD_WIDTH,FIELD_ORDER FROM SYS_MONEY_INTO_OUT_TABLE WHERE  " + key +
                                " AND FIELD_NAME = 'NOTE'"));
    QVERIFY(
        statements.contains("INSERT INTO SYS_MONEY_INTO_OUT_TABLE(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,"
                            "FIELD_WIDTH,FIELD_ORDER) VALUES('O''B','MoneyIntoOutForm','ZBNDBGrid1','NOTE',300,4)"));
    statements.clear();
    Window w("O'B");
    w.resize("NOTE", 400);
    w.close();
    QCOMPARE(writes(statements), QStringList{"UPDATE SYS_MONEY_INTO_OUT_TABLE SET FIELD_WIDTH = 400,FIELD_ORDER = 4 "
                                             "WHERE  " +
                                             key + " AND FIELD_NAME = 'NOTE'"});
}

// Given a database that refuses, then the layout is the default one: an unreadable layout
// changes nothing, a failed deletion of a hidden column's row or a failed restore says so.
void TestGridLayout::failuresKeepTheDefaultLayout()
{
    {
        Window w("0001");
        w.resize("NOTE", 4);
        w.close();
    }
    m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("SELECT FIELD_WIDTH,FIELD_NAME"); });
    const Window unreadable("0001");
    QCOMPARE(unreadable.fields.size(), journalFields().size());
    QVERIFY(std::all_of(unreadable.fields.cbegin(), unreadable.fields.cend(),
                        [](const TFieldsData &d) { return d.Visible; }));

    m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("DELETE"); });
    Window w("0001");
    QVERIFY(!w.fieldItem("NOTE").Visible);
    QCOMPARE(m_messages->texts(), QStringList{"隐藏字段删除过程发生错误"});
    m_messages->clear();
    m_messages->answer({true});
    QVERIFY(!w.layout.askRestoreDefaults());
    QCOMPARE(m_messages->texts(Kind::Warning), QStringList{"恢复默认显示设置过程发生错误"});
    QVERIFY(!w.layout.defaultsRestored());
}

// Given two workstations with the same window open for one user, when both close it, then both
// layouts are stored one after the other without an error, the last one standing.
void TestGridLayout::twoConnectionsSaveTheSameLayout()
{
    auto second = m_db->connect(QStringLiteral("second-workstation"));
    Window first("0001");
    Window other("0001", second.get());
    Window sameConnection("0001");
    first.resize("NOTE", 300);
    other.resize("NOTE", 400);
    other.move(4, 0);
    sameConnection.resize("NOTE", 500);
    first.close();
    other.close();
    QCOMPARE(savedWidth(*m_db, "0001", "NOTE"), 400);
    sameConnection.close();
    QCOMPARE(savedWidth(*m_db, "0001", "NOTE"), 500);
    QCOMPARE(m_db->count(table), 5);
    QCOMPARE(Window("0001").shownFields().first(), "STATUS");
}

void TestGridLayout::corruptStoredWidthsStayWithinAGrid_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("characters"); // the NOTE column's width in the field list; 0: hidden
    QTest::newRow("ordinary") << "200" << 32;
    QTest::newRow("negative") << "-50" << 0;
    QTest::newRow("beyond an int") << "99999999999" << GridLayout::characters(GridLayout::maxStored);
    QTest::newRow("just below int max") << "2147483647" << GridLayout::characters(GridLayout::maxStored);
    QTest::newRow("beyond a long, not read as a width") << "1e30" << 0;
    QTest::newRow("not a number") << "'abc'" << 0;
}

// Given a stored width that no grid could have made (typed into the table, or a damaged row),
// when the layout is merged, then the column's width stays one a grid can draw: a width in
// characters that turns back into pixels without overflowing.
void TestGridLayout::corruptStoredWidthsStayWithinAGrid()
{
    QFETCH(QString, stored);
    QFETCH(int, characters);
    SKIP_ON_SERVER("a server's integer column cannot hold such a width");
    for (const QString &field : {QStringLiteral("STATUS"), QStringLiteral("NOTE")}) {
        m_db->db().exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
                                       "FIELD_ORDER) VALUES('0001','%2','%3','%4',%5,99999999999)")
                            .arg(table, form, grid, field, field == "NOTE" ? stored : "100"));
    }
    const Window w("0001");
    QCOMPARE(w.fieldItem("NOTE").Visible, characters > 0);
    QCOMPARE(w.fieldItem("NOTE").DisplayWidth, characters);
    for (const GridLayout::Entry &e : w.layout.entries())
        QVERIFY(e.width <= GridLayout::maxStored && e.order >= 0 && e.order <= GridLayout::maxStored);
}

QTEST_GUILESS_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
