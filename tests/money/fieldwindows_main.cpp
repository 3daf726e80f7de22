// Opens the code-table editor or the field designer over a scratch database, to look at them and
// drive them by hand:  field_windows editor|designer
// Not a test and not part of the program.
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "framework/ui/tselecteditform.h"
#include "money/moneyfieldtable.h"
#include "money/ui/moneyfielddesignerwindow.h"
#include "support/testdatabase.h"

#include <QIcon>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    // Any argument other than "designer" opens the code-table editor, as does none.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("editor");
    TestDatabase db;
    // Three values for the code-table editor to list and edit.
    for (const QString &v : {QStringLiteral("办公"), QStringLiteral("差旅"), QStringLiteral("办事处")}) {
        SqlStatement s(QStringLiteral("INSERT INTO ZB_MONEY_TEXT_FIELD2_TABLE(MONEY_TEXT_FIELD2) VALUES("));
        s.text(v).append(")");
        db.db().exec(s);
    }
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    FormContext context{db.db(), state, messages};
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    if (which == QLatin1String("designer")) {
        // Field defaults are written before the designer reads the field table.
        MoneyFieldTable(db.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
        MoneyFieldDesignerWindow window(messages, &owner);
        // The exit code is 0 only when run() returns true.
        return MoneyFieldDesigner::run(db.db(), true, messages, window) ? 0 : 1;
    }
    TSelectEditForm form(context, &owner);
    // Opens the editor on the MONEY_TEXT_FIELD2 column of its table, with the given caption.
    form.OpenOn(QStringLiteral("MONEY_TEXT_FIELD2"), QStringLiteral("用途"),
                QStringLiteral("ZB_MONEY_TEXT_FIELD2_TABLE"));
    // Exit code 0 only when the dialog is accepted.
    return form.exec() == QDialog::Accepted ? 0 : 1;
}
