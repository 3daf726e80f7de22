#include "framework/grid/findcondition.h"
#include "framework/grid/findconditionlist.h"
#include "framework/sql/database.h"
#include "support/testdatabase.h"

#include <QTest>

using Variant = FindCondition::Variant;
using Focus = FindCondition::Focus;
using Join = FindConditionList::Join;
Q_DECLARE_METATYPE(FindCondition::Focus)
Q_DECLARE_METATYPE(FindCondition::Variant)
Q_DECLARE_METATYPE(TSqlType)

namespace {

TFieldsData field(const QString &code, const QString &kind, const QString &name = QStringLiteral("F"))
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayName = QStringLiteral("字段");
    f.FindCode = code;
    f.ValueKind = kind;
    f.SecondName = QStringLiteral("S2");
    f.SubTable = QStringLiteral("T2");
    f.SubColumn = QStringLiteral("C2");
    f.SubWhere = QStringLiteral("W2");
    return f;
}

// A value as a row of a table writes it: "2007-11" for the year and month of "Y"; a picked value
// is shown in the edit as text unless the row says otherwise.
FindCondition::Value value(const QString &code, const QString &text, const QString &picked = {})
{
    FindCondition::Value v;
    if (code.toUpper() == QLatin1String("Y")) {
        v.year = text.section(QLatin1Char('-'), 0, 0);
        v.month = text.section(QLatin1Char('-'), 1);
        return v;
    }
    v.text = text;
    if (!picked.isEmpty()) {
        v.pickedValue = picked;
        v.pickedDisplay = text;
    }
    return v;
}

TFindConnectTypeName relation(const QString &op)
{
    for (const TFindConnectTypeName &r : FindCondition::defaultRelations())
        if (r.Operator == op)
            return r;
    return {};
}

// The built condition in the local spelling, or the refusal's message.
QString localText(const std::variant<FindCondition::Built, FindCondition::Refusal> &made)
{
    if (const auto *refusal = std::get_if<FindCondition::Refusal>(&made))
        return QStringLiteral("refused: ") + refusal->outcome.message();
    return std::get<FindCondition::Built>(made).condition.render(SqlDialect::local());
}

FindCondition::Built built(const std::variant<FindCondition::Built, FindCondition::Refusal> &made)
{
    if (const auto *refusal = std::get_if<FindCondition::Refusal>(&made))
        qFatal("refused: %s", qPrintable(refusal->outcome.message()));
    return std::get<FindCondition::Built>(made);
}

// Adds a row to the current table, its values in the order of the columns.
template <typename... Values> void row(const char *name, const Values &...values)
{
    (QTest::newRow(name) << ... << values);
}

} // namespace

class TestFindCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each code with each relation it offers. %R stands for the relation's operator and its
    // trailing blank; likeText is the condition with "相似", empty where "相似" is not offered.
    void eachCodeEachRelation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("likeText");
        const QString dayOfS2 = "(10000 * EXTRACT(YEAR FROM S2) +100 * EXTRACT(Month FROM S2)) + EXTRACT(DAY FROM S2)";
        const QString dayOfF = "(10000 * EXTRACT(YEAR FROM F) +100 * EXTRACT(Month FROM F)) + EXTRACT(DAY FROM F)";
        const QString bfTemplate = "  K IN (SELECT K FROM G WHERE * ) ";
        row("T text", "T", "C", "办公", "", "F %R '办公'", "F %R '%办公%'");
        row("T number", "T", "N", "12.5", "", "F %R 12.5", "");
        row("T apostrophe", "T", "C", "O'Brien", "", "F %R 'O''Brien'", "F %R '%O''Brien%'");
        row("LS", "LS", "C", "a", "", "F %R 'a') ", "F %R '%a%') ");
        row("LT", "LT", "C", "a", "", "F %R 'a') ", "F %R '%a%') ");
        row("DT text", "DT", "C", "a", "", "F %R 'a'", "F %R '%a%'");
        row("DT number", "DT", "N", "7", "", "F %R 7", "");
        row("DT number, no number", "DT", "N", "7 or 1=1", "", "F %R '7 or 1=1'", "");
        row("LDT", "LDT", "C", "a", "", "F %R 'a')", "F %R '%a%')");
        row("Y date", "Y", "D", "2007-11", "", "100 *  Extract(YEAR FROM F) +  EXTRACT(MONTH FROM F) %R 200711", "");
        row("Y text", "Y", "C", "2007-11", "", "F %R '2007年11月'", "");
        row("D date", "D", "D", "2000-08-08", "", dayOfF + " %R 20000808", "");
        row("D text", "D", "C", "2000-08-08", "", "F %R '2000-08-08'", "");
        row("DLS", "DLS", "D", "2000-08-08", "", "F " + dayOfS2 + " %R 20000808)", "");
        row("DS text", "DS", "C", "x", "", "S2 IN (SELECT C2 FROM T2 WHERE W2 %R 'x') ",
            "S2 IN (SELECT C2 FROM T2 WHERE W2 %R '%x%') ");
        row("DS number", "DS", "N", "5", "", "S2 IN (SELECT C2 FROM T2 WHERE W2 %R 5) ",
            "S2 IN (SELECT C2 FROM T2 WHERE W2 %R '%5%') ");
        row("DSF", "DSF", "C", "x", "", "F %R 'x'", "F %R '%x%'");
        row("BS: the picked condition", "BS", "C", "一类", "F IN (1, 2)", "F IN (1, 2)", "F IN (1, 2)");
        row("LBS", "LBS", "C", "一类", " IN (1, 2)", "F IN (1, 2))", "F IN (1, 2))");
        row("BF: condition in the template", "BF", "C", "办公", bfTemplate, "K IN (SELECT K FROM G WHERE F %R '办公' )",
            "K IN (SELECT K FROM G WHERE F %R '%办公%' )");
        row("BF: template without *", "BF", "C", "办公", "K = 1", "K = 1", "K = 1");
        row("BT ignores the relation", "BT", "C", "x", "", "F LIKE '%x%'", "F LIKE '%x%'");
        row("ES text", "ES", "C", "收入", "G001", "S2 %R 'G001'", "");
        row("ES number", "ES", "N", "三", "3", "S2 %R 3", "");
        row("ESB", "ESB", "C", "收入", "G001", "S2 %R 'G001'", "");
        row("ELS", "ELS", "C", "收入", "G001", "S2 %R 'G001')", "");
        row("B text", "B", "C", "现金", "", "F %R '现金'", "");
        row("B number", "B", "N", "2", "", "F %R 2", "");
        row("B number, no number: quoted", "B", "N", "x'", "", "F %R 'x'''", "");
        row("BLS", "BLS", "C", "a", "", "F %R 'a') ", "");
        row("S", "S", "C", "a", "", "F %R 'a'", "F %R '%a%'");
    }
    void eachCodeEachRelation()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, picked);
        QFETCH(QString, condition);
        QFETCH(QString, likeText);
        const TFieldsData f = field(code, kind);
        const TFindConnectTypeNameArray offered = FindCondition::relationsFor(f, FindCondition::defaultRelations());
        QCOMPARE(FindCondition::isLike(offered.first()), !likeText.isEmpty());
        for (const TFindConnectTypeName &r : offered) {
            const QString expected = FindCondition::isLike(r) ? likeText : condition;
            const auto made = FindCondition::build(f, f.DisplayName, &r, value(code, text, picked), Variant::Full);
            QCOMPARE(localText(made), QString(expected).replace(QStringLiteral("%R"), r.Operator + QLatin1Char(' ')));
        }
    }

    void lineShowsFieldRelationAndValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("line");
        row("like: two blanks after Like", "T", "C", "Like", "办公", "", "F Like  '%办公%'", " 字段 相似 办公");
        row("Y shows year and month", "Y", "C", ">=", "2007-11", "", "F >=  '2007年11月'", " 字段 大于等于 2007年11月");
        row("BF with @: relation fixed at equal", "BF", "C", "<>", "办公", " * AND K = 1@note", "F =  '办公' AND K = 1",
            " 字段 等于 办公");
        row("BS: relation disabled", "BS", "C", "<>", "一类", "K = 1", "K = 1", " 字段 等于 一类");
        row("alias", "DSF", "C", "=", "x", "", "A.F =  'x'", " 字段 等于 x");
    }
    void lineShowsFieldRelationAndValue()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, picked);
        QFETCH(QString, line);
        TFieldsData f = field(code, kind);
        if (QTest::currentDataTag() == QLatin1String("alias"))
            f.TableAlias = QStringLiteral("A");
        const TFindConnectTypeName r = relation(op);
        const FindCondition::Built b =
            built(FindCondition::build(f, f.DisplayName, &r, value(code, text, picked), Variant::Full));
        QTEST(b.condition.render(SqlDialect::local()), "condition");
        FindConditionList list;
        QVERIFY(list.add(b, Join::None).outcome.isDone());
        QCOMPARE(list.displayText(), line);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Focus>("focus");
        row("no value", "T", "C", "", "", "必须有一个查找的值", Focus::Value);
        row("typed number that is none", "T", "N", "1.2.3", "", "查找的值必须是一个数", Focus::Value);
        row("no year", "Y", "D", "-11", "", "必须有一个查找的年份", Focus::Year);
        row("year 07", "Y", "D", "07-11", "", "错误的年份,正确的年份如2000年是:“2000”", Focus::Year);
        row("year with a letter", "Y", "D", "20o7-11", "", "错误的年份,正确的年份如2000年是:“2000”", Focus::Year);
        row("no month", "Y", "D", "2007-", "", "必须有一个查找的月份", Focus::Month);
        row("month 8", "Y", "D", "2007-8", "", "错误的月份,正确的月份如8月是:“08”", Focus::Month);
        row("month 13", "Y", "D", "2007-13", "", "错误的月份,正确的月份如8月是:“08”", Focus::Month);
        row("month with a quote", "Y", "C", "2007-1'", "", "错误的月份,正确的月份如8月是:“08”", Focus::Month);
        row("no date", "D", "D", "", "", "必须有一个查找的日期", Focus::Value);
        row("short date", "D", "D", "2000-8-8", "", "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”",
            Focus::Value);
        row("no such day", "DLS", "D", "2000-02-30", "", "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”",
            Focus::Value);
        row("ES typed by hand", "ES", "C", "G001", "", "必须从弹出的窗口里选择一个值", Focus::Value);
        row("empty pick edit", "DS", "C", "", "", "必须有一个查找的值", Focus::Value);
        row("BF template of a note only", "BF", "C", "x", "@note", "必须从弹出的窗口里选择一个值", Focus::Value);
        row("BS not picked", "BS", "C", "x", "", "必须从弹出的窗口里选择一个值", Focus::Value);
    }
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, picked);
        const TFieldsData f = field(code, kind);
        const TFindConnectTypeName r = relation(QStringLiteral("="));
        const auto made = FindCondition::build(f, f.DisplayName, &r, value(code, text, picked), Variant::Full);
        QVERIFY(std::holds_alternative<FindCondition::Refusal>(made));
        QTEST(std::get<FindCondition::Refusal>(made).outcome.message(), "message");
        QTEST(std::get<FindCondition::Refusal>(made).focus, "focus");
    }

    void fieldAndRelationRequired()
    {
        const TFindConnectTypeName r = relation(QStringLiteral("="));
        const auto noField = FindCondition::build({}, {}, &r, value("T", "x"), Variant::Full);
        QCOMPARE(std::get<FindCondition::Refusal>(noField).focus, Focus::Field);
        QCOMPARE(std::get<FindCondition::Refusal>(noField).outcome.message(), QStringLiteral("必须有一个查找字段"));
        const auto noRelation = FindCondition::build(field("T", "C"), {}, nullptr, value("T", "x"), Variant::Full);
        QCOMPARE(std::get<FindCondition::Refusal>(noRelation).focus, Focus::Relation);
        QCOMPARE(std::get<FindCondition::Refusal>(noRelation).outcome.message(), QStringLiteral("必须有一个查找关系"));
    }

    void esPickedValueChangedIsRefused()
    {
        const TFieldsData f = field(QStringLiteral("ES"), QStringLiteral("C"));
        FindCondition::Value v = value("ES", "收入", "G001");
        v.text = QStringLiteral("收入类");
        const TFindConnectTypeName r = relation(QStringLiteral("="));
        QCOMPARE(localText(FindCondition::build(f, {}, &r, v, Variant::Full)),
                 QStringLiteral("refused: 选择出来的值不能改变"));
    }

    // The simple dialog: operator without its blank, ")" closers, no ISNULL(, only its codes.
    void simpleDialog_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("op");
        QTest::addColumn<TSqlType>("sqlType");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("simple");
        row("LS like", "LS", "C", "Like", TSqlType::urStandard, "F Like  '%a%') ", "F Like '%a%')");
        row("BLS", "BLS", "C", "=", TSqlType::urStandard, "F =  'a') ", "F = 'a')");
        row("DS", "DS", "C", "<>", TSqlType::urStandard, "S2 IN (SELECT C2 FROM T2 WHERE W2 <>  'a') ",
            "S2 IN (SELECT C2 FROM T2 WHERE W2 <> 'a')");
        row("ELS", "ELS", "C", "=", TSqlType::urStandard, "S2 =  'a')", "S2 = 'a')");
        row("number, server dialect", "T", "N", "=", TSqlType::urSql_Server, "ISNULL(F,0) =  5", "F = 5");
        row("Y, access dialect", "Y", "D", "=", TSqlType::urAccess, "100 * YEAR(F) +  MONTH(F) =  200711",
            "100 * YEAR(F) +  MONTH(F) = 200711");
        row("D, access dialect", "D", "D", ">=", TSqlType::urAccess,
            "(10000 * YEAR(F) +100 * MONTH(F)) + DAY(F) >=  20000808",
            "(10000 * YEAR(F) +100 * MONTH(F)) + DAY(F) >= 20000808");
        row("D, server dialect", "D", "D", "=", TSqlType::urSql_Server, "F =  '2000-08-08'", "F = '2000-08-08'");
    }
    void simpleDialog()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, op);
        QFETCH(TSqlType, sqlType);
        const TFieldsData f = field(code, kind);
        const TFindConnectTypeName r = relation(op);
        const QString text = code == QLatin1String("Y")   ? QStringLiteral("2007-11")
                             : code == QLatin1String("D") ? QStringLiteral("2000-08-08")
                             : kind == QLatin1String("N") ? QStringLiteral("5")
                                                          : QStringLiteral("a");
        const QString picked = code == QLatin1String("ELS") ? QStringLiteral("a") : QString();
        QTEST(localText(FindCondition::build(f, {}, &r, value(code, text, picked), Variant::Full, sqlType)), "full");
        QTEST(localText(FindCondition::build(f, {}, &r, value(code, text, picked), Variant::Simple, sqlType)),
              "simple");
    }

    void offeredFields()
    {
        TFieldsDataArray fields{field("T", "C", "A"), field("", "C", "B"),   field("LT", "C", "C"),
                                field("Y", "D", "D"), field("BT", "C", "E"), field("S", "C", "G")};
        fields[3].SecondName = QStringLiteral("收支年月");
        fields[5].DisplayName.clear();
        const auto captions = [](const QList<FindCondition::Offered> &offered) {
            QStringList out;
            for (const FindCondition::Offered &o : offered)
                out << QString::number(o.index) + o.caption;
            return out;
        };
        QCOMPARE(captions(FindCondition::offeredFields(fields, Variant::Full)),
                 (QStringList{"0字段", "2字段", "3收支年月", "4字段"}));
        QCOMPARE(captions(FindCondition::offeredFields(fields, Variant::Simple)), (QStringList{"0字段", "3收支年月"}));
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("cleaned");
        row("trimmed", "  办公 ", Variant::Full, "办公");
        row("full-width ； twice at most", "a；b；c；d", Variant::Full, "c；d");
        row("from ? on", "abc?d;e", Variant::Full, "abc");
        row("; three times at most", "a;b;c;d;e", Variant::Full, "d;e");
        row("all three", "x；y;z?w", Variant::Full, "z");
        row("full-width ？ kept", "ab？c", Variant::Full, "ab？c");
        row("simple: from ？ on", "ab？c", Variant::Simple, "ab");
    }
    void cleaning()
    {
        QFETCH(QString, typed);
        QFETCH(Variant, variant);
        QTEST(FindCondition::cleanTyped(typed, variant), "cleaned");
    }

    void listJoiningAndRemoval()
    {
        const TFieldsData text = field(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("NOTE"));
        const TFieldsData bt = field(QStringLiteral("BT"), QStringLiteral("C"), QStringLiteral("NAME"));
        const TFindConnectTypeName eq = relation(QStringLiteral("="));
        const TFindConnectTypeName like = relation(QStringLiteral("Like"));
        FindConditionList list;
        QCOMPARE(std::get<FindCondition::Refusal>(list.confirm()).outcome.message(), QStringLiteral("没有查找表达式"));
        QCOMPARE(std::get<FindCondition::Refusal>(list.confirm()).focus, Focus::Field);
        QVERIFY(!list.canConfirm());

        // Given a first condition (a join chosen for it is ignored)
        QVERIFY(list.add(built(FindCondition::build(text, "摘要", &eq, value("T", "a"), Variant::Full)), Join::Or)
                    .outcome.isDone());
        // When a second one comes without a join, it is refused and the focus goes to "并且"
        const FindCondition::Built second =
            built(FindCondition::build(text, "摘要", &like, value("T", "b"), Variant::Full));
        const FindCondition::Refusal noJoin = list.add(second, Join::None);
        QCOMPARE(noJoin.outcome.message(), QStringLiteral("必须有一个查找逻辑"));
        QCOMPARE(noJoin.focus, Focus::Join);
        QCOMPARE(list.size(), 1);
        // Then with "并且" and "或者" they join, the lines in the dialog's own spelling
        QVERIFY(list.add(second, Join::And).outcome.isDone());
        QVERIFY(list.add(built(FindCondition::build(bt, "姓名", &eq, value("BT", "c"), Variant::Full)), Join::Or)
                    .outcome.isDone());
        QCOMPARE(list.lines(), (QStringList{" 摘要 等于 a", " 并且 摘要 相似 b", " 或着  姓名 等于 c"}));
        QCOMPARE(list.displayText(), QStringLiteral(" 摘要 等于 a 并且 摘要 相似 b 或着  姓名 等于 c"));
        const auto rendered = [](const QList<SqlStatement> &pieces) {
            QStringList out;
            for (const SqlStatement &p : pieces)
                out << p.render(SqlDialect::local());
            return out;
        };
        QCOMPARE(rendered(std::get<QList<SqlStatement>>(list.confirm())),
                 (QStringList{"NOTE =  'a'", " and NOTE Like  '%b%'", " or NAME LIKE '%c%'"}));

        // When the first is removed, the new first loses its " and " on confirming
        list.remove(0);
        list.remove(7);
        QCOMPARE(list.lines(), (QStringList{" 并且 摘要 相似 b", " 或着  姓名 等于 c"}));
        QCOMPARE(rendered(std::get<QList<SqlStatement>>(list.confirm())),
                 (QStringList{"NOTE Like  '%b%'", " or NAME LIKE '%c%'"}));
        QCOMPARE(FindConditionList::joined(std::get<QList<SqlStatement>>(list.confirm())).render(SqlDialect::local()),
                 QStringLiteral("NOTE Like  '%b%' or NAME LIKE '%c%'"));
    }

    // The conditions run against rows: "Y" and "D" with every relation across a year boundary,
    // an apostrophe in a typed value, and a value that is no number compared with a number.
    void selectsTheRows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        row("Y =", "Y", "D", "MONEY_DATE", "=", "2007-11", "2,3");
        row("Y <>", "Y", "D", "MONEY_DATE", "<>", "2007-11", "1,4,5");
        row("Y <=", "Y", "D", "MONEY_DATE", "<=", "2007-11", "1,2,3");
        row("Y >=", "Y", "D", "MONEY_DATE", ">=", "2007-11", "2,3,4,5");
        row("Y = January", "Y", "D", "MONEY_DATE", "=", "2008-01", "5");
        row("Y >= December", "Y", "D", "MONEY_DATE", ">=", "2007-12", "4,5");
        row("D =", "D", "D", "MONEY_DATE", "=", "2007-11-30", "3");
        row("D <>", "D", "D", "MONEY_DATE", "<>", "2007-11-30", "1,2,4,5");
        row("D <=", "D", "D", "MONEY_DATE", "<=", "2007-11-30", "1,2,3");
        row("D >=", "D", "D", "MONEY_DATE", ">=", "2007-11-30", "3,4,5");
        row("D slashes", "D", "D", "MONEY_DATE", "=", "2008/01/15", "5");
        row("apostrophe =", "T", "C", "MONEY_TEXT_NOTE", "=", "O'Brien", "4");
        row("apostrophe like", "T", "C", "MONEY_TEXT_NOTE", "Like", "'Bri", "4");
        row("number >=", "T", "N", "MONEY_INTO_NUMBER", ">=", "30", "3,4,5");
        row("number from a list", "B", "N", "MONEY_INTO_NUMBER", "=", "20.50", "2");
    }
    void selectsTheRows()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(QString, text);
        TestDatabase db;
        const QStringList dates{"2007-10-31", "2007-11-01", "2007-11-30", "2007-12-01", "2008-01-15"};
        const QStringList notes{"办公", "办公用品", "差旅", "O'Brien", "其他"};
        for (int i = 0; i < dates.size(); ++i)
            db->exec(
                QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                               "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_TEXT_NOTE) VALUES (?, ?, 'G001001', ?, ?, ?)"),
                {QString::number(i + 1), QString::number(i + 1), dates.at(i), 10 * (i + 1) + (i == 1 ? 0.5 : 0),
                 notes.at(i)});
        const TFieldsData f = field(code, kind, column);
        const TFindConnectTypeName r = relation(op);
        const FindCondition::Built b = built(FindCondition::build(f, {}, &r, value(code, text), Variant::Full));
        SqlStatement select("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
        select << b.condition << " ORDER BY MONEY_RECORD_ID";
        QSqlQuery q = db->exec(select);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        QTEST(rows.join(QLatin1Char(',')), "rows");
    }

    // A value that is no number, from a choice list, is compared as text: no row, no error.
    void noNumberFromListSelectsNothing()
    {
        SKIP_ON_SERVER("a server refuses to compare a number column with text");
        TestDatabase db;
        db->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                                "MONEY_DATE, MONEY_INTO_NUMBER) VALUES ('1', '1', 'G001', '2007-01-01', 0)"));
        const TFieldsData f = field(QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("MONEY_INTO_NUMBER"));
        const TFindConnectTypeName r = relation(QStringLiteral("="));
        const FindCondition::Built b = built(FindCondition::build(f, {}, &r, value("B", "0 or 1=1"), Variant::Full));
        SqlStatement select("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
        select << b.condition;
        QSqlQuery q = db->exec(select);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFindCondition)
#include "tst_findcondition.moc"
