#include "app/core/startupsequence.h"
#include "app/shell/autoidsettings.h"
#include "app/shell/databaserights.h"
#include "app/shell/ui/shellcommandrunner.h"
#include "app/shell/ui/tmainform.h"
#include "app/shell/ui/tpasswordchangeform.h"
#include "app/shell/ui/tuserform.h"
#include "app/ui/qtstartupui.h"
#include "app/ui/singleinstance.h"
#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/chinesetranslation.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "framework/ui/widgetfunctions.h"
#include "money/ui/tdeptform.h"
#include "money/ui/tintooutmoneyaccountform.h"
#include "money/ui/tmoneyintooutform.h"
#include "money/ui/tmoneyintooutqueryform.h"
#include "money/ui/tmoneyintoouttypeform.h"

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
    TMainForm::useIconTheme();
    DatabaseRights rights(*database);
    TMainForm mainForm(*database, appState(), messageBoxes, rights);
    mainForm.commands().registerFactory(QStringLiteral("MoneyIntoOutTypeForm"), [&mainForm](QWidget *owner) {
        return new TMoneyIntoOutTypeForm(mainForm.formContext(), owner);
    });
    mainForm.commands().registerFactory(QStringLiteral("MoneyIntoOutForm"), [&mainForm, &database](QWidget *owner) {
        TMoneyIntoOutForm::Setup setup;
        setup.autoNumber = AutoIdSettings::read(*database, appState()).autoMoneyId;
        return new TMoneyIntoOutForm(mainForm.formContext(), owner, std::move(setup));
    });
    mainForm.commands().registerFactory(QStringLiteral("IntoOutMoneyAccountForm"), [&mainForm](QWidget *owner) {
        return new TIntoOutMoneyAccountForm(mainForm.formContext(), owner);
    });
    mainForm.commands().registerFactory(QStringLiteral("MoneyIntoOutQueryForm"), [&mainForm](QWidget *owner) {
        return new TMoneyIntoOutQueryForm(mainForm.formContext(), owner);
    });
    mainForm.commands().registerFactory(QStringLiteral("DeptForm"), [&mainForm](QWidget *owner) {
        auto *form = new TDeptForm(mainForm.formContext(), owner);
        QObject::connect(form, &TDeptForm::organisationRenamed, &mainForm, [&mainForm] { mainForm.updateCaption(); });
        return form;
    });
    mainForm.commands().registerFactory(QStringLiteral("UserForm"), [&mainForm](QWidget *owner) {
        return new TUserForm(mainForm.formContext(), owner);
    });
    mainForm.commands().registerFactory(QStringLiteral("PasswordChangeForm"), [&mainForm](QWidget *owner) {
        return new TPasswordChangeForm(mainForm.formContext(), owner);
    });
    mainForm.updateCommandStates();
    // A later start brings this one forward.
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainForm,
                     [&mainForm] { BringToFront(&mainForm); });
    mainForm.showMaximized();
    return app.exec();
}
