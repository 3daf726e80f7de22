// Opens the ledger window over a scratch ledger of two years for three categories, to look at it
// and drive it by hand:
//   ledger_window [screenshot.png] [editor]
// With a file name the window (or, with "editor", the ledger editor on the first row) is drawn
// into it once the list shows, and the program ends. Not a test and not part of the program.
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "money/ledger.h"
#include "money/ui/teditintooutmoneyaccountform.h"
#include "money/ui/tintooutmoneyaccountform.h"
#include "support/testdatabase.h"

#include <QEventLoop>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QString screenshot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // "editor" counts only as the second argument, after a file name.
    const bool editor = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("editor");
    TestDatabase db;
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.OrgName = QStringLiteral("示范单位");
    state.IsSystemUser = true;
    state.TodayText = QStringLiteral("2007-03-15");
    const char *categories[][2] = {{"001", "行政拨款"}, {"002", "服务收入"}, {"003", "日常支出"}};
    // Incremented before use, so the three categories get ORDER_ID 1, 2 and 3.
    int order = 0;
    for (const auto &c : categories) {
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,"
                                "ORDER_ID) VALUES(?,'G001',?,?)"),
                 {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), ++order});
        // The step is 1 + order % 2: categories 1 and 3 post every second month (12 posts each),
        // category 2 every month (24). Category 3 only pays out, 300 + month * 12.25; the others
        // take in 1000 + month * 37.5 and pay out 80 + month, e.g. month 2 of category 1 takes in
        // 1075 and pays out 82. PostToLedger gets the out amount before the in amount, and its
        // result is discarded.
        for (int month = 0; month < 24; month += 1 + order % 2) {
            const QDate date = QDate(2006, 1, 10).addMonths(month);
            const double into = order == 3 ? 0 : 1000 + month * 37.5;
            const double out = order == 3 ? 300 + month * 12.25 : 80 + month;
            (void)PostToLedger(db.db(), state, date, QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), true, out, into);
        }
    }
    // MONEY_MONTH is compared as text, so only the months whose text sorts before '2006年07月' are
    // marked audited.
    db->exec(QStringLiteral("UPDATE ZB_MONEY_MONTH_TABLE SET STATUS = '已审核', VERIFY_NAME = '张三', "
                            "VERIFY_DATE = '2007-01-05' WHERE MONEY_MONTH < '2006年07月'"));

    // Existing rights for 'G001' are dropped and one row is added, giving add and verify rights on
    // the program named below.
    db->exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001'"));
    db->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(COMPOSE_ID,PROGRAM_ID,USE_ID,ADD_RIGHT,VERIFY_RIGHT) "
                            "SELECT p.COMPOSE_ID,p.PROGRAM_ID,'G001','是','是' FROM SYS_PROGRAM_TABLE p "
                            "JOIN SYS_COMPOSE_TABLE c ON c.COMPOSE_ID = p.COMPOSE_ID "
                            "WHERE c.COMPOSE_NAME = '单位收支管理' AND p.PROGRAM_NAME = '单位收支台账录入编辑'"));
    FormContext context{db.db(), state, messages};
    QWidget owner;
    TIntoOutMoneyAccountForm::Setup setup;
    if (!screenshot.isEmpty())
        setup.runFind = [](TFindFormDialog &) { return true; };
    if (editor) {
        // Shows the editor, clicks its edit button, and after 300 ms draws it into the file and
        // quits; the local event loop keeps this call open until then.
        setup.runEditor = [screenshot](TEditIntoOutMoneyAccountForm &window) {
            window.show();
            window.EditButton->click();
            QTimer::singleShot(300, &window, [&window, screenshot] {
                window.grab().save(screenshot);
                QApplication::quit();
            });
            QEventLoop().exec();
        };
    }
    auto *form = new TIntoOutMoneyAccountForm(context, &owner, setup);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1100, 640);
    form->show();
    if (!screenshot.isEmpty()) {
        // With "editor" this timer draws nothing itself: it moves the query to row 20 and calls
        // EditClick, and the drawing is done by runEditor.
        QTimer::singleShot(500, form, [form, screenshot, editor] {
            if (editor) {
                form->Query->moveTo(20);
                form->EditClick();
                return;
            }
            form->grab().save(screenshot);
            QApplication::quit();
        });
    }
    return app.exec();
}
