// Opens one example window over a scratch database, to look at it and drive it by hand:
//   example_windows function|editor|list
// Not a test and not part of the program.
#include "examplewindows.h"
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "support/testdatabase.h"

#include <QIcon>

// The first argument picks the window: "editor" and "list" open those dialogs, and no argument or
// any other word opens the function window.
int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("function");
    TestDatabase db;
    // Three rows are stored first, so the windows have records to browse and navigate.
    CodeTableFixture::insert(db, {QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("备用金")});
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    // The record editor is handed this opened code-table set to show; the list and function
    // windows get only the context and the owner.
    TZBQuery set;
    set.setDatabase(&db.db());
    set.setMessageSink(&messages);
    CodeTableFixture::configure(set);
    set.OpenData();
    if (which == QLatin1String("editor")) {
        ExampleCodeEditor editor(context, &owner, &set);
        editor.resize(640, 160);
        // The process exits with 0 when the dialog is accepted and 1 when it is rejected or
        // closed.
        return editor.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (which == QLatin1String("list")) {
        ExampleCodeList list(context, &owner);
        return list.exec() == QDialog::Accepted ? 0 : 1;
    }
    auto *form = new ExampleCodeForm(context, &owner);
    form->show();
    // The function window is modeless, so the event loop runs until the form object is destroyed,
    // which ends it.
    QObject::connect(form, &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
