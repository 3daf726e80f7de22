/*
 * Checks the journal's builders and its database-facing parts. JournalColumns turns field
 * definitions into grid columns, print fields and sort choices, and JournalStatement composes the
 * list query from search pieces, a category and a chosen order. EntryDetail, JournalTotals and
 * JournalMove run against a TestDatabase filled by the helpers below. The helpers write categories
 * and entries with fixed dates and derived money ids, then read rows back by MONEY_RECORD_ID, so
 * each test compares the ids or values a statement actually produces rather than its text alone.
 */
#include "framework/sql/database.h"
#include "money/entrydetail.h"
#include "money/journalcolumns.h"
#include "money/journalmove.h"
#include "money/journalstatement.h"
#include "money/journaltotals.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

using Search = JournalStatement::Search;
using Definition = MoneyFieldTable::Definition;
// Registers the search enum with the meta-type system so QTest::addColumn<Search> and QFETCH can
// carry it in data rows; listStatement_data depends on it.
Q_DECLARE_METATYPE(JournalStatement::Search)

namespace {

QList<Definition> journalDefaults()
{
    // The journal's default field definitions, returned by value, so a test can edit its own copy
    // before building columns from it.
    return MoneyFieldTable::defaults(MoneyFieldTable::DefaultSet::Journal);
}

// Each column as "FIELD width kind footer".
QStringList described(const TFieldsDataArray &columns)
{
    // Four fields per column: name, display width, value kind and footer kind; the two-string
    // arg() fills %3 and %4 together.
    QStringList out;
    for (const TFieldsData &c : columns)
        out << QStringLiteral("%1 %2 %3 %4").arg(c.FieldName).arg(c.DisplayWidth).arg(c.ValueKind, c.FooterKind);
    // Trailing spaces are stripped, so a column without a footer reads as, for example,
    // "MONEY_DATE 17 D" and compares without a dangling space.
    return out.replaceInStrings(QRegularExpression(QStringLiteral(" +$")), QString());
}

void addCategory(Database &db, const QString &code, const QString &parent)
{
    // The category's name is its own code and its ORDER_ID is 1; the parent goes to PRIOR_ID, and
    // the tests use "G001" as the parent of top-level categories, the root that the list adds no
    // filter for and the move refuses.
    SqlStatement s("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,ORDER_ID) VALUES(");
    db.exec(s.text(code).append(",").text(parent).append(",").text(code).append(",1)"));
}

void addEntry(Database &db, const QString &recordId, const QString &type, const QString &status, const QVariant &into,
              const QVariant &out)
{
    // Every entry is dated 2007-03-15 and gets MONEY_ID "M" plus its record id, which the move
    // tests read back to see the number kept; an invalid QVariant amount binds as NULL, which the
    // footers must count as zero.
    db.exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                           "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,'2007-03-15',?,?,?)"),
            {recordId, QStringLiteral("M") + recordId, type, into, out, status});
}

void addDatedEntry(Database &db, const QString &recordId, const QString &type, const QString &status,
                   const QString &date)
{
    // Income is the length of the record id and expense 0, giving each entry an amount to sort on:
    // "first" 5, "last" 4, "sub" 3.
    db.exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                           "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,?,?,0,?)"),
            {recordId, QStringLiteral("M") + recordId, type, date, recordId.size(), status});
}

// Collects MONEY_RECORD_ID in the order the statement returns rows, so a comparison against the
// list checks the ORDER BY as well as the WHERE.
QStringList recordIds(Database &db, const SqlStatement &statement)
{
    QStringList ids;
    QSqlQuery q = db.exec(statement);
    while (q.next())
        ids << q.value(QStringLiteral("MONEY_RECORD_ID")).toString();
    return ids;
}

QString typeOf(TestDatabase &t, const QString &recordId)
{
    // The record id is pasted into the SQL with arg(), so this works only for ids without a single
    // quote, as all ids in these tests are.
    return t
        .scalar(QStringLiteral("SELECT MONEY_TYPE_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '%1'")
                    .arg(recordId))
        .toString();
}

JournalMove::Entry entryOf(TestDatabase &t, const QString &recordId)
{
    // Reads the snapshot a workstation holds before moving: record id, money id, type and status,
    // in the order the Entry initializer below takes them.
    QSqlQuery q = t->exec(QStringLiteral("SELECT MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,STATUS FROM "
                                         "ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = ?"),
                          {recordId});
    // An unknown record id gives a default-constructed Entry.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The journal's seven default definitions: status first with its text footer, one column per
    // definition in slot order, the net right after the expense, then the category and stamps.
    void columnsFromDefinitions()
    {
        // false selects the plain format, so no column is listed as widened for the account book.
        const JournalColumns plain = JournalColumns::build(journalDefaults(), false);
        QCOMPARE(
            described(plain.columns),
            (QStringList{"STATUS 8 C 合计", "MONEY_ID 13 C @Count", "MONEY_DATE 17 D", "MONEY_TEXT_FIELD1 30 C",
                         "MONEY_INTO_NUMBER 10 N @Sum", "MONEY_OUT_NUMBER 10 N @Sum", "MONEY_SUM_NUMBER 10 N @Sum",
                         "MONEY_EMPLOYEE_NAME 20 C", "MONEY_TEXT_NOTE 80 C", "MONEY_TYPE_NAME 0 C", "VERIFY_NAME 0 C",
                         "VERIFY_DATE 0 D", "CREATE_NAME 0 C", "CREATE_DATE 0 D", "EDIT_NAME 0 C", "EDIT_DATE 0 D"}));
        // Status is required, and its SecondName lists the two statuses separated by ';'.
        const TFieldsData &status = plain.columns.first();
        QCOMPARE(status.DisplayName, QStringLiteral("状态"));
        QVERIFY(status.Required);
        QCOMPARE(status.SecondName, QStringLiteral("未审核;已审核"));
        // Index 6 is the net column MONEY_SUM_NUMBER, right after the expense at index 5.
        QCOMPARE(plain.columns.at(6).DisplayName, QStringLiteral("资金余额"));
        QCOMPARE(plain.columns.at(3).FindCode, QStringLiteral("DT"));
        QVERIFY(plain.accountBookColumns.isEmpty());

        // Each print field's kind is "D", "M" or empty; the fields are compared as name:kind in
        // column order.
        QStringList printed;
        for (const JournalColumns::PrintField &f : plain.printFields)
            printed << f.name + QLatin1Char(':') + f.kind;
        QCOMPARE(printed,
                 (QStringList{"STATUS:D", "MONEY_ID:", "MONEY_DATE:", "MONEY_TEXT_FIELD1:", "MONEY_INTO_NUMBER:",
                              "MONEY_OUT_NUMBER:", "MONEY_SUM_NUMBER:M",
                              "MONEY_EMPLOYEE_NAME:", "MONEY_TEXT_NOTE:", "MONEY_TYPE_NAME:M", "VERIFY_NAME:D",
                              "VERIFY_DATE:D", "CREATE_NAME:D", "CREATE_DATE:D", "EDIT_NAME:D", "EDIT_DATE:D"}));

        // The account-book format widens both amounts and the net, which takes the expense's width.
        const JournalColumns book = JournalColumns::build(journalDefaults(), true);
        QCOMPARE(book.accountBookColumns, (QStringList{"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER", "MONEY_SUM_NUMBER"}));
        // 21 is the net column's width in the account-book format, against 10 in the plain one.
        QCOMPARE(book.columns.at(6).DisplayWidth, 21);
    }

    void netOnlyWithExpenseAndSortChoices()
    {
        // With the expense definition removed, no net column may be built and only income is
        // widened for the account book.
        QList<Definition> rows = journalDefaults();
        rows.removeIf([](const Definition &d) { return d.fieldName == QLatin1String("MONEY_OUT_NUMBER"); });
        // Out of slot order on purpose: the builder orders by slot.
        std::reverse(rows.begin(), rows.end());
        rows[0].orderType = QStringLiteral("是");     // the note, slot 21
        rows.last().orderType = QStringLiteral("是"); // the record number, slot 1
        const JournalColumns built = JournalColumns::build(rows, true);
        for (const TFieldsData &c : built.columns)
            QVERIFY2(c.FieldName != QLatin1String("MONEY_SUM_NUMBER"), "no net without an expense column");
        QCOMPARE(built.accountBookColumns, QStringList{"MONEY_INTO_NUMBER"});
        // Sort choices come out in slot order, record number (slot 1) before note (slot 21),
        // although the note was first in the reversed list.
        QCOMPARE(built.sortCaptions, (QStringList{"记录编号", "备注"}));
        QCOMPARE(built.sortColumns, (QStringList{"MONEY_ID", "MONEY_TEXT_NOTE"}));
        // After ordering by slot, STATUS is at index 0 and the record number follows at index 1.
        QCOMPARE(built.columns.at(1).FieldName, QStringLiteral("MONEY_ID"));
    }

    // Each row sets a search, a category, a count of sort choices and a chosen order, and gives
    // the exact statement text JournalStatement must render.
    void listStatement_data()
    {
        QTest::addColumn<Search>("search");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("sortChoices");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        const QString select = QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ");
        const QString order = QStringLiteral(" ORDER BY MONEY_DATE,MONEY_ID");
        // The pieces are joined as given and wrapped in one pair of parentheses; the second piece
        // brings its own leading AND.
        const QStringList pieces{QStringLiteral("MONEY_ID = 'A''1'"), QStringLiteral(" AND STATUS = '未审核'")};
        const QString search = QStringLiteral("(MONEY_ID = 'A''1' AND STATUS = '未审核')");
        // A category filters on a code prefix of its own length: "001002" has 6 characters, so
        // SUBSTRING takes 6 from position 1 and every subcategory whose code starts with it
        // matches.
        const QString subtree = QStringLiteral(" SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  6) = '001002'");
        QTest::newRow("search only") << Search::Conditions << pieces << "G001" << 0 << ""
                                     << select + " WHERE " + search + order;
        QTest::newRow("category only") << Search::AllData << QStringList() << "001002" << 0 << ""
                                       << select + " WHERE " + subtree + order;
        QTest::newRow("both") << Search::Conditions << pieces << "001002" << 0 << ""
                              << select + " WHERE " + search + " AND " + subtree + order;
        QTest::newRow("neither") << Search::AllData << QStringList() << "" << 0 << "" << select + order;
        // The root "G001" and an empty category add no filter, and a confirmed search without
        // pieces adds no condition either.
        QTest::newRow("root") << Search::AllData << QStringList() << "G001" << 0 << "" << select + order;
        QTest::newRow("confirmed without pieces")
            << Search::Conditions << QStringList() << "G001" << 0 << "" << select + order;
        // A closed find dialog turns the condition into 1 = 0, still followed by the category, and
        // the chosen order is ignored even with 3 sort choices.
        QTest::newRow("find dialog closed") << Search::Closed << QStringList() << "001002" << 3 << " ORDER BY MONEY_ID"
                                            << select + " WHERE 1 = 0 AND " + subtree + order;
        // With fewer than two sort choices the chosen order is ignored; from two on it replaces
        // the date order entirely.
        QTest::newRow("one sort choice") << Search::AllData << QStringList() << "G001" << 1 << " ORDER BY MONEY_ID"
                                         << select + order;
        QTest::newRow("chosen order") << Search::AllData << QStringList() << "G001" << 2 << " ORDER BY MONEY_ID"
                                      << select + " ORDER BY MONEY_ID";
    }

    void listStatement()
    {
        QFETCH(Search, search);
        QFETCH(QStringList, pieces);
        QFETCH(QString, category);
        QFETCH(int, sortChoices);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        JournalStatement s;
        // The search is set before the chosen order because a new search forgets the chosen order,
        // as sortDialogAndLabel shows; the other order would drop it.
        s.setSearch(search, pieces);
        s.setCategory(category);
        s.setChosenOrder(chosen);
        QCOMPARE(s.statement(sortChoices).render(SqlDialect::local()), expected);
    }

    // A search is sorted by SQLite itself rather than read along the date index; the statement
    // text of every other engine, and every list without a search, keep the plain order.
    void searchSortedOffTheDateIndex()
    {
        JournalStatement s;
        s.setSearch(Search::Conditions, {QStringLiteral("MONEY_TEXT_FIELD1 LIKE '%x%'")});
        QVERIFY(s.statement(0).render(SqlDialect::sqlite()).endsWith(QStringLiteral(" ORDER BY +MONEY_DATE,MONEY_ID")));
        QVERIFY(s.statement(0).render(SqlDialect::local()).endsWith(QStringLiteral(" ORDER BY MONEY_DATE,MONEY_ID")));
        s.setSearch(Search::AllData);
        QVERIFY(s.statement(0).render(SqlDialect::sqlite()).endsWith(QStringLiteral(" ORDER BY MONEY_DATE,MONEY_ID")));
    }

    void sortDialogAndLabel()
    {
        JournalStatement s;
        s.setSearch(Search::Closed);
        // A closed search never needs the sort dialog; otherwise it is needed with two or more
        // choices and no chosen order yet.
        QVERIFY(!s.needsSortDialog(3));
        s.setSearch(Search::Conditions, {QStringLiteral("MONEY_ID = '1'")});
        QVERIFY(s.needsSortDialog(2));
        QVERIFY(!s.needsSortDialog(1));
        s.setChosenOrder(QStringLiteral(" ORDER BY MONEY_ID"));
        QVERIFY(!s.needsSortDialog(2));
        // A new search forgets the order, so the sort dialog is offered again.
        s.setSearch(Search::AllData);
        QVERIFY(s.needsSortDialog(2));
        // The closed label ignores the text passed with it.
        QCOMPARE(JournalStatement::label(Search::Closed, QStringLiteral("x")), QStringLiteral("查找条件：不显示资料"));
        QCOMPARE(JournalStatement::label(Search::Conditions, QStringLiteral("编号 等于 1")),
                 QStringLiteral("查找条件：编号 等于 1"));
    }

    // The statements run, and a closed find dialog lists nothing, not even an entry whose
    // number is the column's own name.
    void statementsRunOnTheDatabase()
    {
        TestDatabase t;
        // 001001 sits under 001, so it is in 001's subtree; 002 is a separate top-level category.
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"));
        addCategory(t.db(), QStringLiteral("001001"), QStringLiteral("001"));
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"));
        // Entry 1 has income 100 and no expense; entry 2 is in 002 with income 1 and expense 2.
        addEntry(t.db(), QStringLiteral("1"), QStringLiteral("001001"), QStringLiteral("未审核"), 100, QVariant());
        addEntry(t.db(), QStringLiteral("2"), QStringLiteral("002"), QStringLiteral("未审核"), 1, 2);
        t->exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_ID = 'MONEY_ID' WHERE MONEY_RECORD_ID = '2'"));
        auto listed = [&t](const JournalStatement &s) {
            QStringList ids;
            QSqlQuery q = t->exec(s.statement(0));
            while (q.next())
                ids << q.value(QStringLiteral("MONEY_RECORD_ID")).toString();
            return ids;
        };
        JournalStatement s;
        s.setSearch(Search::Closed);
        QCOMPARE(listed(s), QStringList());
        s.setSearch(Search::AllData);
        QCOMPARE(listed(s), (QStringList{"1", "2"}));
        // Category 001 lists entry 1 through its subcategory 001001.
        s.setCategory(QStringLiteral("001"));
        QCOMPARE(listed(s), QStringList{"1"});
        // Search and category apply together: income above 50 holds only for entry 1 and category
        // 002 holds only entry 2, so nothing is listed.
        s.setSearch(Search::Conditions, {QStringLiteral("MONEY_INTO_NUMBER > 50")});
        s.setCategory(QStringLiteral("002"));
        QCOMPARE(listed(s), QStringList());
    }

    // The detail lists of a ledger row and of a statistics row hold exactly the entries behind
    // them: the category's subtree, and for the ledger only audited entries within its dates.
    void entryDetailListsTheRowsBehind()
    {
        TestDatabase t;
        // All four hang off G001 directly; 001001 still falls in 001's subtree by its code prefix,
        // while 010 must stay out of it.
        for (const char *code : {"001", "001001", "002", "010"})
            addCategory(t.db(), QString::fromUtf8(code), QStringLiteral("G001"));
        const QString audited = QStringLiteral("已审核");
        const QString open = QStringLiteral("未审核");
        // Entries around the March ledger: boundaries on 03-01 and 03-31, one day outside each
        // end, one unaudited entry and two in other categories.
        addDatedEntry(t.db(), QStringLiteral("sub"), QStringLiteral("001001"), audited, QStringLiteral("2007-03-10"));
        addDatedEntry(t.db(), QStringLiteral("first"), QStringLiteral("001"), audited, QStringLiteral("2007-03-01"));
        addDatedEntry(t.db(), QStringLiteral("last"), QStringLiteral("001"), audited, QStringLiteral("2007-03-31"));
        addDatedEntry(t.db(), QStringLiteral("open"), QStringLiteral("001"), open, QStringLiteral("2007-03-15"));
        addDatedEntry(t.db(), QStringLiteral("later"), QStringLiteral("001"), audited, QStringLiteral("2007-04-01"));
        addDatedEntry(t.db(), QStringLiteral("early"), QStringLiteral("001"), audited, QStringLiteral("2007-02-28"));
        addDatedEntry(t.db(), QStringLiteral("other"), QStringLiteral("002"), audited, QStringLiteral("2007-03-15"));
        addDatedEntry(t.db(), QStringLiteral("alike"), QStringLiteral("010"), audited, QStringLiteral("2007-03-15"));

        const Result<SqlStatement> ledger = EntryDetail::ledgerCondition(
            QStringLiteral("001"), QStringLiteral("2007-03-01"), QStringLiteral("2007-03-31"));
        QVERIFY(ledger);
        // Only audited 001-subtree entries dated 03-01 to 03-31 inclusive, in date order: first
        // (03-01), sub (03-10), last (03-31); early, later, open, other and alike drop out. An
        // empty chosen order keeps the date order even with 5 choices.
        QCOMPARE(recordIds(t.db(), EntryDetail::statement(ledger.value(), {}, 5)),
                 (QStringList{"first", "sub", "last"}));
        // A chosen order counts only with two or more sort choices.
        const QString byIncome = QStringLiteral(" ORDER BY MONEY_INTO_NUMBER DESC,MONEY_ID");
        // Income is the id length, so descending income gives first 5, last 4, sub 3.
        QCOMPARE(recordIds(t.db(), EntryDetail::statement(ledger.value(), byIncome, 2)),
                 (QStringList{"first", "last", "sub"}));
        // With one choice the chosen order is ignored and the date order returns.
        QCOMPARE(recordIds(t.db(), EntryDetail::statement(ledger.value(), byIncome, 1)),
                 (QStringList{"first", "sub", "last"}));
        QCOMPARE(EntryDetail::ledgerLabel(QStringLiteral("收入"), QStringLiteral("2007-03-01"),
                                          QStringLiteral("2007-03-31")),
                 QStringLiteral("收入  2007-03-01<--->2007-03-31"));

        // A statistics row has no status or date bound: all six 001-subtree entries, by date from
        // early (02-28) to later (04-01).
        const Result<SqlStatement> all = EntryDetail::statisticsCondition(QStringLiteral("001"), {});
        QVERIFY(all);
        QCOMPARE(recordIds(t.db(), EntryDetail::statement(all.value(), {}, 0)),
                 (QStringList{"early", "first", "sub", "open", "last", "later"}));
        // The search condition narrows the subtree further; only the unaudited entry matches it.
        const Result<SqlStatement> searched =
            EntryDetail::statisticsCondition(QStringLiteral("001"), SqlStatement("(STATUS = ").text(open).append(")"));
        QVERIFY(searched);
        QCOMPARE(recordIds(t.db(), EntryDetail::statement(searched.value(), {}, 0)), QStringList{"open"});

        // No subtree to list, or no dates to bound it: refused, nothing listed.
        const QString wrong = QStringLiteral("错误的账款类别");
        // The root and an empty code are refused with the same message for both kinds of row.
        for (const QString &code : {QStringLiteral("G001"), QString()}) {
            QCOMPARE(EntryDetail::ledgerCondition(code, QStringLiteral("2007-03-01"), QStringLiteral("2007-03-31"))
                         .outcome()
                         .message(),
                     wrong);
            QCOMPARE(EntryDetail::statisticsCondition(code, {}).outcome().message(), wrong);
        }
        // Refused dates: an empty start, a day that does not exist, and a start with text after
        // the date; each yields a failed Result.
        for (const auto &[start, end] : {std::pair{"", "2007-03-31"}, std::pair{"2007-03-01", "2007-02-30"},
                                         std::pair{"2007-03-01' OR '1'='1", "2007-03-31"}})
            QVERIFY(
                !EntryDetail::ledgerCondition(QStringLiteral("001"), QString::fromUtf8(start), QString::fromUtf8(end)));
    }

    void rowNetInCents_data()
    {
        // The net is income minus expense in whole cents, with amounts as QVariant, as read from a
        // row.
        QTest::addColumn<QVariant>("income");
        QTest::addColumn<QVariant>("expense");
        QTest::addColumn<qint64>("net");
        QTest::newRow("income, no expense") << QVariant(100.0) << QVariant() << qint64(10000);
        QTest::newRow("income 100, expense 30") << QVariant(100.0) << QVariant(30.0) << qint64(7000);
        // 0.3 − 0.1 in doubles is 0.19999…, so truncating would give 19; the expected 20 cents
        // needs rounding to the cent.
        QTest::newRow("float noise") << QVariant(0.3) << QVariant(0.1) << qint64(20);
        // The currency sign and thousands separator are skipped in text, and text that is no
        // number counts as zero.
        QTest::newRow("text read leniently")
            << QVariant(QStringLiteral("￥1,234.56")) << QVariant(QStringLiteral("x")) << qint64(123456);
        // A missing income counts as zero, so the net is negative.
        QTest::newRow("expense only") << QVariant() << QVariant(12.5) << qint64(-1250);
    }

    void rowNetInCents()
    {
        QFETCH(QVariant, income);
        QFETCH(QVariant, expense);
        QFETCH(qint64, net);
        QCOMPARE(JournalTotals::netCents(income, expense), net);
        // The double form is the cent value divided by 100, for example 7000 gives 70.0.
        QCOMPARE(JournalTotals::net(income, expense), static_cast<double>(net) / 100.0);
    }

    // Sums of many amounts that floats cannot hold exactly: the net footer is the income footer
    // minus the expense footer to the cent.
    void footersInCents()
    {
        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"));
        // Thirty entries of 0.10 income and 0.07 expense, whose sums would pick up error if added
        // as floats.
        for (int i = 0; i < 30; ++i)
            addEntry(t.db(), QString::number(i), QStringLiteral("001"), QStringLiteral("未审核"), 0.1, 0.07);
        // Category 002 is never inserted; an empty condition sums every row regardless.
        addEntry(t.db(), QStringLiteral("x"), QStringLiteral("002"), QStringLiteral("未审核"), 100, QVariant());

        const JournalTotals::Footers all = JournalTotals::read(t.db(), {});
        QCOMPARE(all.rows, qint64(31));
        // 300 cents from the thirty entries plus 10000 from x.
        QCOMPARE(all.income, qint64(300 + 10000));
        QCOMPARE(all.expense, qint64(210));
        QCOMPARE(all.net(), all.income - all.expense);
        // 10300 − 210 = 10090 cents, printed with two decimals.
        QCOMPARE(JournalTotals::text(all.net()), QStringLiteral("100.90"));
        // An amount below one unit keeps its sign before the leading zero.
        QCOMPARE(JournalTotals::text(-5), QStringLiteral("-0.05"));

        JournalStatement s;
        s.setSearch(Search::AllData);
        s.setCategory(QStringLiteral("001"));
        // The list's condition for category 001 keeps the thirty rows: 300 − 210 = 90 cents.
        const JournalTotals::Footers sub = JournalTotals::read(t.db(), s.condition());
        QCOMPARE(sub.rows, qint64(30));
        QCOMPARE(JournalTotals::text(sub.net()), QStringLiteral("0.90"));
    }

    void moveRefusals_data()
    {
        // Each row is a move that must be refused, with its exact message; 009 is not a category
        // in the test database.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("audited") << "已审核"
                                 << "002"
                                 << "状态是\"已审核\"的记录不能移动";
        QTest::newRow("root") << "未审核"
                              << "G001"
                              << "必须选择账款类别";
        QTest::newRow("no category") << "未审核"
                                     << ""
                                     << "必须选择账款类别";
        QTest::newRow("unknown category") << "未审核"
                                          << "009"
                                          << "错误的账款类别";
    }

    void moveRefusals()
    {
        QFETCH(QString, status);
        QFETCH(QString, target);
        QFETCH(QString, message);
        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"));
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"));
        addEntry(t.db(), QStringLiteral("1"), QStringLiteral("001"), status, 1, 0);
        const Outcome outcome = JournalMove(t.db()).move(entryOf(t, QStringLiteral("1")), target);
        QVERIFY(!outcome);
        QCOMPARE(outcome.message(), message);
        // A refused move leaves the entry's type as it was.
        QCOMPARE(typeOf(t, QStringLiteral("1")), QStringLiteral("001"));
    }

    // The move keeps the record number and rechecks the status in its statement: an entry
    // audited on another workstation after it was read stays where it is.
    void moveKeepsNumberAndRechecksStatus()
    {
        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"));
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"));
        addEntry(t.db(), QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("未审核"), 1, 0);
        addEntry(t.db(), QStringLiteral("2"), QStringLiteral("001"), QStringLiteral("未审核"), 1, 0);

        QVERIFY(JournalMove(t.db()).move(entryOf(t, QStringLiteral("1")), QStringLiteral("002")));
        // The moved entry keeps its MONEY_ID and takes the new type; the other entry is untouched.
        QCOMPARE(entryOf(t, QStringLiteral("1")).moneyId, QStringLiteral("M1"));
        QCOMPARE(typeOf(t, QStringLiteral("1")), QStringLiteral("002"));
        QCOMPARE(typeOf(t, QStringLiteral("2")), QStringLiteral("001"));

        // The snapshot is taken while unaudited and the status changes afterwards, so only a check
        // inside the move's own statement can see it.
        const JournalMove::Entry read = entryOf(t, QStringLiteral("2"));
        t->exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = '已审核' WHERE MONEY_RECORD_ID = '2'"));
        const Outcome outcome = JournalMove(t.db()).move(read, QStringLiteral("002"));
        QCOMPARE(outcome.message(), QStringLiteral("状态是\"已审核\"的记录不能移动"));
        QCOMPARE(typeOf(t, QStringLiteral("2")), QStringLiteral("001"));
    }

    // Two workstations move the same entry, each from what it read: the first wins, the second
    // is told the row changed and moves nothing; a deleted entry is reported as deleted.
    void twoConnectionsMoveOneEntry()
    {
        TestDatabase t;
        addCategory(t.db(), QStringLiteral("001"), QStringLiteral("G001"));
        addCategory(t.db(), QStringLiteral("002"), QStringLiteral("G001"));
        addCategory(t.db(), QStringLiteral("003"), QStringLiteral("G001"));
        addEntry(t.db(), QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("未审核"), 1, 0);
        // A second connection to the same database, standing for another workstation.
        std::unique_ptr<Database> other = t.connect(QStringLiteral("second-workstation"));
        const JournalMove::Entry read = entryOf(t, QStringLiteral("1"));

        // Both moves start from the same snapshot; the second connection's runs first and
        // succeeds.
        QVERIFY(JournalMove(*other).move(read, QStringLiteral("002")));
        const Outcome late = JournalMove(t.db()).move(read, QStringLiteral("003"));
        QVERIFY(!late);
        // Only the start of the message is fixed; the whole message is printed if the check fails.
        QVERIFY2(late.message().startsWith(QStringLiteral("数据已被其它用户修改")), qPrintable(late.message()));
        QCOMPARE(typeOf(t, QStringLiteral("1")), QStringLiteral("002"));
        // The row stays as the winning move left it, number included.
        QCOMPARE(entryOf(t, QStringLiteral("1")).moneyId, QStringLiteral("M1"));

        // Deleting through the other connection gives a message of its own, distinct from a
        // changed row.
        other->exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE"));
        QCOMPARE(JournalMove(t.db()).move(read, QStringLiteral("003")).message(),
                 QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    }
};

// No widgets are created, so the guiless test main is enough.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
