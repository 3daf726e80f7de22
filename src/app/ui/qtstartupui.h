#pragma once

#include "app/core/startupui.h"

#include <QPointer>

class SingleInstance;
class SplashWindow;

// The start-up's screen on the desktop: the splash window, the single-instance guard and the
// logon and enrolment dialogs.
class QtStartupUi final : public StartupUi
{
public:
    explicit QtStartupUi(SingleInstance &instance);
    ~QtStartupUi() override;

    void showSplash() override;
    void finishSplash() override;
    bool isSecondInstance() override;
    bool isSecondInstanceEnding() override;
    bool runLogon(Database &db) override;
    bool runEnrolment(Database &db) override;

private:
    SingleInstance &m_instance;
    QPointer<SplashWindow> m_splash;
};
