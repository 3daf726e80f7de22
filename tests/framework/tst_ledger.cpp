#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "money/hierarchy.h"
#include "money/ledger.h"
#include "support/fulldisk.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

namespace {

const QString failure = QStringLiteral("修改资金进出台账数据库时发生错误");

// A database with categories 001 (收入, with child 001001) and 002 (支出), and a journal whose
// entries are audited and withdrawn the way the entry windows do it.
class Books
{
public:
    Books()
    {
        state.CurrentUserName = QStringLiteral("张三");
        state.TodayText = QStringLiteral("2007-05-20");
        addCategory("001", "G001", "收入");
        addCategory("001001", "001", "拨款");
        addCategory("002", "G001", "支出");
    }

    Database &db() { return t.db(); }

    void addCategory(const QString &code, const QString &parent, const QString &name)
    {
        SqlStatement s("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) VALUES(");
        t->exec(s.text(code).append(",").text(parent).append(",").text(name).append(")"));
    }

    QString addEntry(const QString &category, QDate date, double into, double out)
    {
        const QString id = QStringLiteral("R%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        SqlStatement s("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                       "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(");
        s.text(id).append(",").text(id).append(",").text(category).append(",").date(date).append(",");
        s.number(into).append(",").number(out).append(",'未审核')");
        t->exec(s);
        return id;
    }

    // Audits (post) or withdraws the entry: the ledger and the entry's status in one transaction.
    // A refusal is shown as the audit command shows it.
    bool audit(const QString &id, bool post)
    {
        SqlStatement read("SELECT MONEY_TYPE_ID,MONEY_DATE,MONEY_INTO_NUMBER,MONEY_OUT_NUMBER FROM "
                          "ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = ");
        QSqlQuery q = t->exec(read.text(id));
        if (!q.next())
            return false;
        const QString top = TopMoneyType(db(), q.value(0).toString());
        const QDate date = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        const double into = q.value(2).toDouble();
        const double out = q.value(3).toDouble();
        q.finish();
        return ShowOutcome(MessageSink::current(),
                           PostToLedger(db(), state, date, top, MoneyTypePath(db(), top), post, out, into, [&] {
                               SqlStatement status("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = ");
                               status.text(post ? "已审核" : "未审核").append(" WHERE MONEY_RECORD_ID = ").text(id);
                               t->exec(status);
                           }));
    }

    QString status(const QString &id)
    {
        return t.scalar("SELECT STATUS FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '" + id + "'").toString();
    }

    void addLedgerRow(const QString &category, const QString &month, QDate start, QDate end,
                      const QString &status = QStringLiteral("未审核"))
    {
        SqlStatement s("INSERT INTO ZB_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_TYPE_ID,MONEY_START_DATE,"
                       "MONEY_END_DATE,PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY) VALUES(");
        s.text(status).append(",").text(month).append(",").text(category).append(",").date(start).append(",");
        t->exec(s.date(end).append(",0,0,0,0)"));
    }

    // Every ledger row and journal status, to compare states exactly.
    QStringList snapshot()
    {
        QStringList rows;
        QSqlQuery q = t->exec(QStringLiteral("SELECT * FROM ZB_MONEY_MONTH_TABLE ORDER BY MONEY_TYPE_ID,MONEY_MONTH"));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        q = t->exec(QStringLiteral("SELECT MONEY_RECORD_ID,STATUS FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1"));
        while (q.next())
            rows << q.value(0).toString() + "=" + q.value(1).toString();
        return rows;
    }

    // PRIOR, INTO, OUT, TODAY of a ledger row, as texts of the stored values.
    QStringList amounts(const QString &category, const QString &month)
    {
        QSqlQuery q = t->exec("SELECT PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM ZB_MONEY_MONTH_TABLE "
                              "WHERE MONEY_TYPE_ID = '" +
                              category + "' AND MONEY_MONTH = '" + month + "'");
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }

    TestDatabase t;
    AppState state;

private:
    int m_serial = 0;
};

} // namespace

class TestLedger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { resetAppState(); }

    void ledgerMonth_data()
    {
        QTest::addColumn<int>("cutoff");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("G=0 calendar") << 0 << QDate(2007, 3, 26) << "2007年03月"
                                      << "03/01/2007"
                                      << "03/31/2007";
        QTest::newRow("G=-1 calendar") << -1 << QDate(2007, 2, 5) << "2007年02月"
                                       << "02/01/2007"
                                       << "02/28/2007";
        QTest::newRow("G=32 calendar") << 32 << QDate(2008, 2, 29) << "2008年02月"
                                       << "02/01/2008"
                                       << "02/29/2008";
        QTest::newRow("G=25 after the cut-off") << 25 << QDate(2007, 3, 26) << "2007年04月"
                                                << "03/26/2007"
                                                << "04/25/2007";
        QTest::newRow("G=25 on the cut-off") << 25 << QDate(2007, 3, 25) << "2007年03月"
                                             << "02/26/2007"
                                             << "03/25/2007";
        QTest::newRow("G=25 December rolls into January") << 25 << QDate(2007, 12, 27) << "2008年01月"
                                                          << "12/26/2007"
                                                          << "01/25/2008";
        QTest::newRow("G=25 January from December") << 25 << QDate(2008, 1, 3) << "2008年01月"
                                                    << "12/26/2007"
                                                    << "01/25/2008";
        QTest::newRow("G=30 after a short February") << 30 << QDate(2007, 3, 10) << "2007年03月"
                                                     << "03/01/2007"
                                                     << "03/30/2007";
        QTest::newRow("G=30 end of January") << 30 << QDate(2007, 1, 31) << "2007年02月"
                                             << "01/31/2007"
                                             << "02/28/2007";
        QTest::newRow("G=30 leap February") << 30 << QDate(2008, 2, 10) << "2008年02月"
                                            << "01/31/2008"
                                            << "02/29/2008";
        QTest::newRow("G=28 leap day") << 28 << QDate(2008, 2, 29) << "2008年03月"
                                       << "02/29/2008"
                                       << "03/28/2008";
        QTest::newRow("G=31 February") << 31 << QDate(2007, 2, 15) << "2007年02月"
                                       << "02/01/2007"
                                       << "02/28/2007";
        QTest::newRow("G=31 March") << 31 << QDate(2007, 3, 31) << "2007年03月"
                                    << "03/01/2007"
                                    << "03/31/2007";
    }
    void ledgerMonth()
    {
        QFETCH(int, cutoff);
        QFETCH(QDate, date);
        const LedgerPeriod period = LedgerMonth(date, cutoff);
        QTEST(period.month, "month");
        QTEST(period.startText(), "start");
        QTEST(period.endText(), "end");
    }

    // For every cut-off, consecutive days stay in one ledger month or move to the next one, which
    // begins the day after the previous ended: no day is in two months, none in no month.
    void ledgerMonthsTileTheCalendar()
    {
        for (int cutoff = -1; cutoff <= 33; ++cutoff) {
            LedgerPeriod previous = LedgerMonth(QDate(2006, 12, 31), cutoff);
            for (QDate day(2007, 1, 1); day <= QDate(2012, 12, 31); day = day.addDays(1)) {
                const LedgerPeriod period = LedgerMonth(day, cutoff);
                const QByteArray where = QStringLiteral("G=%1 %2").arg(cutoff).arg(day.toString(Qt::ISODate)).toUtf8();
                QVERIFY2(period.start <= day && day <= period.end, where);
                if (period.month != previous.month) {
                    QVERIFY2(period.start == previous.end.addDays(1), where);
                    QVERIFY2(period.month > previous.month, where);
                    const QDate label = QDate::fromString(period.month, QStringLiteral("yyyy年MM月"));
                    QVERIFY2(label == QDate::fromString(previous.month, QStringLiteral("yyyy年MM月")).addMonths(1),
                             where);
                } else {
                    QVERIFY2(period.start == previous.start && period.end == previous.end, where);
                }
                previous = period;
            }
        }
    }

    void cutoffComesFromTheSetting()
    {
        TestDatabase t;
        QVERIFY(WriteSetting(t.db(), "GACCOUNT_DAY", "25"));
        QCOMPARE(LedgerMonth(t.db(), QDate(2007, 3, 26)).month, QStringLiteral("2007年04月"));
        QVERIFY(WriteSetting(t.db(), "GACCOUNT_DAY", "abc"));
        QCOMPARE(LedgerMonth(t.db(), QDate(2007, 3, 26)).month, QStringLiteral("2007年03月"));
    }

    void postingCreatesRowsAndCarriesForward()
    {
        Books b;
        RecordingMessages messages;
        QVERIFY(b.audit(b.addEntry("001001", QDate(2007, 1, 10), 100, 30), true));
        QCOMPARE(b.amounts("001", "2007年01月"), (QStringList{"0", "100", "30", "70"}));
        // The first entry of a month creates its row with the previous month's closing balance.
        QStringList seen;
        b.t->setRecorder(&seen);
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 3, 5), 10.5, 0), true));
        b.t->setRecorder(nullptr);
        const auto date = [&b](int month, int day) { return b.t->dialect().dateLiteral(QDate(2007, month, day)); };
        const QString insert = "INSERT INTO ZB_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_TYPE_ID,MONEY_START_DATE,"
                               "MONEY_END_DATE,PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY,CREATE_NAME,CREATE_DATE) "
                               "VALUES('未审核','2007年03月','001'," +
                               date(3, 1) + "," + date(3, 31) + ",70,10.5,0,80.5,'张三'," + date(5, 20) + ")";
        QVERIFY2(seen.contains(insert), qPrintable(seen.join('\n')));
        QCOMPARE(b.amounts("001", "2007年03月"), (QStringList{"70", "10.5", "0", "80.5"}));
        // A back-dated entry raises every later month.
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 1, 31), 0.1, 0.3), true));
        QCOMPARE(b.amounts("001", "2007年01月"), (QStringList{"0", "100.1", "30.3", "69.8"}));
        QCOMPARE(b.amounts("001", "2007年03月"), (QStringList{"69.8", "10.5", "0", "80.3"}));
        // A month between two rows starts from the earlier one.
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 2, 14), 0, 9.8), true));
        QCOMPARE(b.amounts("001", "2007年02月"), (QStringList{"69.8", "0", "9.8", "60"}));
        QCOMPARE(b.amounts("001", "2007年03月"), (QStringList{"60", "10.5", "0", "70.5"}));
        // Other categories are untouched.
        QCOMPARE(b.t.count("ZB_MONEY_MONTH_TABLE", "MONEY_TYPE_ID <> '001'"), 0);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
    }

    void amountsAreKeptInCents()
    {
        Books b;
        for (int i = 0; i < 10; ++i)
            QVERIFY(b.audit(b.addEntry("002", QDate(2007, 6, 1), 0.1, 0), true));
        QVERIFY(b.audit(b.addEntry("002", QDate(2007, 6, 2), 1.005, 0.2), true));
        QCOMPARE(b.amounts("002", "2007年06月"), (QStringList{"0", "2.01", "0.2", "1.81"}));
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
    }

    void withdrawalRestoresEveryRow()
    {
        Books b;
        const QString jan = b.addEntry("001", QDate(2007, 1, 10), 123.45, 0.05);
        const QString mar = b.addEntry("001", QDate(2007, 3, 10), 0.07, 99.99);
        const QString feb = b.addEntry("001", QDate(2007, 2, 10), 33.33, 11.11);
        QVERIFY(b.audit(jan, true));
        QVERIFY(b.audit(mar, true));
        const QStringList before = b.snapshot();
        QVERIFY(b.audit(feb, true));
        QVERIFY(b.audit(feb, false));
        QCOMPARE(b.status(feb), QStringLiteral("未审核"));
        QStringList after = b.snapshot();
        // The row the audit created stays, empty.
        const qsizetype created = after.indexOf(QRegularExpression(".*2007年02月.*"));
        QVERIFY(created >= 0);
        QVERIFY(after.at(created).contains("|123.4|0|0|123.4|"));
        after.removeAt(created);
        QCOMPARE(after, before);
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
    }

    // The month's row was moved by hand so that it no longer holds an audited entry's date: the
    // withdrawal is refused instead of taking amounts from a row that never received them.
    void withdrawalOutsideAHandMovedRangeIsRefused()
    {
        Books b;
        const QString mar = b.addEntry("001", QDate(2007, 3, 10), 50, 0);
        QVERIFY(b.audit(mar, true));
        b.t->exec(QStringLiteral("UPDATE ZB_MONEY_MONTH_TABLE SET MONEY_START_DATE = '2007-03-15'"));
        const QStringList before = b.snapshot();
        RecordingMessages messages;
        QVERIFY(!b.audit(mar, false));
        QVERIFY(messages.texts(RecordingMessages::Kind::Warning)
                    .value(0)
                    .endsWith("同一台账年月,不同的日期范围,不能审核记录,请修改台账里面的该台账年月的日期范围"));
        QCOMPARE(b.snapshot(), before);
        QCOMPARE(b.status(mar), QStringLiteral("已审核"));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("message");
        const QString crlf = "\r\n";
        QTest::newRow("date in two rows") << 0
                                          << "账款日期:2007-03-10\n\r账款类别:收入" + crlf +
                                                 "该日期包含在 2 个台账记录里,请先修改这些台账的起始和结束日期范围";
        QTest::newRow("date in a row of another month")
            << 1
            << "账款日期:2007-03-10\n\r账款类别:收入" + crlf + "台账年月:2007年03月" + crlf +
                   "该账款日期在台账里记录包含在台账年月 2007年04月 里" + crlf + "请先修改台账里的台账年月";
        QTest::newRow("audited row") << 2
                                     << "账款类别:收入" + crlf + "台账年月:2007年03月" + crlf +
                                            "台账数据库中该年月该账款类别的台账记录是已审核的，不能审核该项收支记录";
        QTest::newRow("month with another range")
            << 3
            << "账款类别:收入" + crlf + "台账年月:2007年03月" + crlf + "日期范围 03/01/2007 <----> 03/31/2007" + crlf +
                   "台账年月:2007年03月" + crlf + "日期范围 03/20/2007 <----> 04/19/2007" + crlf +
                   "同一台账年月,不同的日期范围,不能审核记录,请修改台账里面的该台账年月的日期范围";
        QTest::newRow("new range overlaps another month")
            << 4
            << "账款类别:收入" + crlf + "台账年月:2007年03月" + crlf + "日期范围 03/01/2007 <----> 03/31/2007" + crlf +
                   "台账年月:2007年02月" + crlf + "日期范围 02/01/2007 <----> 03/05/2007" + crlf +
                   "不同台账年月的日期范围重叠,不能审核记录,请修改台账里面的日期范围";
    }
    void refusals()
    {
        QFETCH(int, setup);
        Books b;
        switch (setup) {
        case 0:
            b.addLedgerRow("001", "2007年03月", QDate(2007, 3, 1), QDate(2007, 3, 31));
            b.addLedgerRow("001", "2007年04月", QDate(2007, 3, 10), QDate(2007, 4, 30));
            break;
        case 1:
            b.addLedgerRow("001", "2007年04月", QDate(2007, 3, 1), QDate(2007, 4, 30));
            break;
        case 2:
            b.addLedgerRow("001", "2007年03月", QDate(2007, 3, 1), QDate(2007, 3, 31), "已审核");
            break;
        case 3:
            b.addLedgerRow("001", "2007年03月", QDate(2007, 3, 20), QDate(2007, 4, 19));
            break;
        case 4:
            b.addLedgerRow("001", "2007年02月", QDate(2007, 2, 1), QDate(2007, 3, 5));
            break;
        }
        const QString id = b.addEntry("001", QDate(2007, 3, 10), 50, 0);
        const QStringList before = b.snapshot();
        RecordingMessages messages;
        // The transaction ends before the box waits for the user, so that no lock is held meanwhile.
        messages.whileShown = [&b] { QCOMPARE(b.t->transactionDepth(), 0); };
        QVERIFY(!b.audit(id, true));
        QCOMPARE(messages.shown.size(), 1);
        QTEST(messages.texts(RecordingMessages::Kind::Warning).value(0), "message");
        QCOMPARE(b.snapshot(), before);
    }

    // Whichever statement fails, the ledger and the entry's status stay as they were.
    void failuresLeaveNothingHalfDone()
    {
        Books b;
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 1, 10), 100, 0), true));
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 4, 10), 5, 0), true));
        const QString id = b.addEntry("001", QDate(2007, 3, 10), 20, 7.5);
        for (bool post : {true, false}) {
            for (int n = 1;; ++n) {
                const QStringList before = b.snapshot();
                int count = 0;
                b.t->setFaultInjector([&count, n](const QString &) { return ++count == n; });
                RecordingMessages messages;
                messages.whileShown = [&b] { QCOMPARE(b.t->transactionDepth(), 0); };
                bool done = false;
                try {
                    done = b.audit(id, post);
                } catch (const DatabaseError &) {
                    // The caller's own status change failed; the posting went with it.
                }
                b.t->setFaultInjector({});
                QCOMPARE(b.t->transactionDepth(), 0);
                QCOMPARE(ledgerViolations(b.db()), QStringList{});
                if (count < n) { // every statement ran: the audit is done
                    QVERIFY(done);
                    break;
                }
                QVERIFY2(!done, qPrintable(QString::number(n)));
                QCOMPARE(b.snapshot(), before);
                QVERIFY(messages.texts(RecordingMessages::Kind::Warning).isEmpty());
            }
        }
    }

    void callerTransactionHoldsThePosting()
    {
        Books b;
        RecordingMessages messages;
        const QString id = b.addEntry("001", QDate(2007, 3, 10), 20, 0);
        {
            TransactionScope scope(b.db());
            QVERIFY(PostToLedger(b.db(), b.state, QDate(2007, 3, 10), "001", "收入", true, 0, 20));
            QCOMPARE(b.t->transactionDepth(), 1);
        } // the caller gave up: the posting is gone with its transaction
        QCOMPARE(b.t.count("ZB_MONEY_MONTH_TABLE"), 0);

        const QStringList before = b.snapshot();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 (void)PostToLedger(b.db(), b.state, QDate(2007, 3, 10), "001", "收入", true, 0, 20,
                                                    [] { throw std::runtime_error("status change failed"); }));
        QCOMPARE(b.snapshot(), before);
        QCOMPARE(b.t->transactionDepth(), 0);

        for (const Outcome &refused :
             {PostToLedger(b.db(), b.state, QDate(), "001", "收入", true, 0, 20),
              PostToLedger(b.db(), b.state, QDate(10000, 1, 1), "001", "收入", true, 0, 20),
              PostToLedger(b.db(), b.state, QDate(2007, 3, 10), "001", "收入", true, 0, 1e300)}) {
            QCOMPARE(refused.box(), Outcome::Box::Error);
            QCOMPARE(refused.message(), failure);
        }
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(b.snapshot(), before);
        QVERIFY(b.audit(id, true));
    }

    // Three audits in one transaction, the disk filling at the second one's status change: the
    // ledger and the journal agree afterwards. Where the engine rolled the whole transaction back
    // (an I/O error), nothing of the batch is written; where it undid only the failed statement
    // (its own page limit), the other two audits are kept.
    void batchOnAFullDiskKeepsLedgerAndJournalAgreeing_data()
    {
        QTest::addColumn<DiskLimit>("limit");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<QStringList>("audited");
        QTest::newRow("file-size limit") << DiskLimit::FileSize
                                         << QStringList{"R00001 posted", "R00002 failed", "R00003 failed",
                                                        "not committed"}
                                         << QStringList{};
        QTest::newRow("page limit") << DiskLimit::PageCount
                                    << QStringList{"R00001 posted", "R00002 failed", "R00003 posted", "committed"}
                                    << QStringList{"R00001", "R00003"};
    }
    void batchOnAFullDiskKeepsLedgerAndJournalAgreeing()
    {
        QFETCH(DiskLimit, limit);
        SKIP_ON_SERVER("SQLite's disk limits");
        Books b;
        RecordingMessages messages;
        const QStringList ids{b.addEntry("001", QDate(2007, 3, 10), 20, 0), b.addEntry("001", QDate(2007, 3, 11), 7, 0),
                              b.addEntry("001", QDate(2007, 3, 12), 5, 0)};
        b.t->exec(QStringLiteral("CREATE TABLE FILLER (DATA BLOB)"));
        b.t->exec(
            "CREATE TRIGGER FILL_DISK AFTER UPDATE OF STATUS ON ZB_INTO_OUT_MONEY_TABLE WHEN NEW.MONEY_RECORD_ID = '" +
            ids.at(1) + "' BEGIN INSERT INTO FILLER VALUES (randomblob(4000000)); END");
        const QStringList report = runWithFullDisk(b.db(), limit, 64 * 1024, [&](const auto &) {
            QStringList seen;
            try {
                TransactionScope batch(b.db());
                for (const QString &id : ids) {
                    try {
                        seen << id + (b.audit(id, true) ? " posted" : " refused");
                    } catch (const DatabaseError &) {
                        seen << id + " failed";
                    }
                }
                batch.commit();
                seen << "committed";
            } catch (const DatabaseError &) {
                seen << "not committed";
            }
            return seen;
        });
        QTEST(report, "report");
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
        QStringList audited;
        for (const QString &id : ids) {
            if (b.status(id) == QStringLiteral("已审核"))
                audited << id;
        }
        QTEST(audited, "audited");
    }

    // The ledger columns hold doubles, which keep every cent only below about 7e13; a posting that
    // would need more is refused instead of drifting by a cent.
    void amountsBeyondExactCentsAreRefused()
    {
        Books b;
        RecordingMessages messages;
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 3, 1), 69999999999999.98, 0), true));
        QVERIFY(b.audit(b.addEntry("001", QDate(2007, 3, 2), 0.01, 0), true));
        const QStringList before = b.snapshot();
        QVERIFY(!b.audit(b.addEntry("001", QDate(2007, 3, 3), 0.01, 0), true));
        QVERIFY(!b.audit(b.addEntry("002", QDate(2007, 3, 3), 140000000000000.01, 0.02), true));
        QCOMPARE(messages.texts(), (QStringList{failure, failure}));
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
        QCOMPARE(b.snapshot().mid(0, before.size()), before);
    }

    // Random audits and withdrawals, with the cut-off day changing now and then (which makes
    // some postings clash with existing rows and be refused): the invariants hold throughout.
    void randomSequencesKeepTheInvariants()
    {
        Books b;
        RecordingMessages messages;
        QRandomGenerator random(20070325);
        const QStringList categories{"001", "001001", "002"};
        QStringList audited;
        QStringList open;
        for (int step = 0; step < 400; ++step) {
            const int action = random.bounded(10);
            if (action == 0) {
                QVERIFY(WriteSetting(b.db(), "GACCOUNT_DAY", QString::number(random.bounded(-1, 33))));
            } else if (action <= 2 && !audited.isEmpty()) {
                const QString id = audited.takeAt(random.bounded(audited.size()));
                // After a change of the cut-off day the entry's row may belong to another month.
                (b.audit(id, false) ? open : audited) << id;
            } else {
                const QString id = open.isEmpty() || random.bounded(2)
                                       ? b.addEntry(categories.at(random.bounded(categories.size())),
                                                    QDate(2007, 1, 1).addDays(random.bounded(900)),
                                                    random.bounded(100000) / 1000.0, random.bounded(100000) / 1000.0)
                                       : open.takeAt(random.bounded(open.size()));
                if (b.audit(id, true))
                    audited << id;
                else
                    open << id;
            }
            if (step % 20 == 0) {
                const QStringList violations = ledgerViolations(b.db());
                QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
            }
        }
        QCOMPARE(ledgerViolations(b.db()), QStringList{});
        QVERIFY(audited.size() > 50);
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
