#include "framework/query/dataset.h"
#include "framework/query/plaindataset.h"
#include "framework/ui/childnotice.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/storedlayout.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbedit.h"
#include "support/attach.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Stands in for the main window: records the notices posted to it, in order.
class NoticeRecorder : public QWidget
{
public:
    // Kinds in arrival order; windows holds each notice's sender at the same index, and as
    // QPointers a destroyed sender reads as null rather than dangling.
    QList<ChildNoticeEvent::Kind> notices;
    QList<QPointer<QWidget>> windows;

protected:
    bool event(QEvent *event) override
    {
        // ChildNoticeEvent::of yields null for any other event, which goes on to QWidget so
        // ordinary show, resize and focus handling still work.
        if (const ChildNoticeEvent *notice = ChildNoticeEvent::of(event)) {
            notices << notice->kind();
            windows << notice->window();
            return true;
        }
        return QWidget::event(event);
    }
};

// A grid that keeps a layout, counting its saves.
class LayoutGrid : public QTableWidget, public StoredLayout
{
public:
    using QTableWidget::QTableWidget;
    // Must point at the test's counter before the grid is destroyed, because SaveLayout increments
    // through it with no null check.
    int *saves = nullptr;
    void SaveLayout() override { ++*saves; }
};

// A separate top-level window owned by the main window. Its controls are created in the order
// first, grid, second, and the keys test expects focus to move through them in that order.
struct Window
{
    explicit Window(QWidget *main)
        : widget(new QWidget(main, Qt::Window))
    {
        first = new TZBEdit(widget);
        grid = new QTableWidget(3, 2, widget);
        second = new QLineEdit(widget);
        first->move(0, 0);
        grid->move(0, 40);
        second->move(0, 200);
        widget->resize(300, 260);
        binding = new TZBChild(widget);
    }
    QWidget *widget;
    TZBEdit *first;
    QTableWidget *grid;
    QLineEdit *second;
    TZBChild *binding;
};

} // namespace

class TestTZBChild : public QObject
{
    Q_OBJECT

    std::unique_ptr<NoticeRecorder> m_main;
    std::unique_ptr<RecordingMessages> m_messages;

private Q_SLOTS:
    void init()
    {
        m_main = std::make_unique<NoticeRecorder>();
        m_main->resize(1000, 700);
        m_main->show();
        m_messages = std::make_unique<RecordingMessages>();
    }
    // Resetting the main window first also destroys any fixture window still parented to it.
    void cleanup()
    {
        m_main.reset();
        m_messages.reset();
    }

    // A window takes one binding. A second construction throws std::logic_error, and TZBChild::of
    // still returns the first binding.
    void secondBindingOnAWindowIsRefused()
    {
        QWidget window;
        TZBChild first(&window);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TZBChild second(&window));
        QCOMPARE(TZBChild::of(&window), &first);
    }

    // After a hide, a second Show posts another Show notice but does not run OnShow again: two
    // notices, one handler call. With NotTopShow set, the window lacks the stay-on-top hint.
    void showPlacesOverTheMainWindowAndRunsTheShowHandlerOnce()
    {
        Window w(m_main.get());
        int shows = 0;
        w.binding->OnShow = [&shows] { ++shows; };
        w.binding->NotTopShow = true;
        w.binding->Attach();
        QCOMPARE(w.binding->Show(90), w.widget);
        QVERIFY(QTest::qWaitForWindowExposed(w.widget));
        QVERIFY(!(w.widget->windowFlags() & Qt::WindowStaysOnTopHint));
        w.widget->hide();
        w.binding->Show(90);
        QCOMPARE(shows, 1);
        QCoreApplication::processEvents();
        QCOMPARE(m_main->notices,
                 (QList<ChildNoticeEvent::Kind>{ChildNoticeEvent::Kind::Show, ChildNoticeEvent::Kind::Show}));
    }

    // From the rows, bit 1 of options lets Enter move focus and bit 2 lets Up and Down move it.
    // For example, options 1 leaves Down alone, options 2 leaves Enter alone, and 0 moves nothing.
    // Inside the grid, arrows stay with the grid while Enter moves on.
    void keys_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("handlerKeeps");
        QTest::addColumn<QString>("focusAfter");

        QTest::newRow("Enter moves on") << 3 << "first" << int(Qt::Key_Return) << false << "grid";
        QTest::newRow("Enter in the grid moves on") << 3 << "grid" << int(Qt::Key_Enter) << false << "second";
        QTest::newRow("Down moves on") << 3 << "first" << int(Qt::Key_Down) << false << "grid";
        QTest::newRow("Down in the grid stays") << 3 << "grid" << int(Qt::Key_Down) << false << "grid";
        QTest::newRow("Up goes back") << 3 << "second" << int(Qt::Key_Up) << false << "grid";
        QTest::newRow("Up in the grid stays") << 3 << "grid" << int(Qt::Key_Up) << false << "grid";
        // Here OnSelect sets handled to true, and that alone keeps the focus on first.
        QTest::newRow("the control's own say keeps the focus")
            << 3 << "first" << int(Qt::Key_Return) << true << "first";
        QTest::newRow("Options 1: Down left alone") << 1 << "first" << int(Qt::Key_Down) << false << "first";
        QTest::newRow("Options 1: Enter moves") << 1 << "first" << int(Qt::Key_Return) << false << "grid";
        QTest::newRow("Options 2: Enter left alone") << 2 << "first" << int(Qt::Key_Return) << false << "first";
        QTest::newRow("Options 0: nothing moves") << 0 << "second" << int(Qt::Key_Up) << false << "second";
    }
    void keys()
    {
        QFETCH(int, options);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(bool, handlerKeeps);
        QFETCH(QString, focusAfter);

        Window w(m_main.get());
        w.binding->Options = options;
        w.binding->NotTopShow = true;
        int selects = 0;
        w.first->behaviour().OnSelect = [&](bool &handled) {
            ++selects;
            handled = handlerKeeps;
        };
        QStringList ownKeys;
        // Returning false lets the binding go on with its own key handling. The test expects this
        // handler to run exactly once per key, whichever control has focus.
        w.binding->OnKeyDown = [&ownKeys](QKeyEvent *e) {
            ownKeys << QString::number(e->key());
            return false;
        };
        w.binding->Attach();
        w.binding->Show(90);
        // Active, not just exposed, because focus can only be set and checked in the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(w.widget));
        const QHash<QString, QWidget *> controls{{"first", w.first}, {"grid", w.grid}, {"second", w.second}};
        controls.value(start)->setFocus();
        QCOMPARE(QApplication::focusWidget(), controls.value(start));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        QCOMPARE(QApplication::focusWidget(), controls.value(focusAfter));
        QCOMPARE(ownKeys, QStringList{QString::number(key)}); // the window's own handler, once
        // OnSelect runs only for Return or Enter in first with bit 1 set. For example, "Enter
        // moves on" (options 3) expects 1 call, and "Options 2: Enter left alone" gives 2 & 1 ==
        // 0, so it expects none.
        const bool enterInFirst =
            start == QLatin1String("first") && (options & 1) && (key == Qt::Key_Return || key == Qt::Key_Enter);
        QCOMPARE(selects, enterInFirst ? 1 : 0);
    }

    // The current row starts at 1 of the grid's 3 rows, so Down ends on row 2 and Up on row 0.
    void arrowsInAGridCellEditorStayInTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("Down") << int(Qt::Key_Down) << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    }
    void arrowsInAGridCellEditorStayInTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, rowAfter);
        Window w(m_main.get());
        w.binding->NotTopShow = true;
        w.binding->Attach();
        w.binding->Show(90);
        QVERIFY(QTest::qWaitForWindowActive(w.widget));
        w.grid->setFocus();
        w.grid->setCurrentCell(1, 0);
        // Opening the cell editor moves focus into a child of the grid, which is why the checks
        // use isAncestorOf rather than equality.
        w.grid->edit(w.grid->currentIndex());
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && w.grid->isAncestorOf(editor));

        QTest::keyClick(editor, Qt::Key(key));

        QWidget *after = QApplication::focusWidget();
        // Focus may return to the grid or stay in an editor inside it. Either way it has not
        // jumped to the next control.
        QVERIFY(after == w.grid || w.grid->isAncestorOf(after));
        QCOMPARE(w.grid->currentRow(), rowAfter);
    }

    // A data set tagged 0 that is still in edit state blocks closing with a message. With any
    // other tag, the same edit state does not stop the close.
    void closeGuard_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("closes");
        QTest::newRow("tag 0 in editing keeps the window open") << 0 << false;
        QTest::newRow("another tag closes") << 5 << true;
    }
    void closeGuard()
    {
        QFETCH(int, tag);
        QFETCH(bool, closes);
        TestDatabase db;
        Window w(m_main.get());
        auto *dataSet = new PlainDataSet(w.widget);
        dataSet->setDatabase(&db.db());
        dataSet->setSql(QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE"));
        dataSet->setProperty("tag", tag);
        dataSet->open();
        // The edit state is what the close guard looks for.
        dataSet->edit();
        w.binding->NotTopShow = true;
        w.binding->Attach();
        w.binding->Show(90);
        QCoreApplication::processEvents();
        // Drops the Show notice so that only close notices are counted below.
        m_main->notices.clear();

        // QWidget::close returns false when the close was refused.
        QCOMPARE(w.widget->close(), closes);
        QCoreApplication::processEvents();
        if (!closes) {
            QCOMPARE(m_messages->texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
            // A refused close posts no Close notice.
            QVERIFY(m_main->notices.isEmpty());
            dataSet->cancel();
            QVERIFY(w.widget->close());
            QCoreApplication::processEvents();
        } else {
            QVERIFY(m_messages->texts().isEmpty());
        }
        // exactly one close notice: closing again posts none
        w.widget->close();
        QCoreApplication::processEvents();
        QCOMPARE(m_main->notices, QList<ChildNoticeEvent::Kind>{ChildNoticeEvent::Kind::Close});
        QCOMPARE(m_main->windows.first().data(), w.widget);
        // Once closed, the binding is no longer registered.
        QVERIFY(!w.binding->isRegistered());
        // WA_DeleteOnClose is not set here, so the test frees the window itself.
        delete w.widget;
    }

    // While OnCloseQuery returns false the close is refused; once it returns true the window
    // closes, and exactly one Close notice is posted.
    void ownCloseQueryDecidesAfterTheGuard()
    {
        Window w(m_main.get());
        bool mayClose = false;
        w.binding->OnCloseQuery = [&mayClose] { return mayClose; };
        w.binding->NotTopShow = true;
        w.binding->Attach();
        w.binding->Show(90);
        QVERIFY(!w.widget->close());
        mayClose = true;
        QVERIFY(w.widget->close());
        QCoreApplication::processEvents();
        QCOMPARE(m_main->notices.count(ChildNoticeEvent::Kind::Close), 1);
        delete w.widget;
    }

    void destroyingClosesDataSetsAndSavesLayouts()
    {
        TestDatabase db;
        Window w(m_main.get());
        int saves = 0;
        auto *grid = new LayoutGrid(w.widget);
        grid->saves = &saves;
        auto *dataSet = new PlainDataSet(w.widget);
        dataSet->setDatabase(&db.db());
        dataSet->setSql(QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE"));
        dataSet->open();
        // The data set is a child of the window and may already be gone when OnDestroy runs; a
        // null QPointer makes the check false.
        QPointer<DataSet> watched = dataSet;
        bool dataSetClosedFirst = false;
        // True only if the data sets were closed before OnDestroy ran.
        w.binding->OnDestroy = [&] { dataSetClosedFirst = watched && !watched->isActive(); };
        w.widget->setAttribute(Qt::WA_DeleteOnClose);
        w.binding->NotTopShow = true;
        w.binding->Attach();
        w.binding->Show(90);
        QPointer<QWidget> window = w.widget;
        QVERIFY(window->close());
        // WA_DeleteOnClose defers the deletion, so the test waits for the pointer to clear.
        QTRY_VERIFY(!window);
        // The LayoutGrid saved its layout exactly once during destruction.
        QCOMPARE(saves, 1);
        QVERIFY(dataSetClosedFirst);
    }

    void minimiseAndRestorePostHideAndShow()
    {
        Window w(m_main.get());
        w.binding->NotTopShow = true;
        w.binding->Attach();
        w.binding->Show(90);
        QCoreApplication::processEvents();
        m_main->notices.clear();
        w.widget->setWindowState(Qt::WindowMinimized);
        // Window state changes pass through the window system, so the test polls until the binding
        // reports the new state.
        QTRY_VERIFY(w.binding->isMinimised());
        w.widget->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!w.binding->isMinimised());
        QCoreApplication::processEvents();
        // Minimising posts Hide and restoring posts Show, in that order.
        QCOMPARE(m_main->notices,
                 (QList<ChildNoticeEvent::Kind>{ChildNoticeEvent::Kind::Hide, ChildNoticeEvent::Kind::Show}));
        delete w.widget;
    }
};

QTEST_MAIN(TestTZBChild)
#include "tst_tzbchild.moc"
