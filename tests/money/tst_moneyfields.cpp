/*
 * These tests check how the money field layout is defined, slot by slot. MoneyFieldTable keeps one
 * row per numbered slot in SYS_MONEY_FIELD_TABLE, writes a starting set when the table is empty,
 * proposes what a slot dialog shows, and confirms a dialog's choices by refusing with a message,
 * clearing the slot or saving a row. MoneyFieldDesigner works on top of the table for the designer
 * window. Opening any slot dialog marks the journal's stored grid layouts to be wiped when the
 * designer finishes. Each case uses a fresh TestDatabase, sometimes a second connection to the
 * same file or a fault injector that fails chosen statements. rows() renders the table as strings
 * so that whole before-and-after states compare directly.
 */
#include "framework/sql/database.h"
#include "money/moneyfielddesigner.h"
#include "money/moneyfieldslotdialog.h"
#include "money/moneyfieldtable.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <functional>

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using Mode = MoneyFieldChoices::InputMode;
using Kind = MoneyFieldTable::SlotResult::Kind;
using Preview = MoneyFieldChoices::Preview;
using DefaultSet = MoneyFieldTable::DefaultSet;
// Lets QTest data columns hold these enum types.
Q_DECLARE_METATYPE(MoneyFieldChoices::InputMode)
Q_DECLARE_METATYPE(MoneyFieldTable::SlotResult::Kind)
Q_DECLARE_METATYPE(MoneyFieldTable::DefaultSet)

namespace {

// Every row as "slot FIELD name findType orderType", by slot.
QStringList rows(Database &db)
{
    // A row whose order type is empty ends in a trailing space, as the expected lists below show.
    QStringList out;
    for (const MoneyFieldTable::Definition &d : MoneyFieldTable(db).definitions())
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(d.order).arg(d.fieldName, d.displayName, d.findType, d.orderType);
    return out;
}

// Inserts a plain text slot row: type String, width 50, display width 20, find type T, empty order
// type. SqlStatement::text quotes the field and name values.
void addRow(Database &db, int slot, const QString &field, const QString &name)
{
    SqlStatement s(
        QStringLiteral("INSERT INTO SYS_MONEY_FIELD_TABLE(FIELD_NAME,FIELD_DISPLAY_NAME,FIELD_TYPE,"
                       "FIELD_WIDTH,FIELD_DISPLAY_WIDTH,FIELD_FIND_TYPE,FIELD_ORDER_TYPE,FIELD_ORDER) VALUES("));
    s.text(field).append(",").text(name).append(",'String',50,20,'T','',").integer(slot).append(")");
    db.exec(s);
}

// One stored grid layout row for user 001, so a wipe shows up as a row count of zero.
void addLayoutRow(Database &db, const QString &table)
{
    db.exec(QStringLiteral("INSERT INTO %1(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) "
                           "VALUES('001','MoneyIntoOutForm','DBGrid','MONEY_ID',10,1)")
                .arg(table));
}

// The designer's window, doing what the script says while it is shown.
struct ScriptedDesignerWindow final : MoneyFieldDesigner::Window
{
    // Runs while the designer is shown; shown counts how often the window was asked to show it.
    std::function<void(MoneyFieldDesigner &)> script;
    int shown = 0;
    void showDesigner(MoneyFieldDesigner &designer) override
    {
        ++shown;
        if (script)
            script(designer);
    }
};

} // namespace

class TestMoneyFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The ten ordered rules of the slot dialog, on the journal's default rows plus 用途
    // (MONEY_TEXT_FIELD2) in slot 4. A refusal changes no row; otherwise the rows named gone are
    // removed and the row expected is stored.
    void slotRules_data()
    {
        // gone names the FIELD of a row expected to disappear. stored is the whole row expected
        // afterwards, in the rows() format.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("sortable");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("stored");
        // The refusal given when slot 1 or slot 21 is cleared.
        const QString keyField = QStringLiteral("该字段是关键字段,必须输入字段名称");
        QTest::newRow("clearing slot 1") << 1 << ""
                                         << "编号字段" << Mode::Direct << false << Kind::Refused << keyField << ""
                                         << "";
        QTest::newRow("clearing slot 21") << 21 << ""
                                          << "备注字段" << Mode::Direct << false << Kind::Refused << keyField << ""
                                          << "";
        // Clearing slot 5 deletes the MONEY_INTO_NUMBER row and stores nothing in its place.
        QTest::newRow("clearing slot 5") << 5 << ""
                                         << "收入字段" << Mode::Direct << false << Kind::Cleared << ""
                                         << "MONEY_INTO_NUMBER"
                                         << "";
        // A name of blanks only counts as empty and clears the slot.
        QTest::newRow("blanks clear too") << 5 << "  "
                                          << "收入字段" << Mode::Direct << false << Kind::Cleared << ""
                                          << "MONEY_INTO_NUMBER"
                                          << "";
        // Clearing slot 9, which has no row, still reports Cleared and changes nothing.
        QTest::newRow("clearing an undefined slot") << 9 << ""
                                                    << "" << Mode::None << false << Kind::Cleared << ""
                                                    << ""
                                                    << "";
        QTest::newRow("no field") << 9 << "用途二"
                                  << "" << Mode::Direct << false << Kind::Refused << "必须选择一个字段"
                                  << ""
                                  << "";
        QTest::newRow("no input mode") << 9 << "用途二"
                                       << "3字符字段" << Mode::None << false << Kind::Refused << "必须选择输入方式"
                                       << ""
                                       << "";
        QTest::newRow("编号字段 in slot 3")
            << 3 << "编号"
            << "编号字段" << Mode::Direct << false << Kind::Refused << "第一个字段才能是\"编号字段\""
            << ""
            << "";
        QTest::newRow("备注字段 in slot 20")
            << 20 << "说明"
            << "备注字段" << Mode::Direct << false << Kind::Refused << "最后一个字段才能是\"备注字段\""
            << ""
            << "";
        QTest::newRow("name of another row") << 9 << "摘要"
                                             << "3字符字段" << Mode::Direct << false << Kind::Refused << "字段名称重复"
                                             << ""
                                             << "";
        // The trailing blank is trimmed before the duplicate check, so 摘要 still collides with slot
        // 3.
        QTest::newRow("name with a trailing blank")
            << 9 << "摘要 "
            << "3字符字段" << Mode::Direct << false << Kind::Refused << "字段名称重复"
            << ""
            << "";
        // 2字符字段 is MONEY_TEXT_FIELD2, already held by 用途 in slot 4. The refusal names the display
        // name of the row that holds it.
        QTest::newRow("column of another slot")
            << 9 << "其他"
            << "2字符字段" << Mode::Direct << false << Kind::Refused << "该字段已被定义为：用途\n不能重复定义"
            << ""
            << "";
        QTest::newRow("another column in slot 1")
            << 1 << "记录编号"
            << "1字符字段" << Mode::Direct << false << Kind::Refused << "字段类别错误"
            << ""
            << "";
        QTest::newRow("choice outside the list")
            << 9 << "其他"
            << "8字符字段" << Mode::Direct << false << Kind::Refused << "字段类别错误"
            << ""
            << "";
        // Slot 3's MONEY_TEXT_FIELD1 row is replaced by MONEY_TEXT_FIELD3. The picked mode gives
        // find type DT, and sortable gives order type 是.
        QTest::newRow("keeps its name, changes its column") << 3 << "摘要"
                                                            << "3字符字段" << Mode::Picked << true << Kind::Saved << ""
                                                            << "MONEY_TEXT_FIELD1"
                                                            << "3 MONEY_TEXT_FIELD3 摘要 DT 是";
        // Re-confirming a row's own name and column is no duplicate. Direct input gives T, and not
        // sortable gives 否.
        QTest::newRow("own name, own column") << 4 << "用途"
                                              << "2字符字段" << Mode::Direct << false << Kind::Saved << ""
                                              << ""
                                              << "4 MONEY_TEXT_FIELD2 用途 T 否";
        QTest::newRow("name trimmed when stored") << 9 << " 日期二 "
                                                  << "2日期字段" << Mode::Direct << false << Kind::Saved << ""
                                                  << ""
                                                  << "9 MONEY_DATE_FIELD2 日期二 D 否";
        // An amount column keeps find type T even when its input is picked.
        QTest::newRow("amount picked keeps T") << 5 << "资金收入"
                                               << "收入字段" << Mode::Picked << false << Kind::Saved << ""
                                               << ""
                                               << "5 MONEY_INTO_NUMBER 资金收入 T 否";
        // Seven characters become six: with two bytes each, six fill the 12 bytes.
        QTest::newRow("name cut at 12 bytes") << 9 << "一二三四五六七"
                                              << "1数据字段" << Mode::Direct << false << Kind::Saved << ""
                                              << ""
                                              << "9 MONEY_NUMBER_FIELD1 一二三四五六 T 否";
    }
    void slotRules()
    {
        QFETCH(int, slot);
        QFETCH(QString, name);
        QFETCH(QString, choice);
        QFETCH(Mode, mode);
        QFETCH(bool, sortable);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, gone);
        QFETCH(QString, stored);
        TestDatabase t;
        MoneyFieldTable table(t.db());
        QVERIFY(table.writeDefaultsIfEmpty(DefaultSet::Journal));
        addRow(t.db(), 4, QStringLiteral("MONEY_TEXT_FIELD2"), QStringLiteral("用途"));
        const QStringList before = rows(t.db());

        // The braced request carries slot, name, choice, mode and sortable, in the order of the
        // data columns.
        const MoneyFieldTable::SlotResult r = table.confirm({slot, name, choice, mode, sortable});

        QCOMPARE(r.kind, kind);
        QCOMPARE(r.refusal.message(), message);
        const QStringList after = rows(t.db());
        // A refusal must leave every row exactly as it was.
        if (kind == Kind::Refused) {
            QCOMPARE(after, before);
            return;
        }
        // The expected table is the old one minus the gone row and any row holding the stored
        // FIELD, plus the stored row, sorted by slot number. Slots are distinct, so the sort needs
        // no stability.
        QStringList expected = before;
        expected.removeIf([&](const QString &row) {
            return (!gone.isEmpty() && row.section(' ', 1, 1) == gone) ||
                   (!stored.isEmpty() && row.section(' ', 1, 1) == stored.section(' ', 1, 1));
        });
        if (!stored.isEmpty())
            expected << stored;
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
        });
        QCOMPARE(after, expected);
    }

    // What the slot dialog shows when it opens.
    void slotForm_data()
    {
        // withDefaults both writes the journal's starting rows and is passed as slotForm's second
        // argument.
        QTest::addColumn<bool>("withDefaults");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("choiceLocked");
        QTest::addColumn<bool>("modeLocked");
        QTest::addColumn<bool>("sortable");
        // On an empty table, slots 1 and 21 propose fixed names with both choice and mode locked.
        QTest::newRow("slot 1, empty table") << false << 1 << "记录编号"
                                             << "编号字段" << Mode::Direct << true << true << false;
        QTest::newRow("slot 21, empty table") << false << 21 << "备注"
                                              << "备注字段" << Mode::Direct << true << true << false;
        QTest::newRow("slot 2, empty table") << false << 2 << ""
                                             << "" << Mode::None << false << false << false;
        QTest::newRow("slot 2 of a table with rows") << true << 2 << "账款日期"
                                                     << "账款日期字段" << Mode::Picked << false << true << false;
        // Slot 3's default MONEY_TEXT_FIELD1 row shows as 1字符字段 with a picked mode the user may
        // still change.
        QTest::newRow("picked text column") << true << 3 << "摘要"
                                            << "1字符字段" << Mode::Picked << false << false << false;
        QTest::newRow("employee") << true << 7 << "经办人员"
                                  << "人员字段" << Mode::Picked << false << true << false;
        QTest::newRow("undefined slot") << true << 12 << ""
                                        << "" << Mode::None << false << false << false;
    }
    void slotForm()
    {
        QFETCH(bool, withDefaults);
        QFETCH(int, slot);
        TestDatabase t;
        MoneyFieldTable table(t.db());
        if (withDefaults)
            QVERIFY(table.writeDefaultsIfEmpty(DefaultSet::Journal));
        const MoneyFieldTable::SlotForm form = table.slotForm(slot, withDefaults);
        QTEST(form.displayName, "name");
        QTEST(form.choice, "choice");
        QTEST(form.mode, "mode");
        QTEST(form.choiceLocked, "choiceLocked");
        QTEST(form.modeLocked, "modeLocked");
        QTEST(form.sortable, "sortable");
    }

    // Only slot 1 exists here, so slot 2 is undefined in a table that is not empty; that is the
    // case the entry-date proposal covers.
    void proposedEntryDate()
    {
        // Slot 2 undefined in a table that holds rows: the dialog proposes the entry date.
        TestDatabase t;
        addRow(t.db(), 1, QStringLiteral("MONEY_ID"), QStringLiteral("编号"));
        const MoneyFieldTable::SlotForm form = MoneyFieldTable(t.db()).slotForm(2, true);
        QCOMPARE(form.displayName, QStringLiteral("帐款日期"));
        QCOMPARE(form.choice, QStringLiteral("账款日期字段"));
        QCOMPARE(form.mode, Mode::Picked);
    }

    // Changing the field choice sets and locks the input mode.
    void modeRule_data()
    {
        // Date, entry date, employee and department choices lock the mode to Picked. Number,
        // record number and note lock it to Direct. Text and income choices leave it None and
        // unlocked.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("locked");
        QTest::newRow("date") << "1日期字段" << Mode::Picked << true;
        QTest::newRow("entry date") << "账款日期字段" << Mode::Picked << true;
        QTest::newRow("number") << "3数据字段" << Mode::Direct << true;
        QTest::newRow("record number") << "编号字段" << Mode::Direct << true;
        QTest::newRow("note") << "备注字段" << Mode::Direct << true;
        QTest::newRow("employee") << "人员字段" << Mode::Picked << true;
        QTest::newRow("department") << "部门字段" << Mode::Picked << true;
        QTest::newRow("text") << "6字符字段" << Mode::None << false;
        QTest::newRow("income") << "收入字段" << Mode::None << false;
    }
    void modeRule()
    {
        QFETCH(QString, choice);
        const MoneyFieldChoices::ModeRule rule = MoneyFieldChoices::modeRule(choice);
        QTEST(rule.mode, "mode");
        QTEST(rule.locked, "locked");
    }

    // Whichever window opens first on an empty table decides the starting set; two connections to
    // one file write it once.
    void defaultsByFirstWindow_data()
    {
        // Each case writes one set through the first connection and then tries the other set
        // through a second connection to the same file.
        QTest::addColumn<DefaultSet>("first");
        QTest::addColumn<DefaultSet>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("journal first") << DefaultSet::Journal << DefaultSet::Ledger
                                       << QStringList{
                                              "1 MONEY_ID 记录编号 T ",         "2 MONEY_DATE 账款日期 D ",
                                              "3 MONEY_TEXT_FIELD1 摘要 DT ",   "5 MONEY_INTO_NUMBER 资金收入 T ",
                                              "6 MONEY_OUT_NUMBER 资金支出 T ", "7 MONEY_EMPLOYEE_NAME 经办人员 DT ",
                                              "21 MONEY_TEXT_NOTE 备注 T "};
        QTest::newRow("ledger first") << DefaultSet::Ledger << DefaultSet::Journal
                                      << QStringList{"1 MONEY_ID 记录编号 T ",
                                                     "2 MONEY_DATE 账款日期 D ",
                                                     "3 MONEY_INTO_NUMBER 收入金额 T ",
                                                     "4 MONEY_OUT_NUMBER 支出金额 T ",
                                                     "5 MONEY_EMPLOYEE_NAME 经办人员 DT ",
                                                     "21 MONEY_TEXT_NOTE 备注 T "};
    }
    void defaultsByFirstWindow()
    {
        QFETCH(DefaultSet, first);
        QFETCH(DefaultSet, second);
        TestDatabase t;
        const auto other = t.connect(QStringLiteral("tst_moneyfields_other"));
        QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(first));
        // The second write finds rows already present and returns false, and the second connection
        // reads the first window's set.
        QVERIFY(!MoneyFieldTable(*other).writeDefaultsIfEmpty(second));
        QTEST(rows(*other), "expected");
        // Index 1 is slot 2, the date row, in both sets; it is compared through the first
        // connection.
        QCOMPARE(MoneyFieldTable(t.db()).definitions().at(1).width, 17);
    }

    void defaultsAreWrittenWhole()
    {
        TestDatabase t;
        int inserts = 0;
        // Fails the fourth insert into the field table. The exception propagates, and the table is
        // left empty afterwards, so the starting set is written entirely or not at all.
        t->setFaultInjector(
            [&](const QString &s) { return s.startsWith("INSERT INTO SYS_MONEY_FIELD") && ++inserts == 4; });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, MoneyFieldTable(t.db()).writeDefaultsIfEmpty(DefaultSet::Journal));
        t->setFaultInjector(nullptr);
        QVERIFY(MoneyFieldTable(t.db()).isEmpty());
    }

    void failedWriteKeepsTheOldRow()
    {
        TestDatabase t;
        MoneyFieldTable table(t.db());
        QVERIFY(table.writeDefaultsIfEmpty(DefaultSet::Journal));
        const QStringList before = rows(t.db());
        // Every insert fails, so confirming slot 3 is refused with 设置保存错误. Both the stored rows
        // and the designer's caption for slot 3 keep their old values.
        t->setFaultInjector([](const QString &s) { return s.startsWith("INSERT INTO SYS_MONEY_FIELD"); });
        MoneyFieldDesigner designer(t.db());
        designer.openSlot(3);
        const MoneyFieldTable::SlotResult r =
            designer.confirmSlot({3, QStringLiteral("用途"), QStringLiteral("2字符字段"), Mode::Direct, false});
        t->setFaultInjector(nullptr);
        QCOMPARE(r.kind, Kind::Refused);
        QCOMPARE(r.refusal.message(), QStringLiteral("设置保存错误"));
        QCOMPARE(rows(t.db()), before);
        QCOMPARE(designer.slot(3).caption, QStringLiteral("摘要"));
    }

    // The journal's stored layouts go only when a slot dialog was opened, confirmed or not.
    void layoutWipe_data()
    {
        // finish reports whether the journal must be rebuilt. Opening slot 5 without confirming is
        // enough to empty both journal layout tables, while SYS_EMPLOYEE_DBGRID_TABLE keeps its
        // row in both cases.
        QTest::addColumn<bool>("openSlot");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<int>("left");
        QTest::newRow("closed without a slot dialog") << false << false << 1;
        QTest::newRow("slot dialog opened and cancelled") << true << true << 0;
    }
    void layoutWipe()
    {
        QFETCH(bool, openSlot);
        TestDatabase t;
        for (const char *table :
             {"SYS_MONEY_INTO_OUT_TABLE", "SYS_MONEY_INTO_OUT_QUERY_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE"})
            addLayoutRow(t.db(), QString::fromLatin1(table));
        MoneyFieldDesigner designer(t.db());
        if (openSlot)
            designer.openSlot(5);
        QTEST(designer.finish(), "rebuilt");
        QTEST(t.count(QStringLiteral("SYS_MONEY_INTO_OUT_TABLE")), "left");
        QTEST(t.count(QStringLiteral("SYS_MONEY_INTO_OUT_QUERY_TABLE")), "left");
        QCOMPARE(t.count(QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE")), 1);
    }

    // Changing the field choice in the slot dialog sets and locks the input mode, or unlocks it.
    void slotDialog()
    {
        // Building the dialog is what marks the designer's slot as opened.
        TestDatabase t;
        QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(DefaultSet::Journal));
        MoneyFieldDesigner designer(t.db());
        MoneyFieldSlotDialog dialog(designer, 9);
        QVERIFY(designer.slotOpened());
        QCOMPARE(dialog.choice(), QString());
        QCOMPARE(dialog.mode(), Mode::None);
        dialog.setChoice(QStringLiteral("1日期字段"));
        QCOMPARE(dialog.mode(), Mode::Picked);
        QVERIFY(dialog.modeLocked());
        // Ignored while the mode is locked: it stays Picked.
        dialog.setMode(Mode::Direct);
        QCOMPARE(dialog.mode(), Mode::Picked);
        // A text choice unlocks the mode but keeps the value it held, Picked. The next setMode
        // then takes effect.
        dialog.setChoice(QStringLiteral("4字符字段"));
        QVERIFY(!dialog.modeLocked());
        QCOMPARE(dialog.mode(), Mode::Picked);
        dialog.setMode(Mode::Direct);
        dialog.setDisplayName(QStringLiteral("一二三四五六七"));
        QCOMPARE(dialog.displayName(), QStringLiteral("一二三四五六"));
        QCOMPARE(dialog.confirm().kind, Kind::Saved);
        QCOMPARE(designer.slot(9).caption, QStringLiteral("一二三四五六"));

        // Slot 1's choice is locked, so setChoice leaves it at 编号字段.
        MoneyFieldSlotDialog first(designer, 1);
        QVERIFY(first.choiceLocked());
        first.setChoice(QStringLiteral("1字符字段"));
        QCOMPARE(first.choice(), QStringLiteral("编号字段"));
        QCOMPARE(MoneyFieldSlotDialog::choiceNames().size(), 19);
    }

    // The journal's "设 置": administrators only; the journal rebuilds when a slot dialog was opened.
    void openedFromTheJournal_data()
    {
        // For a non-administrator the window is never shown and the script never runs, so no
        // layout is wiped even though opensSlot is set.
        QTest::addColumn<bool>("systemUser");
        QTest::addColumn<bool>("opensSlot");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("rebuild");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("not an administrator") << false << true << 0 << false << QStringList{"只有系统管理员才能设置"};
        QTest::newRow("closed at once") << true << false << 1 << false << QStringList{};
        QTest::newRow("a slot opened") << true << true << 1 << true << QStringList{};
    }
    void openedFromTheJournal()
    {
        QFETCH(bool, systemUser);
        QFETCH(bool, opensSlot);
        RecordingMessages messages;
        TestDatabase t;
        addLayoutRow(t.db(), QStringLiteral("SYS_MONEY_INTO_OUT_TABLE"));
        ScriptedDesignerWindow window;
        if (opensSlot)
            window.script = [](MoneyFieldDesigner &designer) { MoneyFieldSlotDialog dialog(designer, 3); };
        QTEST(MoneyFieldDesigner::run(t.db(), systemUser, messages, window), "rebuild");
        QTEST(window.shown, "shown");
        QTEST(messages.texts(), "messages");
        QFETCH(bool, rebuild);
        QCOMPARE(t.count(QStringLiteral("SYS_MONEY_INTO_OUT_TABLE")), rebuild ? 0 : 1);
    }

    // Two designers on two connections to one file: the second sees what the first confirmed.
    void twoWorkstations()
    {
        // Both designers exist before the first confirms. The second's refusals therefore show
        // that confirming checks the stored rows at that moment, not a copy taken when the
        // designer was built.
        TestDatabase t;
        const auto other = t.connect(QStringLiteral("tst_moneyfields_second"));
        MoneyFieldDesigner first(t.db());
        MoneyFieldDesigner second(*other);
        QCOMPARE(first.confirmSlot({4, QStringLiteral("用途"), QStringLiteral("2字符字段"), Mode::Direct, false}).kind,
                 Kind::Saved);
        const MoneyFieldTable::SlotResult column =
            second.confirmSlot({9, QStringLiteral("其他"), QStringLiteral("2字符字段"), Mode::Direct, false});
        QCOMPARE(column.refusal.message(), QStringLiteral("该字段已被定义为：用途\n不能重复定义"));
        const MoneyFieldTable::SlotResult name =
            second.confirmSlot({9, QStringLiteral("用途"), QStringLiteral("3字符字段"), Mode::Direct, false});
        QCOMPARE(name.refusal.message(), QStringLiteral("字段名称重复"));
        // The table started empty, so the first designer's row is the only one.
        QCOMPARE(rows(*other), QStringList{QStringLiteral("4 MONEY_TEXT_FIELD2 用途 T 否")});
    }

    void designerSlots()
    {
        TestDatabase t;
        QVERIFY(MoneyFieldTable(t.db()).writeDefaultsIfEmpty(DefaultSet::Journal));
        MoneyFieldDesigner designer(t.db());
        QCOMPARE(designer.slot(21).caption, QStringLiteral("备注"));
        // The preview follows the field kind: the date in slot 2 shows as Date, the picked text in
        // slot 3 as DropDown and the amount in slot 5 as Plain. Undefined slot 4 reads 未定义.
        QCOMPARE(designer.slot(2).preview, Preview::Date);
        QCOMPARE(designer.slot(3).preview, Preview::DropDown);
        QCOMPARE(designer.slot(5).preview, Preview::Plain);
        QCOMPARE(designer.slot(4).caption, QStringLiteral("未定义"));
        QVERIFY(!designer.slot(4).defined);

        designer.openSlot(5);
        // An empty name clears slot 5, and its caption goes back to 未定义.
        QCOMPARE(designer.confirmSlot({5, {}, QStringLiteral("收入字段"), Mode::Direct, false}).kind, Kind::Cleared);
        QCOMPARE(designer.slot(5).caption, QStringLiteral("未定义"));
        designer.openSlot(4);
        QCOMPARE(designer.confirmSlot({4, QStringLiteral("部门"), QStringLiteral("部门字段"), Mode::Picked, true}).kind,
                 Kind::Saved);
        QCOMPARE(designer.slot(4).caption, QStringLiteral("部门"));
        QCOMPARE(designer.slot(4).preview, Preview::DropDown);
    }
};

QTEST_GUILESS_MAIN(TestMoneyFields)
#include "tst_moneyfields.moc"
