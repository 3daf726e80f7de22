// Opens the users window or the password window over a scratch database with an administrator
// (0001, password abc) and a clerk, to look at it and drive it by hand:
//   user_windows users|password
// Not a test and not part of the program.
#include "app/shell/ui/tpasswordchangeform.h"
#include "app/shell/ui/tuserform.h"
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "support/testdatabase.h"

#include <QIcon>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("users");
    TestDatabase db;
    db->exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE) "
                            "VALUES ('0001', '管理员', 'abc', '是', '有效', ''), ('B02', '出纳', '888', '否', '有效', "
                            "'前台')"));
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    AppState state;
    state.CurrentUserId = QStringLiteral("0001");
    state.CurrentUserName = QStringLiteral("管理员");
    state.TodayText = QStringLiteral("2026-12-13");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    QWidget *form = which == QLatin1String("password")
                        ? static_cast<QWidget *>(new TPasswordChangeForm(context, &owner))
                        : new TUserForm(context, &owner);
    form->show();
    QObject::connect(form, &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
