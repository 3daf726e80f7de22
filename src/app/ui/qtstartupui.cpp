#include "app/ui/qtstartupui.h"

#include "app/ui/singleinstance.h"
#include "app/ui/splashwindow.h"
#include "framework/messages/messagesink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

bool reportedRunning(bool running)
{
    if (running)
        MessageSink::current().warning(QStringLiteral("程序已经运行"));
    return running;
}

} // namespace

QtStartupUi::QtStartupUi(SingleInstance &instance)
    : m_instance(instance)
{}

QtStartupUi::~QtStartupUi()
{
    delete m_splash;
}

void QtStartupUi::showSplash()
{
    m_splash = new SplashWindow;
    m_splash->show();
    m_splash->repaint();
    QCoreApplication::processEvents();
}

void QtStartupUi::finishSplash()
{
    // Handle events while waiting, so the splash stays painted and the program responsive.
    while (m_splash && !m_splash->shownLongEnough())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    delete m_splash;
}

bool QtStartupUi::isSecondInstance()
{
    return reportedRunning(m_instance.anotherIsRunning());
}

bool QtStartupUi::isSecondInstanceEnding()
{
    return reportedRunning(m_instance.raiseRunning());
}

// The logon and enrolment dialogs come with the security windows; until then the program
// reports which of them the installation needs and ends.
bool QtStartupUi::runLogon()
{
    QTextStream(stderr) << "daderozo: 需要登录 (logon dialog not available in this build)\n";
    return false;
}

bool QtStartupUi::runEnrolment()
{
    QTextStream(stderr) << "daderozo: 需要注册单位和系统管理员 (enrolment dialog not available in this build)\n";
    return false;
}
