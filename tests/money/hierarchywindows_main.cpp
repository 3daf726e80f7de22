// Opens the category or department window over a scratch database with a few rows, to look at
// it and drive it by hand:
//   hierarchy_windows category|dept
// Not a test and not part of the program.
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "money/ui/tdeptform.h"
#include "money/ui/tmoneyintoouttypeform.h"
#include "support/testdatabase.h"

#include <QIcon>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("category");
    TestDatabase db;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, ORDER_ID, %3) VALUES (?, ?, ?, ?)");
    const QList<QStringList> rows{{"001", "G001", "1", "收入"},
                                  {"002", "G001", "2", "支出"},
                                  {"001001", "001", "1", "工资"},
                                  {"002001", "002", "1", "办公"}};
    for (const QStringList &row : rows) {
        db->exec(insert.arg("ZB_MONEY_INTO_OUT_TYPE_TABLE", "MONEY_TYPE_ID", "MONEY_TYPE_NAME"),
                 {row[0], row[1], row[2].toInt(), row[3]});
        db->exec(insert.arg("SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME"),
                 {row[0], row[1], row[2].toInt(), row[3] + QStringLiteral("部")});
    }
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.TodayText = QStringLiteral("2026-12-13");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    THierarchyForm *form = which == QLatin1String("dept")
                               ? static_cast<THierarchyForm *>(new TDeptForm(context, &owner))
                               : new TMoneyIntoOutTypeForm(context, &owner);
    // No user is logged on: the window keeps every right.
    form->RightsGroup.clear();
    form->WindowRights = {true, true, true};
    form->show();
    QObject::connect(form, &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
