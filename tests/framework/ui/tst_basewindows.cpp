/*
 * Drives the three example base windows (function window, record editor, list window), a page
 * control and the edit-preparing component with keys, clicks and rights rows over a scratch
 * database. Each test builds its own Fixture: a database, a sink that records every message, app
 * state with a current user, a form context whose date function returns a fixed day, an owner
 * widget and a code-table set for the record editor. Helpers show a window and wait until it is
 * active, send keys to the focused control, switch a button off or hide it, and insert rights
 * rows. The data functions list the cases.
 */
#include "examplewindows.h"
#include "framework/system/appstate.h"
#include "framework/system/rights.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbpagecontrol.h"
#include "framework/ui/tzbsetform.h"
#include "support/attach.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// These two names are used by grantRights to look up ids and by the named ExampleCodeForm
// constructor, so the rights rows match the window under test.
const QString group = QStringLiteral("单位收支管理");
const QString function = QStringLiteral("单位收支数据统计报表");

struct Fixture
{
    // The editor set is attached to the database and sink and configured, but left closed; tests
    // that need it open it themselves.
    Fixture()
    {
        state.CurrentUserId = QStringLiteral("U1");
        state.CurrentUserName = QStringLiteral("张三");
        attach(editorSet, db.db(), messages);
        CodeTableFixture::configure(editorSet);
    }
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    // The fourth argument fixes the context's "today", so anything that depends on the current
    // date gives the same result on every run.
    FormContext context{db.db(), state, messages, [] { return QDate(2026, 12, 9); }};
    QWidget owner; // stands in for the main window
    TZBQuery editorSet;
};

// A failed QVERIFY here returns only from this helper; the test is still marked failed, but the
// caller carries on.
void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A key press where the operator's keyboard sends it: to the focused control of the window.
void press(QWidget *window, int key)
{
    // When nothing has focus, or the focused control is in another window, the key goes to the
    // window itself.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, static_cast<Qt::Key>(key));
}

// Handles a print button that is either a QAction or a QWidget; any other object is left as it is.
void setShown(QObject *button, bool enabled, bool visible)
{
    if (auto *action = qobject_cast<QAction *>(button)) {
        action->setEnabled(enabled);
        action->setVisible(visible);
    } else if (auto *widget = qobject_cast<QWidget *>(button)) {
        widget->setEnabled(enabled);
        widget->setVisible(visible);
    }
}

// Looks up the ids of the group and function through Rights, then inserts one rights row for the
// user. The browse and verify columns take a fixed literal, and the add and print columns take the
// arguments.
void grantRights(TestDatabase &db, const QString &user, const QString &add, const QString &print)
{
    Rights rights(db.db());
    const int g = rights.groupId(group);
    const int f = rights.functionId(g, function);
    db->exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                            "PRINT_RIGHT, VERIFY_RIGHT) VALUES (?, ?, ?, ?, '是', ?, '是')"),
             {user, g, f, add, print});
}

} // namespace

class TestBaseWindows : public QObject
{
    Q_OBJECT
private slots:
    void functionKeys_data();
    // A function key runs its button's handler once when the button is enabled and visible, and
    // never when it is disabled or hidden, in all three bases.
    void functionKeys();
    void rightsToButtons_data();
    // The tool bar follows the user's rights on the window's function, or the window's own.
    void rightsToButtons();
    // Typed into a bound edit and saved with F8 without leaving it: the typed value is stored.
    void saveStoresTheTypedValue();
    // The record editor stays open while a new record is pending, and closes after cancel.
    void editorCloseWhileInserting();
    // The list window wants a record for OK and a saved or cancelled change for closing.
    void listOkAndClose();
    // The page control refuses to leave an empty master's first page and any page while a
    // guarded record is pending, by mouse and keyboard; other changes go through.
    void pageControl();
    // The edit-preparing component asks for digits in number and date fields, leaves text fields
    // to the operator's input method and controls with tag 100 alone.
    void setFormPreparesInputMethods();
};

void TestBaseWindows::functionKeys_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("runs");

    // Three rows per base, nine in all; only the enabled-and-visible row expects the handler to
    // run once.
    for (const char *base : {"function window", "record editor", "list window"}) {
        QTest::addRow("%s: disabled", base) << base << false << true << 0;
        QTest::addRow("%s: hidden", base) << base << true << false << 0;
        QTest::addRow("%s: enabled", base) << base << true << true << 1;
    }
}

void TestBaseWindows::functionKeys()
{
    QFETCH(QString, base);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(int, runs);

    Fixture f;
    // The set is opened because the record-editor case is built over it.
    f.editorSet.OpenData();
    std::unique_ptr<QWidget> window;
    QObject *print = nullptr;
    // Each class has its own printed counter, so a lambda captures the concrete form to read it.
    std::function<int()> printed;
    if (base == "function window") {
        auto *form = new ExampleCodeForm(f.context, &f.owner);
        // The function window would otherwise delete itself on close; switching that off leaves
        // unique_ptr as its only owner.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(form);
        print = form->PrintButton;
        printed = [form] { return form->printed; };
    } else if (base == "record editor") {
        auto *form = new ExampleCodeEditor(f.context, &f.owner, &f.editorSet);
        window.reset(form);
        print = form->PrintButton;
        printed = [form] { return form->printed; };
    } else {
        auto *form = new ExampleCodeList(f.context, &f.owner);
        window.reset(form);
        print = form->PrintButton;
        printed = [form] { return form->printed; };
    }
    showActive(window.get());
    setShown(print, enabled, visible);
    // F11 is the key under test; only the print counter is checked.
    press(window.get(), Qt::Key_F11);
    QCOMPARE(printed(), runs);
    // In every row, a blocked key must also stay silent.
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestBaseWindows::rightsToButtons_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("print");

    // U1 and U2 get the rights rows inserted below; U9 has no row, so every right is off; a window
    // built without names ignores the rights table and enables everything.
    QTest::newRow("named: print but no add right") << true << "U1" << false << true;
    QTest::newRow("named: add but no print right") << true << "U2" << true << false;
    QTest::newRow("named: no rights row") << true << "U9" << false << false;
    QTest::newRow("no names: add, edit and delete") << false << "U1" << true << true;
}

void TestBaseWindows::rightsToButtons()
{
    QFETCH(bool, named);
    QFETCH(QString, user);
    QFETCH(bool, add);
    QFETCH(bool, print);

    Fixture f;
    // Both users' rows exist in every case, so only the current user decides which row applies.
    grantRights(f.db, QStringLiteral("U1"), QStringLiteral("否"), QStringLiteral("是"));
    grantRights(f.db, QStringLiteral("U2"), QStringLiteral("是"), QStringLiteral("否"));
    // A stored record means the rows differ only in their rights.
    CodeTableFixture::insert(f.db, {"甲"});
    f.state.CurrentUserId = user;
    // QPointer becomes null once the window is deleted, which the last line waits for.
    QPointer<ExampleCodeForm> form =
        named ? new ExampleCodeForm(f.context, &f.owner, group, function) : new ExampleCodeForm(f.context, &f.owner);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->AddButton->isEnabled(), add);
    // Edit and Delete follow the add right in every row.
    QCOMPARE(form->EditButton->isEnabled(), add);
    QCOMPARE(form->DeleteButton->isEnabled(), add);
    QCOMPARE(form->PrintButton->isEnabled(), print);
    // Save starts disabled because no record is being edited.
    QCOMPARE(form->SaveButton->isEnabled(), false);
    QVERIFY(!form->ConfirmButton->isVisible());
    QVERIFY(form->FindButton->isEnabled());
    form->close();
    QTRY_VERIFY(!form);
}

void TestBaseWindows::saveStoresTheTypedValue()
{
    Fixture f;
    QPointer<ExampleCodeForm> form = new ExampleCodeForm(f.context, &f.owner);
    showActive(form);
    // F5 must both put the query into Insert and switch the form's mode to Adding.
    press(form, Qt::Key_F5);
    QCOMPARE(form->Query->state(), DataSet::State::Insert);
    QCOMPARE(form->mode(), RecordCommands::Mode::Adding);
    // Focus is set and awaited so that F8, sent through press to the focused edit, saves while the
    // edit still holds the typed text.
    form->Edit->setFocus();
    QTRY_VERIFY(form->Edit->hasFocus());
    QTest::keyClicks(form->Edit, QStringLiteral("A01"));
    press(form, Qt::Key_F8);
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(form->Query->state(), DataSet::State::Browse);
    // Exactly one stored row has the typed code.
    QCOMPARE(f.db.count(CodeTableFixture::table, CodeTableFixture::field + " = 'A01'"), 1);
    form->close();
    QTRY_VERIFY(!form);
}

void TestBaseWindows::editorCloseWhileInserting()
{
    Fixture f;
    CodeTableFixture::insert(f.db, {"甲"});
    f.editorSet.OpenData();
    ExampleCodeEditor editor(f.context, &f.owner, &f.editorSet);
    showActive(&editor);
    // F5 starts an insert, and closing during it must be refused with one message while the editor
    // stays visible.
    press(&editor, Qt::Key_F5);
    QCOMPARE(f.editorSet.state(), DataSet::State::Insert);
    editor.close();
    QVERIFY(editor.isVisible());
    QCOMPARE(f.messages.texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});
    QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
    QCOMPARE(f.editorSet.state(), DataSet::State::Browse);
    editor.close();
    QVERIFY(!editor.isVisible());
    // After the cancel, closing rejects the dialog silently: the message count is still one.
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(f.messages.texts().size(), 1);
}

void TestBaseWindows::listOkAndClose()
{
    Fixture f;
    ExampleCodeList list(f.context, &f.owner);
    showActive(&list);
    // This fixture stores no rows, so OK has no record and is refused.
    QTest::mouseClick(list.OKButton, Qt::LeftButton);
    QVERIFY(list.isVisible());
    QCOMPARE(f.messages.texts(), QStringList{"必须选择一个记录"});
    f.messages.clear();
    // While an insert is pending, both close() and Escape are refused, and each adds the pending
    // message.
    press(&list, Qt::Key_F5);
    QCOMPARE(list.Query->state(), DataSet::State::Insert);
    const QString pending = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    list.close();
    QVERIFY(list.isVisible());
    QTest::keyClick(&list, Qt::Key_Escape);
    QVERIFY(list.isVisible());
    QCOMPARE(f.messages.texts(), (QStringList{pending, pending}));
    // F9 cancels the insert, which leaves the table empty, so OK is refused again and adds the
    // third message; the close that follows succeeds silently.
    press(&list, Qt::Key_F9);
    QTest::mouseClick(list.OKButton, Qt::LeftButton);
    QVERIFY(list.isVisible());
    list.close();
    QVERIFY(!list.isVisible());
    QCOMPARE(f.messages.texts().size(), 3);
}

void TestBaseWindows::pageControl()
{
    Fixture f;
    QWidget window;
    // The master is a child of the window, so it lives as long as the page control that guards it.
    TZBQuery master(&window);
    attach(master, f.db.db(), f.messages);
    CodeTableFixture::configure(master);
    master.OpenData();
    TZBDataSource source(&window, f.state);
    source.setDataSet(&master);
    TZBPageControl pages(f.messages, &window);
    for (const char *caption : {"用户", "权限", "备注"})
        pages.addTab(new QWidget, QString::fromUtf8(caption));
    // The pages take the control's colour, pages added later too.
    pages.setColor(0x00FFFF);
    pages.addTab(new QWidget, QStringLiteral("附注"));
    // Page 0 existed before the colour was set and page 3 was added after it; both must take it.
    for (int page : {0, 3})
        QCOMPARE(pages.widget(page)->palette().color(QPalette::Window), QColor(Qt::yellow));
    // The guarded source goes in the DataSource3 slot and the master in QyMaster, as the control
    // names them.
    pages.DataSource3 = &source;
    pages.QyMaster = &master;
    QList<QPair<int, int>> asked;
    // Records each change the handler is asked about and always allows it, so any refusal comes
    // from the control itself.
    pages.OnChanging = [&](int from, int to) {
        asked.append({from, to});
        return true;
    };
    window.resize(400, 300);
    showActive(&window);
    QTabBar *bar = pages.tabBar();
    // Clicks the centre of a tab's rectangle in the tab bar, the way a mouse turns a page.
    const auto click = [bar](int page) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center()); };

    // An empty master keeps the first page, by mouse and by keyboard.
    click(1);
    QCOMPARE(pages.currentIndex(), 0);
    // Ctrl+Tab is the keyboard path for turning a page.
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages.currentIndex(), 0);
    const QString noMaster = QStringLiteral("没有主档数据记录，不能改变页面");
    // Two attempts give two messages, and the handler was never asked.
    QCOMPARE(f.messages.texts(), (QStringList{noMaster, noMaster}));
    f.messages.clear();

    // With a master record the owner's handler decides.
    master.AddRecord();
    master.setValue(CodeTableFixture::field, "甲");
    master.SaveRecord();
    // With a saved master record, the turn reaches OnChanging once with (0, 1) and goes through.
    click(1);
    QCOMPARE(pages.currentIndex(), 1);
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 1}}));

    // A pending record keeps the page.
    master.AddRecord();
    click(2);
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages.currentIndex(), 1);
    const QString pending = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    QCOMPARE(f.messages.texts(), (QStringList{pending, pending}));
    QCOMPARE(asked.size(), 1);
}

void TestBaseWindows::setFormPreparesInputMethods()
{
    QWidget window;
    auto *text = new TZBEdit(&window);
    auto *number = new TZBEdit(&window);
    number->behaviour().setEditType(TEditTypes::etFloat);
    auto *date = new TZBEdit(&window);
    date->behaviour().setEditType(TEditTypes::etDate);
    auto *own = new TZBEdit(&window);
    own->behaviour().setEditType(TEditTypes::etInteger);
    // Tag 100 marks a control that prepare must leave as it is, so its uppercase hint survives.
    own->setProperty("tag", 100);
    own->setInputMethodHints(Qt::ImhUppercaseOnly);
    // The text edit gets a digits hint before prepare to show that prepare resets text fields to
    // no hints.
    text->setInputMethodHints(Qt::ImhDigitsOnly);
    TZBSetForm(&window).prepare();
    // The expected hints for number and date fields: prefer numbers and no predictive text.
    const Qt::InputMethodHints digits = Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText;
    QCOMPARE(text->inputMethodHints(), Qt::ImhNone);
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(number->inputMethodHints(), digits);
    QCOMPARE(date->inputMethodHints(), digits);
    QCOMPARE(own->inputMethodHints(), Qt::ImhUppercaseOnly);
}

QTEST_MAIN(TestBaseWindows)
#include "tst_basewindows.moc"
