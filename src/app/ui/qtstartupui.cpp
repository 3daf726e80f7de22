#include "app/ui/qtstartupui.h"

#include "app/shell/logoncheck.h"
#include "app/shell/ui/tenrolform.h"
#include "app/shell/ui/tlogonform.h"
#include "app/shell/ui/tsetautoidform.h"
#include "app/ui/singleinstance.h"
#include "app/ui/splashwindow.h"
#include "framework/messages/errorhandler.h"
#include "framework/messages/messagesink.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

bool QtStartupUi::runLogon(Database &db)
{
    LogonCheck check(db, appState(), MessageSink::current());
    TLogonForm form(check, appState());
    return form.exec() == QDialog::Accepted;
}

bool QtStartupUi::runEnrolment(Database &db)
{
    TZBThread busy;
    const auto runSettings = [&db] {
        try {
            TSetAutoIDForm settings(db, appState());
            settings.exec();
        } catch (...) {
            // The enrolment is written; it goes on without the settings.
            HandleCurrentError();
        }
    };
    TEnrolForm form(db, appState(), MessageSink::current(), busy, runSettings);
    return form.exec() == QDialog::Accepted;
}
