#include "framework/grid/codetableeditor.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

const QString table = QStringLiteral("ZB_MONEY_TEXT_FIELD2_TABLE");
const QString column = QStringLiteral("MONEY_TEXT_FIELD2");

void addValue(Database &db, const QString &value)
{
    SqlStatement s(QStringLiteral("INSERT INTO ZB_MONEY_TEXT_FIELD2_TABLE(MONEY_TEXT_FIELD2,CREATE_NAME) VALUES("));
    s.text(value).append(",'管理员')");
    db.exec(s);
}

// The editor of the 用途 values, shown, over the values given.
struct Editor
{
    explicit Editor(TestDatabase &t, const QStringList &values = {})
        : editor(query, t.db(), MessageSink::current())
    {
        for (const QString &v : values)
            addValue(t.db(), v);
        editor.OpenOn(column, QStringLiteral("用途"), table);
        editor.show(QStringLiteral("张三"), QStringLiteral("2007-03-15"));
    }
    QStringList listed()
    {
        QStringList out;
        for (int row = 0; row < query.recordCount(); ++row)
            out << query.valueAt(row, query.fieldIndex(column)).toString();
        return out;
    }
    TZBQuery query;
    CodeTableEditor editor;
};

} // namespace

class TestCodeTableEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captionAndLabels()
    {
        TestDatabase t;
        Editor e(t, {QStringLiteral("办公")});
        QCOMPARE(e.editor.caption(), QStringLiteral("用途数据选择编辑窗口"));
        QCOMPARE(e.editor.duplicateMessage(), QStringLiteral("用途重复"));
        QCOMPARE(e.editor.label(), QStringLiteral("按回车键进行查找"));
        QCOMPARE(e.query.FieldsData().first().DisplayWidth, 60);
        e.editor.add();
        QCOMPARE(e.editor.label(), QStringLiteral("用途"));
        QVERIFY(!e.editor.searching());
    }

    // Enter in the search edit lists the values containing the trimmed text.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("办") << "办" << QStringList{"买办公桌", "办公"};
        QTest::newRow("blanks trimmed") << " 办公 " << QStringList{"买办公桌", "办公"};
        QTest::newRow("an apostrophe") << "O'B" << QStringList{"O'Brien"};
        QTest::newRow("% stays a wildcard") << "办%桌" << QStringList{"买办公桌"};
        QTest::newRow("a backslash matches itself") << "D:\\" << QStringList{"D:\\账"};
        QTest::newRow("nothing found") << "车" << QStringList{};
        QTest::newRow("empty: everything")
            << "" << QStringList{"D:\\账", "D:账", "O'Brien", "买办公桌", "办公", "差旅"};
    }
    void search()
    {
        QFETCH(QString, text);
        TestDatabase t;
        Editor e(t, {QStringLiteral("办公"), QStringLiteral("差旅"), QStringLiteral("O'Brien"),
                     QStringLiteral("买办公桌"), QStringLiteral("D:\\账"), QStringLiteral("D:账")});
        QVERIFY(e.editor.search(text).isDone());
        QTEST(e.listed(), "listed");
        QVERIFY(e.editor.allData().isDone());
        QCOMPARE(e.listed().size(), 6);
    }

    void addEditDelete()
    {
        RecordingMessages messages;
        TestDatabase t;
        Editor e(t, {QStringLiteral("办公")});
        e.editor.add();
        e.editor.save(QStringLiteral("差旅"));
        QCOMPARE(e.editor.currentValue(), QStringLiteral("差旅"));
        QCOMPARE(t.scalar("SELECT CREATE_NAME FROM ZB_MONEY_TEXT_FIELD2_TABLE WHERE MONEY_TEXT_FIELD2 = '差旅'"),
                 QVariant(QStringLiteral("张三")));
        e.editor.edit();
        e.editor.save(QStringLiteral("差旅费"));
        QCOMPARE(t.scalar("SELECT EDIT_NAME FROM ZB_MONEY_TEXT_FIELD2_TABLE WHERE MONEY_TEXT_FIELD2 = '差旅费'"),
                 QVariant(QStringLiteral("张三")));
        QCOMPARE(t.count(table, QStringLiteral("MONEY_TEXT_FIELD2 = '差旅'")), 0);
        messages.answer({true});
        e.editor.remove();
        QCOMPARE(t.count(table), 1);
        QVERIFY(messages.texts(RecordingMessages::Kind::Error).isEmpty());
    }

    // A value that exists is refused, whether this editor listed it or another one added it since.
    void duplicateRefused_data()
    {
        QTest::addColumn<bool>("addedElsewhere");
        QTest::newRow("listed") << false;
        QTest::newRow("added by another editor since") << true;
    }
    void duplicateRefused()
    {
        QFETCH(bool, addedElsewhere);
        RecordingMessages messages;
        TestDatabase t;
        Editor e(t, addedElsewhere ? QStringList{} : QStringList{QStringLiteral("办公")});
        if (addedElsewhere) {
            Editor other(t);
            other.editor.add();
            other.editor.save(QStringLiteral("办公"));
        }
        e.editor.add();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, e.editor.save(QStringLiteral("办公")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("用途重复")});
        QCOMPARE(t.count(table), 1);
        QCOMPARE(e.editor.closeRefusal().message(), QStringLiteral("必须保存或取消新增、修改的数据"));
    }

    // A value is stored without its outer blanks, so that " 办公 " is the 办公 already listed, and
    // a blank value is refused.
    void blanksTrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("outer blanks") << " 办公 "
                                      << "用途重复";
        QTest::newRow("blank") << "   "
                               << "用途必须有一个值";
    }
    void blanksTrimmed()
    {
        QFETCH(QString, typed);
        RecordingMessages messages;
        TestDatabase t;
        Editor e(t, {QStringLiteral("办公")});
        e.editor.add();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, e.editor.save(typed));
        QTEST(messages.texts().value(0), "message");
        QCOMPARE(t.count(table), 1);
        e.editor.save(QStringLiteral(" 差旅  "));
        QCOMPARE(t.count(table, QStringLiteral("MONEY_TEXT_FIELD2 = '差旅'")), 1);
    }

    // Listing again while a value is added or edited would drop what was typed: it is refused.
    void listingRefusedWhileEditing()
    {
        TestDatabase t;
        Editor e(t, {QStringLiteral("办公")});
        e.editor.add();
        e.query.setValue(column, QStringLiteral("差旅"));
        QCOMPARE(e.editor.allData().message(), QStringLiteral("必须保存或取消新增、修改的数据"));
        QCOMPARE(e.editor.search(QStringLiteral("办")).message(), QStringLiteral("必须保存或取消新增、修改的数据"));
        QVERIFY(!e.editor.searching());
        e.editor.save(QStringLiteral("差旅"));
        QCOMPARE(t.count(table), 2);
    }

    void closeAndConfirm()
    {
        TestDatabase t;
        Editor e(t);
        QCOMPARE(e.editor.confirm().message(), QStringLiteral("必须选择一个记录"));
        QVERIFY(e.editor.closeRefusal().isDone());
        e.editor.add();
        QCOMPARE(e.editor.closeRefusal().message(), QStringLiteral("必须保存或取消新增、修改的数据"));
        e.editor.cancel();
        QVERIFY(e.editor.closeRefusal().isDone());
        addValue(t.db(), QStringLiteral("差旅"));
        QVERIFY(e.editor.allData().isDone());
        QVERIFY(e.editor.confirm().isDone());
        QCOMPARE(e.editor.currentValue(), QStringLiteral("差旅"));
    }
};

QTEST_MAIN(TestCodeTableEditor)
#include "tst_codetableeditor.moc"
