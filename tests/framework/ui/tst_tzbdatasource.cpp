/*
 * Tests TZBDataSource, which sets a window's buttons, actions and controls from the state of its
 * data set. Each test builds a journal query and a window of controls, gives the source the query
 * and the controls, links the query back through ZBDS, opens the data, then calls StartAppearance
 * before checking. The tag property marks controls with fixed rules: the assertions show that tag
 * 2 edits stay read-only, tag 3 bound edits stay read-only with click focus, and tag 30 buttons
 * are enabled only while browsing.
 */
#include "framework/query/tzbquery.h"
#include "framework/ui/tzbcombobox.h"
#include "framework/ui/tzbcomboedit.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbndbgrid.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// Creates a T owned by the window and sets the dynamic tag property that the source reads.
template <typename T> T *tagged(QWidget *window, int tag)
{
    auto *control = new T(window);
    control->setProperty("tag", tag);
    return control;
}

} // namespace

class TestTZBDataSource : public QObject
{
    Q_OBJECT
private slots:
    // Given a window bound to the journal with its buttons and controls, when the user adds,
    // saves, edits and cancels, then buttons and controls follow the state and the rights.
    void windowFollowsTheDataSetsState();
    // Given a program-made change, the appearance stays as it was until the change is saved.
    void programMadeChangesLeaveTheAppearance();
};

void TestTZBDataSource::windowFollowsTheDataSetsState()
{
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, "R1", "000001", "未审核", 10, 0);
    QWidget window;
    TZBQuery query;
    JournalFixture::configure(query);
    auto *grid = new TZBNDBGrid(&window);
    grid->setDataSet(&query);
    auto *add = new QPushButton(&window);
    auto *save = new QPushButton(&window);
    auto *remove = new QPushButton(&window);
    QAction print;
    auto *edit = new TZBEdit(&window);
    auto *fixedEdit = tagged<TZBEdit>(&window, 2);
    auto *shown = tagged<TZBDBEdit>(&window, 3);
    shown->bind(&query, "MONEY_ID");
    auto *combo = new TZBComboBox(&window);
    auto *browseOnly = tagged<QPushButton>(&window, 30);
    auto *comboEdit = new TZBComboEdit(&window);
    TZBDataSource source(&window, appState());
    source.setDataSet(&query);
    source.ButtonAdd = add;
    source.Button_Save = save;
    source.ButtonDelete = remove;
    source.ButtonPrint = &print;
    // With RightDelete false, the delete button stays disabled in every state, as expect checks.
    source.RightDelete = false;
    source.EditColor = 0xFFFFFF;
    source.ColorOnFocus = 0x00FFFF; // yellow
    QStringList handled;
    source.OnStateChange = [&](DataSet *set) { handled << QString::number(static_cast<int>(set->state())); };
    // Without this back link, record operations on the query would not update the appearance. It
    // is set before OpenData.
    query.ZBDS = &source;
    query.OpenData();
    source.StartAppearance();

    // Background that editable controls take while browsing; while editing they take EditColor,
    // which compares equal to white.
    const QColor browse(248, 252, 226);
    // Browsing enables add, print, the grid and the tag-30 button, and makes the edits read-only.
    // Editing reverses these. Delete and the tagged edits never change.
    const auto expect = [&](bool browsing) {
        QCOMPARE(add->isEnabled(), browsing);
        QCOMPARE(save->isEnabled(), !browsing);
        QCOMPARE(remove->isEnabled(), false);
        QCOMPARE(print.isEnabled(), browsing);
        QCOMPARE(grid->isEnabled(), browsing);
        QCOMPARE(edit->isReadOnly(), browsing);
        QCOMPARE(fixedEdit->isReadOnly(), true);
        QCOMPARE(shown->isReadOnly(), true);
        QCOMPARE(shown->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(combo->property("readOnly").toBool(), browsing);
        QCOMPARE(browseOnly->isEnabled(), browsing);
        QCOMPARE(comboEdit->isReadOnly(), browsing);
        QCOMPARE(comboEdit->button()->isEnabled(), !browsing);
        QCOMPARE(edit->palette().color(QPalette::Base), browsing ? browse : QColor(Qt::white));
        QCOMPARE(comboEdit->palette().color(QPalette::Base), browsing ? browse : QColor(Qt::white));
    };
    expect(true);
    query.AddRecord();
    expect(false);
    query.setValue("MONEY_INTO_NUMBER", 5);
    query.SaveRecord();
    expect(true);
    query.EditRecord();
    expect(false);
    // Focused while editing, an edit takes the focus colour.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // ColorOnFocus 0x00FFFF compares equal to Qt::yellow, so these colour values are read with red
    // in the low byte.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
    query.CancelRecord();
    expect(true);
    QCOMPARE(edit->palette().color(QPalette::Base), browse);
    // Each record operation above fires OnStateChange at least once; the last state, after the
    // cancel returns to browsing, is recorded as "1".
    QVERIFY(handled.size() >= 5);
    QCOMPARE(handled.last(), "1");
    // A combo box cannot be changed while browsing.
    combo->addItems({"一", "二"});
    // Down would normally select the next item, but while browsing the index stays 0 and no
    // message is shown.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(messages.texts(), QStringList());
}

void TestTZBDataSource::programMadeChangesLeaveTheAppearance()
{
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, "R1", "000001", "未审核", 10, 0);
    QWidget window;
    TZBQuery query;
    JournalFixture::configure(query);
    auto *save = new QPushButton(&window);
    auto *edit = new TZBEdit(&window);
    TZBDataSource source(&window, appState());
    source.setDataSet(&query);
    source.ButtonSave = save;
    query.ZBDS = &source;
    query.OpenData();
    source.StartAppearance();
    QVERIFY(!save->isEnabled());

    // Stays empty if the hook never runs, so a missing BeforePost call is told apart from a
    // disabled button.
    std::optional<bool> saveDuringTheChange;
    query.setBeforePost([&](DataSet &) { saveDuringTheChange = save->isEnabled(); });
    // SetRecordStatus writes and posts the record from code. The buttons and edits keep their
    // browsing look during and after the change, and the new status reaches the table.
    query.SetRecordStatus("已审核");
    QCOMPARE(saveDuringTheChange, std::optional<bool>(false));
    QVERIFY(!save->isEnabled());
    QVERIFY(edit->isReadOnly());
    QVERIFY(source.ActiveColor);
    QCOMPARE(db.scalar("SELECT STATUS FROM ZB_INTO_OUT_MONEY_TABLE").toString(), "已审核");
}

QTEST_MAIN(TestTZBDataSource)
#include "tst_tzbdatasource.moc"
