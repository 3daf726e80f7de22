#include "app/core/startupsequence.h"
#include "app/ui/qtstartupui.h"
#include "app/ui/singleinstance.h"
#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/chinesetranslation.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"

#include <QTextStream>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("daderozo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DADEROZO_VERSION));
    // No display name: Qt would append it to every caption, and captions are the system's own.
    installChineseTranslation(app);
    QtMessageSink messageBoxes;
    const MessageSink::Scope boxesInstalled(messageBoxes);

    SingleInstance instance(QStringLiteral("daderozo"));
    QtStartupUi ui(instance);
    StartupSequence startup(ui);
    const StartupSequence::Outcome outcome = startup.run();
    if (outcome != StartupSequence::Outcome::LoggedOn && outcome != StartupSequence::Outcome::Enrolled)
        return outcome == StartupSequence::Outcome::Cancelled ? 0 : 1;

    const std::unique_ptr<Database> database = startup.takeDatabase();
    // The message loop runs for the main window; until it exists, the program says who is
    // logged on and ends.
    const AppState &state = appState();
    QTextStream(stdout) << QStringLiteral("daderozo: %1 %2（%3）已%4，主窗口尚未提供，程序结束。\n")
                               .arg(state.OrgName, state.CurrentUserName, state.CurrentUserId,
                                    outcome == StartupSequence::Outcome::Enrolled ? QStringLiteral("注册")
                                                                                  : QStringLiteral("登录"));
    return 0;
}
