#include "app/core/startupsequence.h"
#include "app/ui/qtstartupui.h"
#include "app/ui/singleinstance.h"
#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/ui/chinesetranslation.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("daderozo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DADEROZO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("daderozo"));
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
    // The message loop runs for the main window; without one there is nothing to run.
    if (QApplication::topLevelWidgets().isEmpty())
        return 0;
    return QApplication::exec();
}
