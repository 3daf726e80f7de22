// Opens the journal window over a scratch journal of a few hundred entries, to look at it and
// drive it by hand:
//   journal_window [screenshot.png [detail]]
// With a file name the window is drawn into it once the list shows, and the program ends; with
// "detail" the ledger's entry detail window of the category 收入 for January is drawn instead.
// Not a test and not part of the program.
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "money/moneyfieldtable.h"
#include "money/ui/tmoneyintooutform.h"
#include "money/ui/tselectshowintooutmoneyaccountform.h"
#include "support/testdatabase.h"

#include <QIcon>
#include <QTimer>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    // An empty name means the window stays open for use by hand.
    const QString screenshot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TestDatabase db;
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    const char *categories[][3] = {{"001", "G001", "收入"}, {"001001", "001", "拨款"},   {"001002", "001", "服务收入"},
                                   {"002", "G001", "支出"}, {"002001", "002", "办公费"}, {"002002", "002", "差旅费"}};
    for (const auto &c : categories)
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                                "VALUES(?,?,?)"),
                 {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])});
    MoneyFieldTable(db.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    const QStringList types{QStringLiteral("001001"), QStringLiteral("001002"), QStringLiteral("002001"),
                            QStringLiteral("002002")};
    const QStringList summaries{QStringLiteral("办公用品"), QStringLiteral("差旅报销"), QStringLiteral("上级拨款"),
                                QStringLiteral("咨询服务")};
    // i % 4 chooses both direction and category: i % 4 of 0 or 1 gives an income under 001001 or
    // 001002, 2 or 3 an expense under 002001 or 002002. Dates cycle over 90 days from 2007-01-01,
    // so i = 95 falls on 2007-01-06; MONEY_ID pads i to five digits, so i = 7 gives
    // "200703000007". Amounts grow with i, e.g. i = 1 takes in 103.25 and i = 2 pays out 23.0;
    // every third entry (i % 3 == 0) is 已审核.
    for (int i = 0; i < 300; ++i) {
        const bool income = (i % 4) < 2;
        db->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                                "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, MONEY_TEXT_FIELD1, STATUS, "
                                "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '张三', '2007-03-01')"),
                 {QStringLiteral("r%1").arg(i), QStringLiteral("2007030%1").arg(i, 5, 10, QLatin1Char('0')),
                  types.at(i % 4), QDate(2007, 1, 1).addDays(i % 90).toString(Qt::ISODate),
                  income ? 100.0 + i * 3.25 : 0.0, income ? 0.0 : 20.0 + i * 1.5, summaries.at(i % 4),
                  i % 3 == 0 ? QStringLiteral("已审核") : QStringLiteral("未审核")});
    }

    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.OrgName = QStringLiteral("示范单位");
    state.IsSystemUser = true;
    state.TodayText = QStringLiteral("2007-03-15");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    // argc > 2 implies argv[1], so the screenshot name is set whenever "detail" is given.
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("detail")) {
        auto *detail = new TSelectShowIntoOutMoneyAccountForm(context, &owner);
        detail->setAttribute(Qt::WA_DeleteOnClose);
        // Every field row gets FIELD_ORDER_TYPE = '否' before the detail window opens.
        db->exec(QStringLiteral("UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_ORDER_TYPE = '否'"));
        // Opens on category 001 for January 2007; if that fails the program ends with 1 before
        // anything is shown.
        if (!detail->OpenOnLedgerRow(QStringLiteral("001"), QStringLiteral("收入"), QStringLiteral("2007-01-01"),
                                     QStringLiteral("2007-01-31")))
            return 1;
        detail->show();
        // After 500 ms the window is drawn into the file and the program quits.
        QTimer::singleShot(500, detail, [detail, screenshot] {
            detail->grab().save(screenshot);
            QApplication::quit();
        });
        return app.exec();
    }
    TMoneyIntoOutForm::Setup setup;
    if (!screenshot.isEmpty())
        setup.runFind = [](TFindFormDialog &) { return true; };
    auto *form = new TMoneyIntoOutForm(context, &owner, setup);
    // Created on the heap with owner as parent and deleted when closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1000, 640);
    form->show();
    // Without a file name nothing ends the loop but closing the program.
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(500, form, [form, screenshot] {
            form->grab().save(screenshot);
            QApplication::quit();
        });
    }
    return app.exec();
}
