// Opens the statistics window over a scratch journal of a few hundred entries, to look at it and
// drive it by hand:
//   statistics_window [screenshot.png [category]]
// With a file name the window is drawn into it once the totals show (for the category when one
// is given), and the program ends. Not a test and not part of the program.
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "framework/ui/tzbtreeview.h"
#include "money/moneyfieldtable.h"
#include "money/ui/tmoneyintooutqueryform.h"
#include "support/testdatabase.h"

#include <QIcon>
#include <QTimer>
#include <QTreeWidgetItemIterator>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QString screenshot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The second argument is a category code to select in the tree.
    const QString category = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    TestDatabase db;
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    const char *categories[][3] = {{"001", "G001", "收入"},       {"001001", "001", "拨款"},
                                   {"001002", "001", "服务收入"}, {"001003", "001", "其他收入"},
                                   {"002", "G001", "支出"},       {"002001", "002", "办公费"},
                                   {"002002", "002", "差旅费"}};
    // Incremented before use, so the seven rows get ORDER_ID 1 to 7 in list order.
    int order = 0;
    for (const auto &c : categories)
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,"
                                "ORDER_ID) VALUES(?,?,?,?)"),
                 {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]), ++order});
    MoneyFieldTable(db.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    // 001 is a parent category, so some entries are posted to a category that also has children.
    const QStringList types{QStringLiteral("001"), QStringLiteral("001001"), QStringLiteral("001002"),
                            QStringLiteral("002001"), QStringLiteral("002002")};
    // i % 5 below 3 gives an income under 001, 001001 or 001002; 3 or 4 an expense under 002001 or
    // 002002, e.g. i = 3 pays out 24.5 under 002001. The unused amount column is left NULL, not 0.
    // Dates cycle over 90 days from 2007-01-01 and every third entry is 已审核.
    for (int i = 0; i < 300; ++i) {
        const bool income = (i % 5) < 3;
        db->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                                "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("r%1").arg(i), QStringLiteral("2007030%1").arg(i, 5, 10, QLatin1Char('0')),
                  types.at(i % 5), QDate(2007, 1, 1).addDays(i % 90).toString(Qt::ISODate),
                  income ? 100.0 + i * 3.25 : QVariant(), income ? QVariant() : 20.0 + i * 1.5,
                  i % 3 == 0 ? QStringLiteral("已审核") : QStringLiteral("未审核")});
    }

    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.OrgName = QStringLiteral("示范单位");
    state.IsSystemUser = true;
    state.TodayText = QStringLiteral("2007-03-15");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    TMoneyIntoOutQueryForm::Setup setup;
    if (!screenshot.isEmpty())
        setup.runFind = [](TFindFormDialog &) { return true; };
    auto *form = new TMoneyIntoOutQueryForm(context, &owner, setup);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1000, 640);
    form->show();
    if (!category.isEmpty()) {
        // Every node is expanded first so the iterator below can reach nodes below the first
        // level.
        form->Tree->expandAll();
        // The loop does not stop at a match, so the last matching node ends up current.
        for (QTreeWidgetItemIterator it(form->Tree); *it; ++it) {
            if (TZBTreeView::NodeCode(*it) == category)
                form->Tree->setCurrentItem(*it);
        }
    }
    // After 500 ms the window is drawn into the file and the program quits.
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(500, form, [form, screenshot] {
            form->grab().save(screenshot);
            QApplication::quit();
        });
    }
    return app.exec();
}
