// Opens the entry editor over a scratch journal, to look at it and drive it by hand:
//   entry_editor [add]
// Not a test and not part of the program.
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "framework/ui/windowselectiondialogs.h"
#include "money/moneyfieldtable.h"
#include "money/ui/dialogpickers.h"
#include "money/ui/teditintooutmoneyform.h"
#include "support/journalfixture.h"
#include "support/testdatabase.h"

#include <QIcon>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    // Only an exact "add" as the first argument sets adding; anything else or no argument opens
    // the editor without it.
    const bool adding = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("add");
    TestDatabase db;
    QtMessageSink messages;
    MessageSink::Scope scope(messages);
    // The literals are UTF-8 char arrays, hence fromUtf8 before binding them as the three
    // parameters.
    const char *categories[][3] = {{"001", "G001", "收入"}, {"001001", "001", "拨款"}, {"002", "G001", "支出"}};
    for (const auto &c : categories)
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                                "VALUES(?,?,?)"),
                 {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])});
    MoneyFieldTable(db.db()).writeDefaultsIfEmpty(MoneyFieldTable::DefaultSet::Journal);
    // Two entries: the first has 1200.5 in the first amount argument under 001001, the second 86.3
    // in the second under 002.
    JournalFixture::insertEntry(db, QStringLiteral("070301101010"), QStringLiteral("200703000001"),
                                QStringLiteral("未审核"), 1200.5, 0, QStringLiteral("001001"));
    JournalFixture::insertEntry(db, QStringLiteral("070301101011"), QStringLiteral("200703000002"),
                                QStringLiteral("未审核"), 0, 86.3, QStringLiteral("002"));

    AppState state;
    state.CurrentUserName = QStringLiteral("张三");
    state.OrgName = QStringLiteral("示范单位");
    FormContext context{db.db(), state, messages};
    // The owner is shown before the editor so the dialog has a visible parent.
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    TZBQuery journal;
    JournalFixture::configure(journal);
    // The update statement is set before OpenData, and the journal is open before the editor is
    // built on it.
    journal.setUpdateSql(EntryService::journalUpdateSql());
    journal.OpenData();
    DialogPickers pickers(db.db(), messages, state, &owner);
    WindowSelectionDialogs dialogs(context, &owner);

    TEditIntoOutMoneyForm::Setup setup;
    setup.journal = &journal;
    setup.pickers = &pickers;
    setup.dialogs = &dialogs;
    setup.numbering = {true, 1};
    setup.startAdding = adding;
    TEditIntoOutMoneyForm editor(context, &owner, setup);
    // Runs modally; the program returns 0 however the dialog closes.
    editor.exec();
    return 0;
}
