/*
 * Tests the grid's selection helpers: column fitting, the layout of radio-group choices, year and
 * month checks, and the pick functions. The pick functions take a SelectionDialogs interface.
 * ScriptedDialogs implements it by returning preset answers and recording in opened what each
 * dialog was opened with, so a test can check both the result and what the user would have seen.
 * Only pickLookupValue uses a database, a TestDatabase created inside the test and seeded there;
 * every other test compares pure computations with table-driven rows.
 */
#include "framework/grid/columnfitting.h"
#include "framework/grid/itemchoice.h"
#include "framework/grid/pickfunctions.h"
#include "framework/grid/sortchoices.h"
#include "framework/grid/yearmonthinput.h"
#include "framework/sql/database.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Edit = YearMonthInput::Edit;
Q_DECLARE_METATYPE(YearMonthInput::Edit)

namespace {

// Answers the dialogs from a script and records what each was opened on.
struct ScriptedDialogs final : SelectionDialogs
{
    // The answer selectValue returns; nullopt stands for the dialog being closed without a choice.
    std::optional<QString> value;
    // Left unset to model a cancelled date picker; pickDate sets it only when its data row holds a
    // valid date.
    std::optional<QDate> date;
    // The value chooseItem returns. The sort tests treat choices as 1-based, with 0 meaning
    // cancelled, so 2 picks the second item.
    int item = 0;
    // One entry per dialog opened, in order: "caption: statement", the start date in ISO form, or
    // "caption: items joined by commas".
    QStringList opened;

    std::optional<QString> selectValue(const QString &statement, const QString &caption) override
    {
        opened << caption + QStringLiteral(": ") + statement;
        return value;
    }
    std::optional<QDate> pickDate(QDate start) override
    {
        opened << start.toString(Qt::ISODate);
        return date;
    }
    // The third argument is ignored; only the caption and the items are recorded.
    int chooseItem(const QString &caption, const QStringList &items, int) override
    {
        opened << caption + QStringLiteral(": ") + items.join(QLatin1Char(','));
        return item;
    }
    // Always answers nullopt and records nothing in opened.
    std::optional<QString> editLookupValues(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

} // namespace

class TestSelectionDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnFitting_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("fitted");
        // The rows pin the rule down by example. Narrow columns are widened: {20,20,20} becomes 33
        // each, {10,30} becomes {40,60}, and {100} becomes {101}. {50,50} and {25,25,25,25} are
        // left as they are. Among wide columns only the widest is cut: {200,40,10} becomes 48 for
        // the first, and {500,100,20,20} becomes 134.
        QTest::newRow("narrow: each widened") << QList<int>{20, 20, 20} << QList<int>{33, 33, 33};
        QTest::newRow("narrow: unequal") << QList<int>{10, 30} << QList<int>{40, 60};
        QTest::newRow("one column of 100") << QList<int>{100} << QList<int>{101};
        QTest::newRow("widening of 0 leaves them") << QList<int>{50, 50} << QList<int>{50, 50};
        QTest::newRow("widening below 0 leaves them") << QList<int>{25, 25, 25, 25} << QList<int>{25, 25, 25, 25};
        QTest::newRow("wide: unit of 0 leaves them") << QList<int>{52, 52} << QList<int>{52, 52};
        QTest::newRow("wide: none above 3a") << QList<int>{60, 60, 60} << QList<int>{60, 60, 60};
        QTest::newRow("wide: above 3a gets a") << QList<int>{200, 40, 10} << QList<int>{48, 40, 10};
        QTest::newRow("wide: half rounds up") << QList<int>{500, 100, 20, 20} << QList<int>{134, 100, 20, 20};
        QTest::newRow("wide: above 6a gets 2a") << QList<int>{600, 1, 1, 1, 1, 1} << QList<int>{166, 1, 1, 1, 1, 1};
        QTest::newRow("wide: above 8a gets 3a")
            << QList<int>{800, 1, 1, 1, 1, 1, 1, 1} << QList<int>{261, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("wide: above 10a gets 4a") << QList<int>{1000, 10, 10, 10, 10, 10, 10, 10, 10, 10}
                                                 << QList<int>{392, 10, 10, 10, 10, 10, 10, 10, 10, 10};
        // An empty width list gives an empty result.
        QTest::newRow("no columns") << QList<int>{} << QList<int>{};
    }
    void columnFitting()
    {
        QFETCH(QList<int>, widths);
        QTEST(ColumnFitting::fitted(widths), "fitted");
    }

    void radioGroupHeights()
    {
        // One and two items share a height of 89, three give 113 and four give 129. confirm(0)
        // returns a message while confirm(2) is done. initialSelection(0, 3) starts on item 1, and
        // (3, 3) keeps item 3.
        const QList<int> heights{ItemChoice::radioGroupHeight(1), ItemChoice::radioGroupHeight(2),
                                 ItemChoice::radioGroupHeight(3), ItemChoice::radioGroupHeight(4)};
        QCOMPARE(heights, (QList<int>{89, 89, 113, 129}));
        QCOMPARE(ItemChoice::confirm(0).message(), QStringLiteral("必须选择一个选项"));
        QVERIFY(ItemChoice::confirm(2).isDone());
        QCOMPARE(ItemChoice::initialSelection(0, 3), 1);
        QCOMPARE(ItemChoice::initialSelection(3, 3), 3);
    }

    void sortChoices_data()
    {
        QTest::addColumn<int>("captions");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("groupHeight");
        QTest::addColumn<QString>("orderBy");
        // Each caption becomes an item "按<name>排序". orderBy(chosen) maps choice n to COLUMNn, with
        // "A." in front when the alias is not empty. Choice 0 gives an empty clause. Nine captions
        // give a height of 166. Fourteen captions offer only twelve items, so choice 13 gives an
        // empty clause.
        QTest::newRow("with alias") << 3 << "A" << 2 << 3 << 113 << " ORDER BY A.COLUMN2";
        QTest::newRow("without alias") << 2 << "" << 1 << 2 << 89 << " ORDER BY COLUMN1";
        QTest::newRow("cancelled") << 2 << "A" << 0 << 2 << 89 << "";
        QTest::newRow("nine: tall") << 9 << "" << 9 << 9 << 166 << " ORDER BY COLUMN9";
        QTest::newRow("fourteen: twelve offered") << 14 << "" << 13 << 12 << 166 << "";
    }
    void sortChoices()
    {
        QFETCH(int, captions);
        QFETCH(QString, alias);
        QFETCH(int, chosen);
        QStringList names;
        QStringList columns;
        // Names and columns are built in step, so caption n always pairs with COLUMNn.
        for (int i = 1; i <= captions; ++i) {
            names << QStringLiteral("字段%1").arg(i);
            columns << QStringLiteral("COLUMN%1").arg(i);
        }
        const SortChoices sort(names, columns, alias);
        QTEST(static_cast<int>(sort.items().size()), "items");
        QCOMPARE(sort.items().first(), QStringLiteral("按字段1排序"));
        QTEST(sort.groupHeight(), "groupHeight");
        QTEST(sort.orderBy(chosen), "orderBy");
    }

    void yearMonthCheck_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Edit>("focus");
        const QString badYear = QStringLiteral("错误的年份,正确的年份如2000年是:\"2000\"");
        const QString twoDigits = QStringLiteral("月份必须是2位数，如2月应为：02 ");
        // The year is checked before the month, and focus goes to the edit that failed. An empty
        // year, a year that is not four digits, an empty month, a month that is not two digits,
        // and a month outside 01 to 12 each have their own message.
        QTest::newRow("no year") << ""
                                 << "04"
                                 << "必须有一个年份" << Edit::Year;
        QTest::newRow("three-digit year") << "207"
                                          << "04" << badYear << Edit::Year;
        QTest::newRow("year of letters") << "abcd"
                                         << "04" << badYear << Edit::Year;
        QTest::newRow("year with a letter") << "20a7"
                                            << "04" << badYear << Edit::Year;
        QTest::newRow("no month") << "2007"
                                  << ""
                                  << "必须输入月份" << Edit::Month;
        QTest::newRow("month 2") << "2007"
                                 << "2" << twoDigits << Edit::Month;
        QTest::newRow("month with a letter") << "2007"
                                             << "0a" << twoDigits << Edit::Month;
        QTest::newRow("month 13") << "2007"
                                  << "13"
                                  << "月份不能大于12" << Edit::Month;
        QTest::newRow("month 00") << "2007"
                                  << "00"
                                  << "月份不能小于1" << Edit::Month;
        // A valid pair gives an empty message, with focus left on the year edit.
        QTest::newRow("2007 04") << "2007"
                                 << "04"
                                 << "" << Edit::Year;
    }
    void yearMonthCheck()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        const YearMonthInput::Check check = YearMonthInput::check(year, month);
        QTEST(check.outcome.message(), "message");
        QTEST(check.focus, "focus");
    }

    void yearMonthSplit_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        // Only a label shaped like "2007年04月" splits into its pieces. "2007-04", a year with a
        // letter in it, and "2007年4月 " all give an empty year and an empty month.
        QTest::newRow("a ledger month") << "2007年04月"
                                        << "2007"
                                        << "04";
        QTest::newRow("not ten bytes") << "2007-04"
                                       << ""
                                       << "";
        QTest::newRow("year not a number") << "20a7年04月"
                                           << ""
                                           << "";
        QTest::newRow("month cut in a character") << "2007年4月 "
                                                  << ""
                                                  << "";
    }
    void yearMonthSplit()
    {
        QFETCH(QString, label);
        const YearMonthInput::Pieces pieces = YearMonthInput::split(label);
        QTEST(pieces.year, "year");
        QTEST(pieces.month, "month");
        // When splitting succeeds, label() must rebuild the original text from the pieces.
        if (!pieces.year.isEmpty())
            QCOMPARE(YearMonthInput::label(pieces), label);
    }

    void pickLookupValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        // text is both input and output: it is replaced only when the dialog returns a value. "车"
        // matches no seeded value, so a warning is expected in that row.
        QTest::newRow("chosen") << "办" << std::optional<QString>(QStringLiteral("办公")) << true << "办公"
                                << "";
        QTest::newRow("closed") << "办" << std::optional<QString>() << false << "办"
                                << "";
        QTest::newRow("nothing found") << "车" << std::optional<QString>() << false << "车"
                                       << "不能找到符合查找条件的用途";
        // An apostrophe in the search text must still reach the dialog's query and find the seeded
        // "O'Brien".
        QTest::newRow("an apostrophe") << "O'" << std::optional<QString>(QStringLiteral("O'Brien")) << true << "O'Brien"
                                       << "";
    }
    void pickLookupValue()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, answer);
        TestDatabase t;
        for (const char *v : {"办公", "O'Brien"}) {
            // Seed values are added through SqlStatement::text instead of being concatenated, so
            // "O'Brien" is stored as a plain value.
            SqlStatement s("INSERT INTO ZB_MONEY_TEXT_FIELD2_TABLE(MONEY_TEXT_FIELD2) VALUES(");
            s.text(QString::fromUtf8(v)).append(")");
            t->exec(s);
        }
        RecordingMessages messages;
        ScriptedDialogs dialogs;
        dialogs.value = answer;
        // PickLookupValue returns whether a value was picked and writes the choice back into text,
        // which is checked on the next line.
        QTEST(PickLookupValue(t.db(), dialogs, messages, QStringLiteral("ZB_MONEY_TEXT_FIELD2_TABLE"), text,
                              QStringLiteral("用途")),
              "picked");
        QTEST(text, "result");
        QFETCH(QString, warning);
        QCOMPARE(messages.texts(), warning.isEmpty() ? QStringList{} : QStringList{warning});
        // The caption of the first dialog is the item name, and its statement is a LIKE query on
        // the column derived from the table name. Only the prefix is compared, so the exact search
        // pattern is not fixed here.
        if (warning.isEmpty())
            QVERIFY(dialogs.opened.value(0).startsWith(QStringLiteral(
                "用途: SELECT MONEY_TEXT_FIELD2 FROM ZB_MONEY_TEXT_FIELD2_TABLE WHERE MONEY_TEXT_FIELD2  LIKE ")));
    }

    void lookupValueColumns()
    {
        // The column name comes from dropping the "ZB_" prefix and the "_TABLE" suffix. A FIELD8
        // table and SYS_USER_TABLE both give an empty name.
        QCOMPARE(LookupValueColumn(QStringLiteral("ZB_MONEY_TEXT_FIELD7_TABLE")), QStringLiteral("MONEY_TEXT_FIELD7"));
        QCOMPARE(LookupValueColumn(QStringLiteral("ZB_EMPLOYEE_TEXT_FIELD12_TABLE")),
                 QStringLiteral("EMPLOYEE_TEXT_FIELD12"));
        QCOMPARE(LookupValueColumn(QStringLiteral("ZB_MONEY_TEXT_FIELD8_TABLE")), QString());
        QCOMPARE(LookupValueColumn(QStringLiteral("SYS_USER_TABLE")), QString());
    }

    void pickDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("answer");
        QTest::addColumn<QString>("openedOn");
        QTest::addColumn<QString>("result");
        // The picker opens on the text's date with any time part dropped, or on the default
        // 2000-01-31 when the text is empty or not a date. The chosen date comes back as
        // yyyy/MM/dd, and a cancelled picker gives empty text.
        const QDate chosen(2007, 4, 1);
        QTest::newRow("a date") << "2007-03-15" << chosen << "2007-03-15"
                                << "2007/04/01";
        QTest::newRow("time cut off") << "2007-03-15 10:20:00" << chosen << "2007-03-15"
                                      << "2007/04/01";
        QTest::newRow("empty: the default") << "" << chosen << "2000-01-31"
                                            << "2007/04/01";
        QTest::newRow("no date: the default") << "abc" << chosen << "2000-01-31"
                                              << "2007/04/01";
        QTest::newRow("cancelled") << "2007-03-15" << QDate() << "2007-03-15"
                                   << "";
    }
    void pickDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, answer);
        ScriptedDialogs dialogs;
        if (answer.isValid())
            dialogs.date = answer;
        // The third argument is the date the picker opens on when the text holds no date.
        QTEST(PickDate(dialogs, text, QDate(2000, 1, 31)), "result");
        QTEST(dialogs.opened.value(0), "openedOn");
    }

    void chooseSortOrder()
    {
        ScriptedDialogs dialogs;
        // Choice 2 selects the second caption, so the order uses MONEY_INTO_NUMBER with the alias
        // A in front.
        dialogs.item = 2;
        const QString order = ChooseSortOrder(dialogs, {QStringLiteral("日期"), QStringLiteral("金额")},
                                              {QStringLiteral("MONEY_DATE"), QStringLiteral("MONEY_INTO_NUMBER")},
                                              QStringLiteral("A"), QStringLiteral("排序方式选择"));
        QCOMPARE(order, QStringLiteral(" ORDER BY A.MONEY_INTO_NUMBER"));
        // The chooser opens once, with its caption and one "按…排序" item for each field name, in the
        // order given.
        QCOMPARE(dialogs.opened, QStringList{QStringLiteral("排序方式选择: 按日期排序,按金额排序")});
    }
};

QTEST_GUILESS_MAIN(TestSelectionDialogs)
#include "tst_selectiondialogs.moc"
