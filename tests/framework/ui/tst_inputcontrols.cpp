/*
 * Drives the input controls through a real, shown window and checks what each one does with keys,
 * focus, input methods and bound records. Window gives every control the application state, and it
 * holds a spare line edit to move the focus to, so leaving a control is a real focus change.
 * typeInto sends ASCII characters as key clicks and any other character as a key event carrying
 * that text. FakeInputMethods stands in for the installed input methods for the life of one test
 * and keeps every activate call, which the focus tests then read. The data-bound tests open
 * PlainDataSet queries on a TestDatabase and check the dataset's state and values as the controls
 * are typed into and left.
 */
#include "framework/query/dataset.h"
#include "framework/query/plaindataset.h"
#include "framework/system/appstate.h"
#include "framework/system/inputmethods.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/tzb3dlabel.h"
#include "framework/ui/tzbcombobox.h"
#include "framework/ui/tzbcomboedit.h"
#include "framework/ui/tzbdbcombobox.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbdblookupcombobox.h"
#include "framework/ui/tzbdblookuplistbox.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbmedit.h"
#include "framework/ui/widgetfunctions.h"
#include "support/attach.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// QTest::addColumn<TEditTypes> and QFETCH keep their values in QVariant, so the enum has to be
// registered as a metatype.
Q_DECLARE_METATYPE(TEditTypes)

namespace {

// Input methods as a desktop with two of them would offer; records every switch.
class FakeInputMethods final : public InputMethods
{
public:
    // install returns the methods that were in place, and the destructor puts them back, so the
    // fake only lasts as long as the object in one test function.
    FakeInputMethods() { m_previous = install(this); }
    ~FakeInputMethods() override { install(m_previous); }
    // Only these two names count as installed; a name outside this list is not recorded into
    // ImeName when a text field is left.
    QStringList installed() const override { return {QStringLiteral("拼音"), QStringLiteral("五笔")}; }
    // Tests set activeNow to stand for the method the user switched to while a field had the
    // focus.
    QString active() const override { return activeNow; }
    // Nothing is really switched. The name is appended so tests can check the last switch, or
    // check that there was none by comparing the list's size.
    void activate(const QString &name) override { switched << name; }

    QString activeNow;
    QStringList switched;

private:
    InputMethods *m_previous = nullptr;
};

// A shown window holding the controls under test, so that the focus really moves.
struct Window
{
    Window()
    {
        widget.setLayout(new QVBoxLayout);
        // elsewhere is not passed to add, so it gets no application state, and focusing it leaves
        // every control under test.
        widget.layout()->addWidget(elsewhere);
    }
    // The control is given the application state, as its window gives it.
    template <typename Control> Control *add(Control *control)
    {
        widget.layout()->addWidget(control);
        EditBehaviour::attachAppState(control, &appState());
        return control;
    }
    bool show()
    {
        widget.show();
        widget.activateWindow();
        // The tests QVERIFY this result, because focus-in and focus-out events need an active
        // window.
        return QTest::qWaitForWindowActive(&widget);
    }
    // Moves the focus into the control, or away from every control under test.
    static void focus(QWidget *control)
    {
        control->setFocus(Qt::TabFocusReason);
        // Processing events here delivers the focus-out and focus-in events before the caller
        // checks their effects.
        QCoreApplication::processEvents();
    }
    void leave() { focus(elsewhere); }

    QWidget widget;
    QLineEdit *elsewhere = new QLineEdit;
};

// Types text as a keyboard would, Chinese characters included (as an input method commits them).
void typeInto(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Printable ASCII goes through keyClick as a key a keyboard has. Other characters have no
        // key code, so they are sent with Key_unknown and carry the character as the event text.
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QColor background(const QWidget *control)
{
    // The Base role is the background of an edit, and it is the colour that the focus tests
    // compare.
    return control->palette().color(QPalette::Base);
}

} // namespace

class TestInputControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before each test function, so ImeName and the colours are not carried over
    // from one test to the next.
    void init() { resetAppState(); }

    // The filter of the edit type, through the keyboard of a real edit.
    void typedCharactersAreFiltered_data()
    {
        QTest::addColumn<TEditTypes>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Letters and the space are dropped. The first minus is kept and the one after 3 is
        // refused, which gives 12-3.
        QTest::newRow("integer") << TEditTypes::etInteger << "1a2 -3-"
                                 << "12-3";
        // The first comma is shown as a point. The second comma is refused because a point is
        // already there, and x is refused, which gives 3.51.
        QTest::newRow("float with a comma") << TEditTypes::etFloat << "3,5,1x"
                                            << "3.51";
        // Seventeen digits are typed and sixteen are shown, so the seventeenth key is refused.
        QTest::newRow("float over 16") << TEditTypes::etFloat << "12345678901234567"
                                       << "1234567890123456";
        // The first ten characters make a full date, and both x and the 1 after it are refused.
        QTest::newRow("date, ten at most") << TEditTypes::etDate << "2026/12/09x1"
                                           << "2026/12/09";
        QTest::newRow("text") << TEditTypes::etString << "a -,.会"
                              << "a -,.会";
    }
    void typedCharactersAreFiltered()
    {
        QFETCH(TEditTypes, type);
        QFETCH(QString, typed);
        Window w;
        auto *edit = w.add(new TZBEdit);
        // The type is set before the window is shown and the focus is entered, so every key typed
        // goes through this type's filter.
        edit->behaviour().setEditType(type);
        QVERIFY(w.show());
        Window::focus(edit);
        typeInto(edit, typed);
        QTEST(edit->text(), "shown");
    }

    // Tabbing into a number selects it all; the first key replaces it unexamined, as in a date
    // every key is examined.
    void aSelectionFromTheStartIsReplaced()
    {
        Window w;
        auto *number = w.add(new TZBEdit);
        number->behaviour().setEditType(TEditTypes::etInteger);
        auto *date = w.add(new TZBEdit);
        date->behaviour().setEditType(TEditTypes::etDate);
        QVERIFY(w.show());
        // Both edits start from the same selected 12 and get the same key. Only the edit type
        // differs, so the two results show the difference between a number field and a date field.
        for (TZBEdit *edit : {number, date}) {
            edit->setText(QStringLiteral("12"));
            Window::focus(edit);
            edit->selectAll();
            QTest::keyClick(edit, 'x');
        }
        QCOMPARE(number->text(), "x");
        QCOMPARE(date->text(), "12");
    }

    // Lengths count GB2312 bytes, and a value that does not fit is refused whole, never cut.
    void lengthsCountBytesAndNothingIsCut()
    {
        Window w;
        auto *name = w.add(new TZBEdit);
        name->behaviour().setMaxLength(20);
        auto *password = w.add(new TZBEdit);
        password->behaviour().setMaxLength(10);
        QVERIFY(w.show());
        Window::focus(name);
        // Twelve characters are typed. At two bytes each, the first ten fill the 20 bytes and the
        // eleventh is refused, so the twelfth is refused too.
        typeInto(name, QStringLiteral("一二三四五六七八九十十一"));
        QCOMPARE(name->text(), "一二三四五六七八九十");
        Window::focus(password);
        // This is eleven single-byte characters against a limit of 10. The whole insert is refused
        // and the edit stays empty, rather than being cut to ten.
        password->insert(QStringLiteral("secret1234X"));
        QCOMPARE(password->text(), "");
        password->insert(QStringLiteral("secret1234"));
        QCOMPARE(password->text(), "secret1234");
    }

    void capitalsAsTyped()
    {
        Window w;
        auto *code = w.add(new TZBEdit);
        code->behaviour().setUpperCase(true);
        QVERIFY(w.show());
        Window::focus(code);
        // The digit passes through unchanged, while each letter is shown in capitals as it is
        // typed.
        typeInto(code, QStringLiteral("ab1x"));
        QCOMPARE(code->text(), "AB1X");
    }

    void theBackgroundFollowsTheFocus()
    {
        Window w;
        auto *edit = w.add(new TZBEdit);
        edit->behaviour().setColor(appState().EditColor);
        edit->behaviour().setColorOnFocus(appState().FocusColor);
        auto *plain = w.add(new TZBEdit);
        plain->behaviour().setColor(appState().EditColor);
        // plain has the same base colour but no focus colour change, so its background must not
        // change when it gets the focus.
        plain->behaviour().setFocusColorChange(false);
        QVERIFY(w.show());
        // Before any control has the focus, edit shows the colour given by setColor.
        QCOMPARE(background(edit), QColor(238, 253, 253));
        Window::focus(edit);
        QCOMPARE(background(edit), QColor(199, 247, 248));
        // Moving the focus to plain puts edit back to its base colour, and plain keeps that same
        // colour even though it now has the focus.
        Window::focus(plain);
        QCOMPARE(background(edit), QColor(238, 253, 253));
        QCOMPARE(background(plain), QColor(238, 253, 253));
        QCOMPARE(TZBEdit().behaviour().ColorOnFocus(), 0xFFFF00u); // aqua by default
    }

    // The input method chosen in one text field is the one the next text field switches on;
    // number and date fields switch none on and record nothing.
    void theInputMethodIsCarriedFromFieldToField()
    {
        FakeInputMethods methods;
        // On entering the first text field, the fake should be asked to switch to this stored
        // name.
        appState().ImeName = QStringLiteral("拼音");
        Window w;
        auto *text = w.add(new TZBEdit);
        auto *number = w.add(new TZBEdit);
        number->behaviour().setEditType(TEditTypes::etFloat);
        auto *masked = w.add(new TZBMEdit);
        auto *list = w.add(new TZBDBLookupListBox);
        QVERIFY(w.show());

        Window::focus(text);
        QCOMPARE(methods.switched, QStringList{"拼音"});
        methods.activeNow = QStringLiteral("五笔");
        // Leaving the text field records the method now active (五笔) into ImeName. Entering a float
        // field then activates an empty name, which switches the input method off.
        Window::focus(number);
        QCOMPARE(appState().ImeName, "五笔");
        QCOMPARE(methods.switched.last(), "");
        methods.activeNow = QStringLiteral("拼音");
        // The masked edit takes text, so on entry it switches to the 五笔 recorded on leaving the
        // first text field.
        Window::focus(masked);
        QCOMPARE(appState().ImeName, "五笔"); // left a number field: nothing recorded
        QCOMPARE(methods.switched.last(), "五笔");
        // This name is not in installed(), so when the masked edit is left it must not replace
        // ImeName.
        methods.activeNow = QStringLiteral("未安装的输入法");
        const qsizetype switches = methods.switched.size();
        Window::focus(list);
        QCOMPARE(appState().ImeName, "五笔");        // not installed: not recorded
        QCOMPARE(methods.switched.size(), switches); // the list switches nothing on entry
    }

    // An edit destroyed while it has the focus (a window dropping a control, a dialog destroyed
    // before its window lost the focus) is left as any other, while its own parts are gone.
    void anEditDestroyedWithTheFocusIsLeft()
    {
        FakeInputMethods methods;
        // Each factory makes a fresh control of one kind, because the loop destroys the control it
        // has just tested.
        const auto edits = std::initializer_list<std::function<QWidget *()>>{
            [] { return new TZBEdit; }, [] { return new TZBComboBox; }, [] { return new TZBComboEdit; },
            [] { return new TZBDBEdit; }};
        Window w;
        QVERIFY(w.show());
        for (const auto &make : edits) {
            // Clearing ImeName on each pass means the check after delete proves a recording made
            // by this control alone.
            appState().ImeName.clear();
            QWidget *edit = w.add(make());
            Window::focus(edit);
            QVERIFY(edit->hasFocus());
            methods.activeNow = QStringLiteral("五笔");
            // The control is destroyed while it still has the focus. The check below shows the
            // active method was still recorded, as it is on a normal leave.
            delete edit;
            QCOMPARE(appState().ImeName, "五笔");
        }
    }

    void theEditButtonAnswersAltDown()
    {
        Window w;
        auto *edit = w.add(new TZBComboEdit);
        auto *buttonless = w.add(new TZBComboEdit);
        // A button width of 0 hides the button. The spy on this edit then checks that Alt+Down
        // does not emit buttonClicked either.
        buttonless->setButtonWidth(0);
        QVERIFY(w.show());
        QCOMPARE(edit->height(), 21);
        QCOMPARE(edit->button()->size(), QSize(21, 17));
        QVERIFY(buttonless->button()->isHidden());
        QSignalSpy picked(edit, &TZBComboEdit::buttonClicked);
        QSignalSpy notPicked(buttonless, &TZBComboEdit::buttonClicked);
        Window::focus(edit);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QTest::mouseClick(edit->button(), Qt::LeftButton);
        Window::focus(buttonless);
        QTest::keyClick(buttonless, Qt::Key_Down, Qt::AltModifier);
        // There were two presses on edit: Alt+Down from the keyboard, then a mouse click on the
        // button.
        QCOMPARE(picked.size(), 2);
        QCOMPARE(notPicked.size(), 0);
    }

    // A data-bound edit shows the current record, is read-only while browsing, writes what was
    // typed into the record when left, and shows the stored value again on Escape.
    void aBoundEditFollowsItsDataSet()
    {
        TestDatabase db;
        // Messages the controls would show are collected here instead. The test ends by requiring
        // there were none.
        RecordingMessages messages;
        db->exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME) VALUES ('A01', '会计'), ('A02', '出纳')"));
        PlainDataSet users;
        users.setDatabase(&db.db());
        users.setSql(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
        users.open();
        Window w;
        auto *name = w.add(new TZBDBEdit);
        name->bind(&users, QStringLiteral("USE_NAME"));
        QVERIFY(w.show());
        QCOMPARE(name->text(), "会计");
        // The dataset is browsing and the binding has its default read-only rule, so the edit
        // can't be typed into.
        QVERIFY(name->isReadOnly());
        // setMaxLength is never called here, so this limit of 20 comes from binding the edit to
        // USE_NAME.
        QCOMPARE(name->behaviour().MaxLength(), 20);
        users.next();
        QCOMPARE(name->text(), "出纳");

        // Putting the dataset into editing is what makes the bound edit writable.
        users.edit();
        QVERIFY(!name->isReadOnly());
        Window::focus(name);
        name->selectAll();
        typeInto(name, QStringLiteral("主管"));
        // Escape throws away what was typed and shows again the value stored in the record.
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), "出纳");
        name->selectAll();
        typeInto(name, QStringLiteral("主管"));
        // Typing alone does not write to the record; the old value is still there until the focus
        // leaves.
        QCOMPARE(users.text(QStringLiteral("USE_NAME")), "出纳");
        w.leave();
        QCOMPARE(users.text(QStringLiteral("USE_NAME")), "主管");

        // Typed text reaches the record without leaving the control when a window commits.
        Window::focus(name);
        name->selectAll();
        typeInto(name, QStringLiteral("经理"));
        // commitAll writes what this edit shows while it still has the focus, and it returns true
        // when it succeeds.
        QVERIFY(FieldBinding::commitAll(&w.widget));
        QCOMPARE(users.text(QStringLiteral("USE_NAME")), "经理");
        // Cancelling the edit brings the record back to its stored value, and the bound edit shows
        // that value again.
        users.cancel();
        QCOMPARE(name->text(), "出纳");
        QVERIFY(messages.texts().isEmpty());
    }

    // A control writable while browsing puts the record into editing when typing starts; a
    // number field refuses what it cannot hold.
    void typingStartsAnEditWhereTheControlMayWrite()
    {
        TestDatabase db;
        db->exec(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE(COMPOSE_ID, COMPOSE_NAME) VALUES (7, '其它')"));
        PlainDataSet groups;
        groups.setDatabase(&db.db());
        groups.setSql(QStringLiteral("SELECT * FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 7"));
        groups.open();
        Window w;
        auto *id = w.add(new TZBDBEdit);
        // With the rule Never, the edit stays writable while the dataset is browsing, so a key can
        // start an edit.
        id->binding().setReadOnlyRule(FieldBinding::ReadOnly::Never);
        id->bind(&groups, QStringLiteral("COMPOSE_ID"));
        QVERIFY(w.show());
        Window::focus(id);
        // end(false) moves the cursor after the stored 7 without selecting, so the key that gets
        // through is added to it instead of replacing it.
        id->end(false);
        // An integer field refuses x. A refused key must not start an edit, so the dataset stays
        // in Browse.
        QTest::keyClick(id, 'x');
        QCOMPARE(groups.state(), DataSet::State::Browse);
        QTest::keyClick(id, '8');
        QCOMPARE(groups.state(), DataSet::State::Edit);
        w.leave();
        // The typed 8 follows the stored 7, and leaving the field writes 78.
        QCOMPARE(groups.value(QStringLiteral("COMPOSE_ID")).toString(), "78");
    }

    // A change that starts no edit by itself (Backspace, a paste, a choice from a list) in a
    // control writable while browsing is what the edit it starts on leaving writes, not the
    // stored value the edit's start would show again.
    void changesMadeWhileBrowsingAreWritten()
    {
        TestDatabase db;
        RecordingMessages messages;
        db->exec(QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, STOP_RIGHT) "
                                "VALUES ('A01', '会计', '有效'), ('A02', '出纳', '有效')"));
        PlainDataSet users;
        users.setDatabase(&db.db());
        users.setSql(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
        users.open();
        PlainDataSet states;
        states.setDatabase(&db.db());
        states.setSql(
            QStringLiteral("SELECT '有效' AS K, '可以登录' AS N UNION ALL SELECT '停用', '不能登录' ORDER BY 1"));
        states.open();
        Window w;
        auto *name = w.add(new TZBDBEdit);
        name->binding().setReadOnlyRule(FieldBinding::ReadOnly::Never);
        name->bind(&users, QStringLiteral("USE_NAME"));
        auto *note = w.add(new TZBDBComboBox);
        note->addItems({QStringLiteral("新来的"), QStringLiteral("老员工")});
        note->binding().setReadOnlyRule(FieldBinding::ReadOnly::Never);
        note->bind(&users, QStringLiteral("NOTE"));
        auto *state = w.add(new TZBDBLookupComboBox);
        state->setListSource(&states, QStringLiteral("K"), QStringLiteral("N"));
        state->binding().setReadOnlyRule(FieldBinding::ReadOnly::Never);
        state->bind(&users, QStringLiteral("STOP_RIGHT"));
        QVERIFY(w.show());

        Window::focus(name);
        name->end(false);
        // The cursor is at the end of 会计, so Backspace removes 计. This changes the text without
        // starting an edit.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(users.state(), DataSet::State::Browse);
        w.leave();
        // Leaving starts the edit and writes what the edit shows (会), not the stored 会计 that
        // starting the edit would put back.
        QCOMPARE(users.text(QStringLiteral("USE_NAME")), "会");
        // Cancelling after each case puts the record back to its stored values before the next
        // case starts.
        users.cancel();

        // A paste, then typing, which starts the edit.
        Window::focus(name);
        name->selectAll();
        name->insert(QStringLiteral("主管")); // as a paste puts it in: no key press
        // The textEdited signal is raised by hand, as a real paste would raise it, so the binding
        // sees a change made by the user.
        emit name->textEdited(name->text());
        typeInto(name, QStringLiteral("A"));
        // The A is added after the pasted text, so the edit this key starts has not replaced the
        // paste with the stored value.
        QCOMPARE(name->text(), "主管A");
        w.leave();
        QCOMPARE(users.text(QStringLiteral("USE_NAME")), "主管A");
        users.cancel();

        note->setCurrentIndex(1);
        // The signal is raised by hand, as a real choice from the list would raise it after the
        // index changes.
        emit note->activated(1);
        QCOMPARE(note->currentText(), "老员工");
        QVERIFY(FieldBinding::commitAll(&w.widget));
        QCOMPARE(users.text(QStringLiteral("NOTE")), "老员工");
        users.cancel();

        state->setCurrentIndex(state->findText(QStringLiteral("不能登录")));
        emit state->activated(state->currentIndex());
        // A lookup choice writes the key 停用 for the name 不能登录 at once, with no leave and no
        // commitAll.
        QCOMPARE(users.text(QStringLiteral("STOP_RIGHT")), "停用");
        users.cancel();
        // After the cancel, both the text edit and the lookup show the stored values again.
        QCOMPARE(name->text(), "会计");
        QCOMPARE(state->currentText(), "可以登录");
        QVERIFY(messages.texts().isEmpty());
    }

    // A lookup shows the name of the key and writes the key of the name chosen.
    void lookupsWriteTheKeyOfTheChoice()
    {
        TestDatabase db;
        db->exec(
            QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_ID, USE_NAME, STOP_RIGHT) VALUES ('A01', '会计', '有效')"));
        PlainDataSet users;
        users.setDatabase(&db.db());
        users.setSql(QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
        users.open();
        PlainDataSet states;
        states.setDatabase(&db.db());
        states.setSql(
            QStringLiteral("SELECT '有效' AS K, '可以登录' AS N UNION ALL SELECT '停用', '不能登录' ORDER BY 1"));
        states.open();
        Window w;
        auto *combo = w.add(new TZBDBLookupComboBox);
        combo->setListSource(&states, QStringLiteral("K"), QStringLiteral("N"));
        combo->bind(&users, QStringLiteral("STOP_RIGHT"));
        auto *list = w.add(new TZBDBLookupListBox);
        list->setListSource(&states, QStringLiteral("K"), QStringLiteral("N"));
        list->bind(&users, QStringLiteral("STOP_RIGHT"));
        QVERIFY(w.show());
        QCOMPARE(combo->currentText(), "可以登录");
        // Both lookups turn the stored key 有效 into its name from the states list.
        QCOMPARE(list->currentItem()->text(), "可以登录");
        // The combo is bound with the default read-only rule, so it can't be changed while the
        // dataset is browsing.
        QVERIFY(combo->isReadOnly());

        users.edit();
        combo->setCurrentIndex(combo->findText(QStringLiteral("不能登录")));
        emit combo->activated(combo->currentIndex());
        QCOMPARE(users.text(QStringLiteral("STOP_RIGHT")), "停用");
        // The list box is bound to the same field, so it moves to the name of the key the combo
        // has just written.
        QCOMPARE(list->currentItem()->text(), "不能登录");
        // Choosing a row in the list is enough to write that row's key, 有效, into the record.
        list->setCurrentRow(list->row(list->findItems(QStringLiteral("可以登录"), Qt::MatchExactly).value(0)));
        QCOMPARE(users.text(QStringLiteral("STOP_RIGHT")), "有效");
    }

    void fieldsAcceptTheCharactersOfTheirKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        // Integers accept digits and signs only. The point and the exponent letters that a float
        // accepts are refused here.
        QTest::newRow("integer") << int(FieldKind::Integer) << "0123456789+-"
                                 << ".eE a,";
        QTest::newRow("float") << int(FieldKind::Float) << "0123456789+-.eE"
                               << " a,";
        // An empty refused column means no character is tried for refusal, so text fields are only
        // checked for accepting.
        QTest::newRow("text") << int(FieldKind::Text) << "a ,.会-"
                              << "";
    }
    void fieldsAcceptTheCharactersOfTheirKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        for (QChar c : accepted)
            QVERIFY2(FieldBinding::accepts(FieldKind(kind), c), qPrintable(QString(c)));
        for (QChar c : refused)
            QVERIFY2(!FieldBinding::accepts(FieldKind(kind), c), qPrintable(QString(c)));
    }

    void theLabelDrawsItsRelief_data()
    {
        using T = TZB3DLabel::TDrawType;
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QList<QPoint>>("before");
        QTest::addColumn<QPoint>("caption");
        QTest::newRow("none") << int(T::dtNone) << 2 << QList<QPoint>{} << QPoint();
        QTest::newRow("shadow") << int(T::dtShadow) << 2 << QList<QPoint>{{2, 2}} << QPoint();
        // A negative indent puts the shadow at the origin and moves the caption the other way: an
        // indent of -3 gives a caption offset of (3,3).
        QTest::newRow("negative shadow") << int(T::dtShadow) << -3 << QList<QPoint>{{0, 0}} << QPoint(3, 3);
        QTest::newRow("light raised") << int(T::dtLightRaised) << 2 << QList<QPoint>{{-1, -1}} << QPoint();
        // The heavy kinds draw two copies before the caption, on opposite sides, while the light
        // kinds draw one.
        QTest::newRow("heavy raised") << int(T::dtHeavyRaised) << 2 << QList<QPoint>{{-1, -1}, {1, 1}} << QPoint();
        QTest::newRow("light insert") << int(T::dtLightInsert) << 2 << QList<QPoint>{{1, 1}} << QPoint();
        QTest::newRow("heavy insert") << int(T::dtHeavyInsert) << 2 << QList<QPoint>{{1, 1}, {-1, -1}} << QPoint();
    }
    void theLabelDrawsItsRelief()
    {
        QFETCH(int, type);
        QFETCH(int, indent);
        TZB3DLabel label(QStringLiteral("daderozo"));
        label.setDrawType(TZB3DLabel::TDrawType(type));
        label.setShadowIndent(indent);
        QList<QPoint> offsets;
        // Only the offset of each drawing made before the caption is collected and compared with
        // the row.
        for (const TZB3DLabel::Drawing &d : label.drawingsBefore())
            offsets << d.offset;
        QTEST(offsets, "before");
        QTEST(label.captionOffset(), "caption");
        QCOMPARE(label.size(), QSize(66, 18));
    }

    // The value's low byte is red, its middle byte green and its high byte blue, so 0xC08000 gives
    // red 0, green 0x80 = 128 and blue 0xC0 = 192.
    void colourValuesAreBlueGreenRed() { QCOMPARE(ColourOf(0xC08000), QColor(0, 128, 192)); }
};

// QTEST_MAIN makes the application the widgets need. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInputControls)
#include "tst_inputcontrols.moc"
