#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/system/installation.h"
#include "framework/system/schemaupgrade.h"
#include "schema/tables.h"
#include "support/firstlayout.h"
#include "support/journalfixture.h"
#include "support/testdatabase.h"

#include <QSqlRecord>
#include <QTest>

namespace {

const QString journal = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

QStringList column(TestDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db->exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// What a database holds, as far as an upgrade must keep it: every table's rows in table order,
// and its indexes.
QStringList contents(TestDatabase &db)
{
    QStringList out;
    for (const Schema::Table &table : Schema::tables()) {
        QStringList columns;
        for (const Schema::Column &c : table.columns)
            columns << QStringLiteral("COALESCE(%1, 'null')").arg(c.name);
        out << table.name + ": " +
                   column(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(columns.join(QStringLiteral(" || '|' || ")), table.name))
                       .join(QLatin1Char(';'));
    }
    out << column(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    return out;
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void newDatabaseHasTheCurrentLayout();
    void firstLayoutIsUpgradedOnceKeepingItsRows();
    void failedUpgradeLeavesTheDatabaseAsItWas();
    void secondLayoutOffersTheOldDataAddRight();
    void thirdLayoutGetsTheJournalIndexes();
    void workstationUpgradingSecondFindsItDone();
    void layoutsThisProgramCannotUse_data();
    void layoutsThisProgramCannotUse();
};

void TestSchemaUpgrade::newDatabaseHasTheCurrentLayout()
{
    TestDatabase db;
    QCOMPARE(SchemaUpgrade::version(db.db()), Schema::layoutVersion);
    QCOMPARE(Installation::identifyDatabase(db.db()), QString());
    QCOMPARE(db.scalar("SELECT ADD_RIGHT FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = '过时数据删除'").toString(),
             QStringLiteral("是"));
    QVERIFY(!Installation::upgradeDatabase(db.db()));
}

void TestSchemaUpgrade::firstLayoutIsUpgradedOnceKeepingItsRows()
{
    TestDatabase db;
    for (const char *id : {"3", "1", "2", "4"})
        JournalFixture::insertEntry(db, id, QStringLiteral("20070300000%1").arg(id), QStringLiteral("未审核"));
    db->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('收支编号', '是')"));
    FirstLayout::downgrade(db.db());
    // A gap in the row ids, and the highest one freed: the first layout would give it again.
    db->exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID IN ('1', '4')"));
    QCOMPARE(db->handle().record(journal).indexOf(Schema::rowIdColumn()), -1);
    QCOMPARE(SchemaUpgrade::version(db.db()), 1);
    QCOMPARE(Installation::identifyDatabase(db.db()), QString());
    const QStringList before = contents(db);
    const QStringList ids = column(db, "SELECT rowid FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY rowid");

    QVERIFY(Installation::upgradeDatabase(db.db()));

    QCOMPARE(SchemaUpgrade::version(db.db()), Schema::layoutVersion);
    QCOMPARE(contents(db), before);
    QCOMPARE(column(db, "SELECT ZB_ROW_ID FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY rowid"), ids);
    // Ids are never given again, and the keys stay unique.
    db->exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '2'"));
    JournalFixture::insertEntry(db, "5", "200703000005", QStringLiteral("未审核"));
    QVERIFY(db.scalar("SELECT ZB_ROW_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '5'").toInt() >
            ids.last().toInt());
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             JournalFixture::insertEntry(db, "5", "200703000005", QStringLiteral("未审核")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             db->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('收支编号')")));
    // Upgraded once: a second opening leaves it alone.
    const QStringList upgraded = contents(db);
    QVERIFY(!Installation::upgradeDatabase(db.db()));
    QCOMPARE(contents(db), upgraded);
}

void TestSchemaUpgrade::failedUpgradeLeavesTheDatabaseAsItWas()
{
    TestDatabase db;
    JournalFixture::insertEntry(db, "1", "200703000001", QStringLiteral("未审核"));
    FirstLayout::downgrade(db.db());
    const QStringList before = contents(db);
    // The last table's rebuild fails, after every other table was rebuilt.
    const QString last = Schema::tables().last().name;
    db->setFaultInjector([last](const QString &s) { return s == QStringLiteral("DROP TABLE ") + last; });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Installation::upgradeDatabase(db.db()));
    db->setFaultInjector(nullptr);
    QCOMPARE(SchemaUpgrade::version(db.db()), 1);
    QCOMPARE(contents(db), before);
    QCOMPARE(db->handle().record(journal).indexOf(Schema::rowIdColumn()), -1);
    QVERIFY(Installation::upgradeDatabase(db.db()));
    QCOMPARE(contents(db), before);
}

// A database of the second layout shipped the old-data function without the add right; the
// upgrade offers it, keeps every right already given, and runs once.
void TestSchemaUpgrade::secondLayoutOffersTheOldDataAddRight()
{
    TestDatabase db;
    const QString addRight =
        QStringLiteral("SELECT ADD_RIGHT FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = '过时数据删除'");
    db->exec(QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET ADD_RIGHT = '否' WHERE PROGRAM_NAME = '过时数据删除'"));
    db->exec(QStringLiteral("UPDATE SYS_SCHEMA_VERSION SET SCHEMA_VERSION = 2"));
    db->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                            "VALUES ('A01', 3, 1, '是')"));
    JournalFixture::insertEntry(db, "1", "200703000001", QStringLiteral("未审核"));
    QCOMPARE(Installation::identifyDatabase(db.db()), QString());
    const QStringList before = contents(db);

    QVERIFY(Installation::upgradeDatabase(db.db()));

    QCOMPARE(SchemaUpgrade::version(db.db()), Schema::layoutVersion);
    QCOMPARE(db.scalar(addRight).toString(), QStringLiteral("是"));
    QStringList expected = before;
    expected.replaceInStrings(QStringLiteral("过时数据删除|3|否"), QStringLiteral("过时数据删除|3|是"));
    QCOMPARE(contents(db), expected);
    const QStringList upgraded = contents(db);
    QVERIFY(!Installation::upgradeDatabase(db.db()));
    QCOMPARE(contents(db), upgraded);
}

// A database of the third layout has the journal's narrower date index and neither of the
// indexes its list and footers read: the upgrade puts them in its place and keeps the rows.
void TestSchemaUpgrade::thirdLayoutGetsTheJournalIndexes()
{
    TestDatabase db;
    JournalFixture::insertEntry(db, "1", "200703000001", QStringLiteral("未审核"));
    const QStringList current = contents(db);
    db->exec(QStringLiteral("DROP INDEX ZB_INTO_OUT_MONEY_TABLE_MONEY_DATE_MONEY_ID_MONEY_TYPE_ID_IDX"));
    db->exec(QStringLiteral("DROP INDEX ZB_INTO_OUT_MONEY_TABLE_MONEY_TYPE_ID_MONEY_INTO_NUMBER_MONEY_OUT_NUMBER_IDX"));
    db->exec(QStringLiteral("CREATE INDEX ZB_INTO_OUT_MONEY_TABLE_MONEY_DATE_MONEY_ID_IDX ON ZB_INTO_OUT_MONEY_TABLE "
                            "(MONEY_DATE, MONEY_ID)"));
    db->exec(QStringLiteral("UPDATE SYS_SCHEMA_VERSION SET SCHEMA_VERSION = 3"));
    QVERIFY(contents(db) != current);

    QVERIFY(Installation::upgradeDatabase(db.db()));

    QCOMPARE(SchemaUpgrade::version(db.db()), Schema::layoutVersion);
    QCOMPARE(contents(db), current);
}

// Two workstations start at once on a database of the first layout: the one that gets the write
// lock second finds the upgrade done and starts without doing it again.
void TestSchemaUpgrade::workstationUpgradingSecondFindsItDone()
{
    TestDatabase db;
    JournalFixture::insertEntry(db, "1", "200703000001", QStringLiteral("未审核"));
    FirstLayout::downgrade(db.db());
    const std::unique_ptr<Database> first = db.connect(QStringLiteral("first"));
    bool overtaken = false;
    db->setFaultInjector([&](const QString &s) {
        if (!overtaken && s.startsWith(QStringLiteral("BEGIN"))) {
            overtaken = true;
            Installation::upgradeDatabase(*first);
        }
        return false;
    });
    Installation::upgradeDatabase(db.db());
    db->setFaultInjector(nullptr);
    QVERIFY(overtaken);
    QCOMPARE(SchemaUpgrade::version(db.db()), Schema::layoutVersion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + journal).toInt(), 1);
}

void TestSchemaUpgrade::layoutsThisProgramCannotUse_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    const int newer = Schema::layoutVersion + 1;
    QTest::newRow("newer") << QStringLiteral("UPDATE SYS_SCHEMA_VERSION SET SCHEMA_VERSION = %1").arg(newer)
                           << QStringLiteral("数据库的结构版本为 %1，是较新版本的程序建立或升级的").arg(newer);
    QTest::newRow("no version") << "DELETE FROM SYS_SCHEMA_VERSION"
                                << "数据库的结构版本不能识别";
    QTest::newRow("two versions") << "INSERT INTO SYS_SCHEMA_VERSION (SCHEMA_VERSION) VALUES (1)"
                                  << "数据库的结构版本不能识别";
}

void TestSchemaUpgrade::layoutsThisProgramCannotUse()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    TestDatabase db;
    db->exec(change);
    const QStringList before = contents(db);
    QVERIFY2(Installation::identifyDatabase(db.db()).startsWith(reason),
             qPrintable(Installation::identifyDatabase(db.db())));
    QVERIFY(!Installation::upgradeDatabase(db.db()));
    QCOMPARE(contents(db), before);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
