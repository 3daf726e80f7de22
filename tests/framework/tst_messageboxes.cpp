#include "framework/messages/guarded.h"
#include "framework/messages/messageboxes.h"
#include "framework/messages/silentabort.h"
#include "framework/ui/chinesetranslation.h"
#include "framework/ui/guardedapplication.h"
#include "framework/ui/qtmessagesink.h"
#include "framework/ui/widgetfunctions.h"
#include "support/recordingmessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// What a box looked like when it appeared, and the button that was then clicked.
struct SeenBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    QWidget *parent = nullptr;
    QStringList buttons;
};

// Waits for the next message box to open, records it and clicks its button with that role.
void whenBoxOpens(SeenBox &seen, QMessageBox::StandardButton click)
{
    QTimer::singleShot(0, [&seen, click] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            whenBoxOpens(seen, click);
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.parent = box->parentWidget();
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(b->text());
        seen.buttons.sort();
        box->button(click)->click();
    });
}

// A sink that only lists what it was shown, installed by whoever holds it.
class ListSink final : public MessageSink
{
public:
    void warning(const QString &text) override { texts.append(text); }
    void error(const QString &text) override { texts.append(text); }
    bool confirm(const QString &text) override
    {
        texts.append(text);
        return false;
    }

    QStringList texts;
};

// An object whose event handling fails, as a faulty command would.
class FailingObject : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("event failed");
        return QObject::event(e);
    }
};

// A window whose close handling fails, as a failing save on closing would.
class FailingCloseWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *) override { throw std::runtime_error("save failed"); }
};

} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(installChineseTranslation(*QCoreApplication::instance())); }

    void boxesLookAsTheUserExpects_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("warning") << 0 << "提示信息" << int(QMessageBox::Warning) << "保存完毕" << QStringList{"确定"};
        QTest::newRow("error") << 1 << "错误信息" << int(QMessageBox::Critical) << "保存完毕" << QStringList{"确定"};
        QTest::newRow("question") << 2 << "提示信息" << int(QMessageBox::Question) << "保存完毕 ?"
                                  << QStringList{"否(&N)", "是(&Y)"};
    }
    void boxesLookAsTheUserExpects()
    {
        QFETCH(int, which);
        QtMessageSink sink;
        SeenBox seen;
        whenBoxOpens(seen, which == 2 ? QMessageBox::Yes : QMessageBox::Ok);
        const QString text = QStringLiteral("保存完毕");
        bool answer = false;
        if (which == 0)
            sink.warning(text);
        else if (which == 1)
            sink.error(text);
        else
            answer = sink.confirm(text);
        QTEST(seen.caption, "caption");
        QTEST(int(seen.icon), "icon");
        QTEST(seen.text, "text");
        QTEST(seen.buttons, "buttons");
        QVERIFY(seen.onTop);
        QCOMPARE(answer, which == 2);
    }

    void onlyYesConfirms()
    {
        QtMessageSink sink;
        SeenBox seen;
        whenBoxOpens(seen, QMessageBox::No);
        QVERIFY(!sink.confirm(QStringLiteral("删除该记录")));
    }

    void boxesSitOverTheirOwner()
    {
        QtMessageSink sink;
        QWidget mainWindow;
        sink.setMainWindow(&mainWindow);
        QWidget other;
        auto *child = new QPushButton(&other);
        other.show();
        SeenBox seen;
        whenBoxOpens(seen, QMessageBox::Ok);
        sink.warningFor(child, QStringLiteral("x"));
        QCOMPARE(seen.parent, &other);

        other.hide();
        QApplication::setActiveWindow(nullptr);
        SeenBox fallback;
        whenBoxOpens(fallback, QMessageBox::Ok);
        sink.error(QStringLiteral("x"));
        QCOMPARE(fallback.parent, &mainWindow);
    }

    // The window a box sits over is closed and deleted while the box waits: the box goes with it,
    // counts as not confirmed, and the program goes on.
    void ownerDeletedWhileBoxWaits_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("warning") << false;
        QTest::newRow("question") << true;
    }
    void ownerDeletedWhileBoxWaits()
    {
        QFETCH(bool, question);
        QtMessageSink sink;
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        QApplication::setActiveWindow(owner);
        std::function<void()> deleteOwnerOnceBoxOpens = [&] {
            if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                QTimer::singleShot(0, deleteOwnerOnceBoxOpens);
                return;
            }
            owner->deleteLater();
        };
        QTimer::singleShot(0, deleteOwnerOnceBoxOpens);
        if (question)
            QVERIFY(!sink.confirm(QStringLiteral("x")));
        else
            sink.warning(QStringLiteral("x"));
        QVERIFY(owner.isNull());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void explicitOwnerReachesTheSink()
    {
        RecordingMessages messages;
        QWidget window;
        ShowWarningFor(&window, QStringLiteral("w"));
        ShowErrorFor(&window, QStringLiteral("e"));
        QCOMPARE(messages.texts(RecordingMessages::Kind::Warning), QStringList{"w"});
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"e"});
    }

    // The program's boxes are installed through a scope declared after them: once it ends, a
    // box shown while the rest goes down reaches the previous sink, never the destroyed one.
    void scopedSinkIsUninstalledBeforeItGoes()
    {
        RecordingMessages outer;
        {
            ListSink boxes;
            const MessageSink::Scope installed(boxes);
            ShowWarning(QStringLiteral("inside"));
            QCOMPARE(boxes.texts, QStringList{"inside"});
        }
        ShowWarning(QStringLiteral("at shutdown"));
        QCOMPARE(outer.texts(), QStringList{"at shutdown"});
    }

    // A failing command connected through guarded() reports and the program goes on.
    void failingSlotIsReported()
    {
        RecordingMessages messages;
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, &button, guarded(&button, [&clicks] {
            if (++clicks == 1)
                throw std::runtime_error("first click failed");
            throw SilentAbort();
        }));
        button.click();
        button.click();
        QCOMPARE(clicks, 2);
        QCOMPARE(messages.texts(), QStringList{"std::runtime_error:first click failed"});
    }

    // An exception escaping an event handler is caught by the application object.
    void failingEventIsReported()
    {
        QVERIFY(qobject_cast<GuardedApplication *>(QCoreApplication::instance()));
        RecordingMessages messages;
        FailingObject receiver;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"std::runtime_error:event failed"});
    }

    // A window whose closing fails stays open, so that what it holds is not thrown away.
    void failingCloseKeepsTheWindowOpen()
    {
        RecordingMessages messages;
        FailingCloseWindow window;
        window.show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"std::runtime_error:save failed"});
    }

    void bringToFrontRestoresAndShows()
    {
        QWidget window;
        auto *child = new QPushButton(&window);
        window.setWindowState(Qt::WindowMinimized);
        BringToFront(child);
        QVERIFY(window.isVisible());
        QVERIFY(!window.windowState().testFlag(Qt::WindowMinimized));
        BringToFront(nullptr);
    }

    void comboFilledFromQueryColumn()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("combo"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT 'a' AS X, 1 AS N UNION ALL SELECT 'b', 2 ORDER BY 1")));
            QComboBox combo;
            combo.addItem(QStringLiteral("old"));
            FillComboItems(&combo, q, QStringLiteral("X"));
            QCOMPARE(combo.count(), 2);
            QCOMPARE(combo.itemText(1), QStringLiteral("b"));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("combo"));
    }
};

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    TestMessageBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messageboxes.moc"
