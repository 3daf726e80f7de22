// The base windows driven carelessly: keys on buttons the operator cannot see, saves that fail,
// hostile text, two windows on one record, page turns that slip past the guard.
#include "examplewindows.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbpagecontrol.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <memory>

namespace {

struct Fixture
{
    TestDatabase db;
    RecordingMessages messages;
    AppState state;
    FormContext context{db.db(), state, messages};
    QWidget owner;

    Fixture()
    {
        state.CurrentUserName = QStringLiteral("张三");
        CodeTableFixture::insert(db, {QStringLiteral("现金"), QStringLiteral("银行存款")});
    }

    // A shown function window over the code table (deleted when closed).
    QPointer<ExampleCodeForm> openForm()
    {
        auto *form = new ExampleCodeForm(context, &owner);
        form->show();
        return form;
    }

    QStringList stored()
    {
        QStringList values;
        QSqlQuery rows = db->exec(QStringLiteral("SELECT ") + CodeTableFixture::field + QStringLiteral(" FROM ") +
                                  CodeTableFixture::table + QStringLiteral(" ORDER BY ") + CodeTableFixture::field);
        while (rows.next())
            values << rows.value(0).toString();
        return values;
    }
};

// Typed over the edit's text, as the operator does (a program's setText is no typing).
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

void press(QWidget *window, int key)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key(key));
}

} // namespace

class TestBaseWindowsBreak : public QObject
{
    Q_OBJECT
private slots:
    // A developer hides the whole tool bar (or the button row): its buttons are not on the
    // screen, so their keys must not run them.
    void keysDoNothingWhenTheButtonsAreHidden()
    {
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        form->ToolBar->hide();
        press(form, Qt::Key_F11);
        press(form, Qt::Key_F5);
        QCOMPARE(form->printed, 0);
        QCOMPARE(form->Query->state(), DataSet::State::Browse);

        ExampleCodeEditor editor(f.context, &f.owner, form->Query);
        editor.show();
        editor.ButtonPanel->hide();
        press(&editor, Qt::Key_F11);
        QCOMPARE(editor.printed, 0);
        form->close();
    }

    // A save the database refuses leaves the record in editing; cancelling then restores the
    // set and the table as they were, whichever way the record was started.
    void cancelAfterAFailedSaveRestoresEverything_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add") << true;
        QTest::newRow("edit") << false;
    }
    void cancelAfterAFailedSaveRestoresEverything()
    {
        QFETCH(bool, adding);
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        const QStringList before = f.stored();
        const int rows = form->Query->recordCount();
        const QString shown = form->Query->value(CodeTableFixture::field).toString();
        press(form, adding ? Qt::Key_F5 : Qt::Key_F6);
        QVERIFY(form->Query->isEditing());
        type(form->Edit, QStringLiteral("新的代码"));
        f.db->setFaultInjector([](const QString &statement) {
            return statement.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
                   statement.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
        });
        press(form, Qt::Key_F8);
        press(form, Qt::Key_F8); // key repeat while the first refusal is still on the screen
        QVERIFY(!f.messages.shown.isEmpty());
        QVERIFY(form->Query->isEditing());
        QVERIFY(form->SaveButton->isEnabled());
        f.db->setFaultInjector({});
        press(form, Qt::Key_F9);
        QVERIFY(!form->Query->isEditing());
        QCOMPARE(form->mode(), RecordCommands::Mode::Browsing);
        QCOMPARE(form->Query->recordCount(), rows);
        if (!adding) // a cancelled append leaves the cursor on the last record
            QCOMPARE(form->Query->value(CodeTableFixture::field).toString(), shown);
        QCOMPARE(f.stored(), before);
        form->close();
    }

    // Text an operator types or pastes reaches the table as typed, or is refused with a message.
    void hostileTextIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Brien'); DROP TABLE ZB_MONEY_TEXT_FIELD1_TABLE;--");
        QTest::newRow("percent and backslash") << QStringLiteral("100%\\_'\"");
        QTest::newRow("NUL pasted") << QStringLiteral("前") + QChar(0) + QStringLiteral("后");
        QTest::newRow("very long") << QString(5000, QLatin1Char('x'));
    }
    void hostileTextIsStoredAsTyped()
    {
        QFETCH(QString, text);
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        press(form, Qt::Key_F5);
        type(form->Edit, text);
        press(form, Qt::Key_F8);
        QCOMPARE(f.db.count(CodeTableFixture::table), 2 + (form->Query->isEditing() ? 0 : 1));
        if (form->Query->isEditing()) {
            QVERIFY(!f.messages.shown.isEmpty());
        } else {
            const QString typed = form->Edit->text();
            QVERIFY(f.stored().contains(typed));
            QCOMPARE(form->Query->value(CodeTableFixture::field).toString(), typed);
        }
        form->close();
    }

    // Two windows edit the same record, on one connection and on two: the later save must not
    // overwrite the earlier one unseen.
    void twoWindowsOnOneRecord_data()
    {
        QTest::addColumn<bool>("twoConnections");
        QTest::newRow("one connection") << false;
        QTest::newRow("two connections") << true;
    }
    void twoWindowsOnOneRecord()
    {
        QFETCH(bool, twoConnections);
        Fixture f;
        std::unique_ptr<Database> second;
        if (twoConnections)
            second = Database::openSqliteFile(QDir(f.db.dataDir()).filePath(Database::sqliteFileName()),
                                              QStringLiteral("second-window"));
        const FormContext otherContext{second ? *second : f.db.db(), f.state, f.messages};
        const QPointer<ExampleCodeForm> a = f.openForm();
        auto *bForm = new ExampleCodeForm(otherContext, &f.owner);
        bForm->show();
        const QPointer<ExampleCodeForm> b = bForm;
        b->LastClick();
        a->LastClick();
        press(a, Qt::Key_F6);
        type(a->Edit, QStringLiteral("甲改"));
        b->EditClick();
        type(b->Edit, QStringLiteral("乙改"));
        a->SaveClick();
        QVERIFY(!a->Query->isEditing());
        // The refusal travels as an error to the window's guarded slot, which reports it.
        QVERIFY_THROWS_EXCEPTION(std::exception, b->SaveClick());
        QVERIFY(b->Query->isEditing());
        QCOMPARE(f.stored(), (QStringList{QStringLiteral("现金"), QStringLiteral("甲改")}));
        a->close();
        b->CancelClick();
        b->close();
    }

    // Something closes the window while one of its commands waits in a message box (a real box
    // runs an event loop, which deletes the closed window): the command must finish on a live
    // window, which goes once it has. A window adding a record refuses to close.
    void windowClosedWhileItsMessageBoxIsUp_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("delete, confirmed") << int(Qt::Key_F7) << true;
        QTest::newRow("delete, declined") << int(Qt::Key_F7) << false;
        QTest::newRow("save refused by a check") << int(Qt::Key_F8) << false;
    }
    void windowClosedWhileItsMessageBoxIsUp()
    {
        QFETCH(int, key);
        QFETCH(bool, answer);
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        if (key == Qt::Key_F8) {
            press(form, Qt::Key_F5); // the required code left empty
            QVERIFY(form->Query->isEditing());
        }
        f.messages.answer({answer});
        bool aliveDuringBox = false;
        bool closed = false;
        f.messages.whileShown = [&] {
            if (std::exchange(closed, true))
                return;
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveDuringBox = !form.isNull();
        };
        press(form, key);
        QVERIFY(!f.messages.shown.isEmpty());
        QVERIFY(aliveDuringBox);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (key == Qt::Key_F8) {
            QVERIFY(f.messages.texts().contains(QStringLiteral("必须先保存或取消新增的数据或修改后的数据")));
            QVERIFY(form && form->isVisible() && form->Query->isEditing());
            press(form, Qt::Key_F9);
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(form.isNull());
        QCOMPARE(f.db.count(CodeTableFixture::table), answer ? 1 : 2);
    }

    // Every command on a closed set does nothing and says nothing; on an empty set only the
    // navigation warns; either way the window closes.
    void commandsOnAClosedOrEmptySet_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("empty") << false;
    }
    void commandsOnAClosedOrEmptySet()
    {
        QFETCH(bool, closed);
        Fixture f;
        f.db->exec(QStringLiteral("DELETE FROM ") + CodeTableFixture::table);
        const QPointer<ExampleCodeForm> form = f.openForm();
        if (closed)
            form->Query->close();
        for (int key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10})
            press(form, key);
        form->EditClick();
        form->DeleteClick();
        form->SaveClick();
        form->CancelClick();
        form->ConfirmClick();
        QVERIFY(!form->isConfirming());
        QVERIFY(f.messages.shown.isEmpty());
        form->FirstClick();
        form->NextClick();
        form->PriorClick();
        form->LastClick();
        QCOMPARE(f.messages.texts(), closed ? QStringList() : QStringList(4, QStringLiteral("没有数据记录")));
        press(form, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
        QCOMPARE(f.db.count(CodeTableFixture::table), 0);
    }

    // The main window shows an open window again (its menu command picked twice) while a record
    // is being added: the buttons keep following the record's state.
    void showingAgainWhileAddingKeepsTheButtons()
    {
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        press(form, Qt::Key_F5);
        QVERIFY(!form->AddButton->isEnabled());
        form->hide();
        form->show();
        QVERIFY(form->Query->isEditing());
        for (QAction *button : {form->AddButton, form->EditButton, form->DeleteButton})
            QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
        QVERIFY(form->SaveButton->isEnabled());
        press(form, Qt::Key_F9);
        QVERIFY(form->AddButton->isEnabled());
        form->close();
    }

    // The window whose query a record editor shows goes away while the editor is open: the
    // editor's buttons, keys and bound edit then have no record to work on, and do nothing.
    void editorOutlivesTheQueryItShows()
    {
        Fixture f;
        const QPointer<ExampleCodeForm> form = f.openForm();
        ExampleCodeEditor editor(f.context, &f.owner, form->Query);
        editor.show();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
        QVERIFY(!editor.dataSet());
        for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F3})
            press(&editor, key);
        type(editor.Edit, QStringLiteral("无处可写"));
        for (QPushButton *button : {editor.FirstButton, editor.NextButton, editor.SaveButton, editor.OKButton})
            button->click();
        editor.hide();
        editor.show();
        QVERIFY(editor.close());
        QCOMPARE(f.stored(), (QStringList{QStringLiteral("现金"), QStringLiteral("银行存款")}));
    }

    // Every way the operator turns a page is refused while the guarded set is being edited.
    void noPageTurnWhileEditing_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how :
             {"wheel down", "wheel up", "wheel without a step", "ctrl+tab in an edit", "ctrl+shift+tab in an edit",
              "ctrl+pagedown in an edit", "right in the tab bar", "end in the tab bar", "click"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void noPageTurnWhileEditing()
    {
        QFETCH(QString, how);
        Fixture f;
        TZBQuery set;
        set.setDatabase(&f.db.db());
        set.setMessageSink(&f.messages);
        CodeTableFixture::configure(set);
        set.OpenData();
        QWidget holder;
        TZBDataSource source(&holder, f.state);
        source.setDataSet(&set);
        TZBPageControl pages(f.messages);
        auto *edit = new QLineEdit;
        pages.addTab(edit, QStringLiteral("一"));
        pages.addTab(new QWidget, QStringLiteral("二"));
        pages.addTab(new QWidget, QStringLiteral("三"));
        pages.DataSource1 = &source;
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QApplication::setActiveWindow(&pages);
        pages.setCurrentIndex(1);
        set.EditRecord();
        QTabBar *bar = pages.tabBar();
        const auto wheel = [&](int dy) {
            const QPointF at = bar->tabRect(1).center();
            QWheelEvent event(at, bar->mapToGlobal(at), {}, {0, dy}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(bar, &event);
        };
        if (how.contains(QLatin1String("in an edit")))
            pages.setCurrentIndex(0), edit->setFocus();
        if (how == QLatin1String("wheel down"))
            wheel(-120);
        else if (how == QLatin1String("wheel up"))
            wheel(120);
        else if (how == QLatin1String("wheel without a step"))
            wheel(0);
        else if (how == QLatin1String("ctrl+tab in an edit"))
            QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        else if (how == QLatin1String("ctrl+shift+tab in an edit"))
            QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        else if (how == QLatin1String("ctrl+pagedown in an edit"))
            QTest::keyClick(edit, Qt::Key_PageDown, Qt::ControlModifier);
        else if (how == QLatin1String("right in the tab bar"))
            bar->setFocus(), QTest::keyClick(bar, Qt::Key_Right);
        else if (how == QLatin1String("end in the tab bar"))
            bar->setFocus(), QTest::keyClick(bar, Qt::Key_End);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(pages.currentIndex(), how.contains(QLatin1String("in an edit")) ? 0 : 1);
        // A wheel event that turns no page (a touch pad's start or end of scrolling) warns of nothing.
        QCOMPARE(f.messages.shown.size(), how == QLatin1String("wheel without a step") ? 0 : 1);
    }

    // A page caption with a mnemonic: Alt+letter turns the page through the tab bar's shortcut,
    // which must be guarded like a click.
    void mnemonicDoesNotTurnThePageWhileEditing()
    {
        Fixture f;
        TZBQuery set;
        set.setDatabase(&f.db.db());
        set.setMessageSink(&f.messages);
        CodeTableFixture::configure(set);
        set.OpenData();
        QWidget holder;
        TZBDataSource source(&holder, f.state);
        source.setDataSet(&set);
        TZBPageControl pages(f.messages);
        pages.addTab(new QWidget, QStringLiteral("主档(&M)"));
        pages.addTab(new QWidget, QStringLiteral("明细(&D)"));
        pages.DataSource1 = &source;
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        pages.activateWindow();
        QApplication::setActiveWindow(&pages);
        set.EditRecord();
        QTest::keyClick(&pages, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(pages.currentIndex(), 0);
        QCOMPARE(f.messages.texts(RecordingMessages::Kind::Warning),
                 QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
        set.CancelRecord();
        QTest::keyClick(&pages, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(pages.currentIndex(), 1);
    }
};

QTEST_MAIN(TestBaseWindowsBreak)
#include "tst_basewindowsbreak.moc"
