#include "app/shell/commandgate.h"
#include "app/shell/ui/shellcommandrunner.h"
#include "app/shell/ui/tmainform.h"
#include "app/shell/ui/tzbmain.h"
#include "framework/system/appstate.h"
#include "framework/system/workstationsettings.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbdform.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

namespace {

class FakeRights final : public RightsSource
{
public:
    QSet<QString> granted;
    bool CheckRight(const QString &, const QString &function, const QString &) override
    {
        return granted.contains(function);
    }
};

const QString statistics = QStringLiteral("单位收支数据统计报表");
const QString journal = QStringLiteral("单位收支数据录入编辑");
const QString purge = QStringLiteral("过时数据删除");

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    FakeRights m_rights;
    std::unique_ptr<TMainForm> m_form;
    int m_created = 0;

    QStringList openItems() const
    {
        QStringList items;
        const QList<QAction *> actions = m_form->manager().openWindowsMenu()->actions();
        for (const QAction *a : actions)
            items << a->text();
        return items;
    }
    QAction *openMenu() const { return m_form->manager().openWindowsMenu()->menuAction(); }
    QWidget *window(const QString &key) const { return m_form->manager().openWindow(key); }
    void choose(const QString &caption)
    {
        m_form->action(caption)->trigger();
        QCoreApplication::processEvents();
    }
    void closeWindow(const QString &key)
    {
        QPointer<QWidget> w = window(key);
        QVERIFY(w);
        QVERIFY(w->close());
        QTRY_VERIFY(!w);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Only the icons compiled into the program, as on a desktop without the theme.
        QIcon::setThemeSearchPaths({});
        TMainForm::useIconTheme();
    }

    void init()
    {
        resetAppState();
        appState().CurrentUserId = QStringLiteral("U1");
        appState().OrgName = QStringLiteral("某单位");
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
        m_rights.granted = {statistics, journal, purge};
        m_form = std::make_unique<TMainForm>(m_db->db(), appState(), *m_messages, m_rights);
        m_created = 0;
        const auto factory = [this](QWidget *owner) {
            ++m_created;
            auto *w = new QWidget(owner, Qt::Window);
            w->resize(400, 300);
            return w;
        };
        for (const char *key : {"MoneyIntoOutForm", "MoneyIntoOutQueryForm", "DeleteDataForm"})
            m_form->commands().registerFactory(QString::fromLatin1(key), factory);
        m_form->updateCommandStates();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCoreApplication::processEvents();
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != m_form.get() && w->parentWidget() == m_form.get())
                delete w;
        }
        m_form.reset();
        m_messages.reset();
        m_db.reset();
    }

    void mainWindowLooksAsTheSystemsHome()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("某单位zudodidivaz"));
        QCOMPARE(m_form->minimumSize(), QSize(600, 460));
        QStringList menus;
        for (const QAction *a : m_form->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"单位收支管理", "基本数据录入编辑", "系统管理", "帮助[F1]", " "}));
        QVERIFY(openMenu()->isVisible());
        QVERIFY(!m_form->action(QStringLiteral("设置窗口图像"))->isVisible());
        QCOMPARE(m_form->action(QStringLiteral("帮助"))->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(m_form->iconPanel()->count(), 6);
        QCOMPARE(m_form->dateText(), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
        QCOMPARE(m_form->clientColour(), QColor(0, 128, 192));
        // the icons come from the theme, also where the system has none
        QVERIFY(!TMainForm::icon(QStringLiteral("financial-list")).isNull());
    }

    void commandsWithoutWindowOrServiceAreDisabledWithATip()
    {
        QAction *users = m_form->action(QStringLiteral("单位部门资料录入编辑"));
        QVERIFY(!users->isEnabled());
        QCOMPARE(users->statusTip(), QStringLiteral("此功能在本版本中尚未提供"));
        QVERIFY(!m_form->action(QStringLiteral("数据备份"))->isEnabled());
        QVERIFY(m_form->action(statistics)->isEnabled());
        QVERIFY(m_form->action(QStringLiteral("关于"))->isEnabled());

        m_form->setSafetyServices({[] {}, {}, {}, {}});
        QVERIFY(m_form->action(QStringLiteral("数据备份"))->isEnabled());
        QVERIFY(!m_form->action(QStringLiteral("数据恢复"))->isEnabled());

        // double-clicking the icon of such a command says why nothing opens
        const auto items = m_form->iconPanel()->findItems(QStringLiteral("单位部门资料录入编辑"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        emit m_form->iconPanel()->itemDoubleClicked(items.first());
        QCOMPARE(m_messages->texts(), QStringList{"此功能在本版本中尚未提供"});
    }

    void sameCommandTwiceOpensOneWindowAndTheMenuFollows()
    {
        choose(statistics);
        choose(statistics);
        QCOMPARE(m_created, 1);
        QVERIFY(window(QStringLiteral("MoneyIntoOutQueryForm")));
        QCOMPARE(openMenu()->text(), QStringLiteral("打开的窗口"));
        QCOMPARE(openItems(), QStringList{statistics});

        // a second window by its icon
        const auto items = m_form->iconPanel()->findItems(journal, Qt::MatchExactly);
        emit m_form->iconPanel()->itemDoubleClicked(items.first());
        QCoreApplication::processEvents();
        QCOMPARE(m_created, 2);
        QCOMPARE(openItems(), (QStringList{statistics, journal}));

        // the menu item brings its window forward, creating none
        m_form->manager().openWindowsMenu()->actions().first()->trigger();
        QCOMPARE(m_created, 2);

        closeWindow(QStringLiteral("MoneyIntoOutQueryForm"));
        QCOMPARE(openItems(), QStringList{journal});
        QVERIFY(openMenu()->isVisible());
        closeWindow(QStringLiteral("MoneyIntoOutForm"));
        QVERIFY(openItems().isEmpty());
        QVERIFY(!openMenu()->isVisible());
        QVERIFY(openMenu()->text().isEmpty());
        QVERIFY(m_messages->texts().isEmpty());
    }

    void mainWindowStaysOpenWhileAnyChildExists()
    {
        choose(statistics);
        choose(journal);
        QCoreApplication::processEvents();
        // the newest window vanishes without its notice: its entry is stale, the older one lives
        delete window(QStringLiteral("MoneyIntoOutForm"));
        QVERIFY(!m_form->close());
        QCOMPARE(m_messages->texts(), QStringList{"请先关闭打开的全部子程序后,才能退出系统"});
        QCOMPARE(m_form->manager().children().size(), 1);
        QCOMPARE(openItems(), QStringList{statistics});

        closeWindow(QStringLiteral("MoneyIntoOutQueryForm"));
        QVERIFY(m_form->close());
        QCOMPARE(m_messages->texts().size(), 1);
    }

    void oldDataWindowIsExclusive()
    {
        choose(purge);
        QVERIFY(m_form->manager().IsExclusiveOpen());
        choose(statistics);
        QCOMPARE(m_messages->texts(), QStringList{"当数据备份与恢复窗口打开时,不能打开其它的窗口"});
        choose(purge); // brought forward
        QCOMPARE(m_created, 1);

        closeWindow(QStringLiteral("DeleteDataForm"));
        QVERIFY(!m_form->manager().IsExclusiveOpen());
        m_messages->clear();
        choose(statistics);
        QCOMPARE(m_created, 2);
        choose(purge);
        QCOMPARE(m_messages->texts(), QStringList{"请先关闭其它的窗口"});
        QCOMPARE(m_created, 2);
    }

    void refusalsNameTheFunction_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("systemUser");
        QTest::addColumn<QString>("message");
        QTest::newRow("no browse right") << statistics << true << "您没有在程序\"单位收支数据统计报表\"中的权限";
        QTest::newRow("old data, no right") << purge << true << "您没有在程序\"过时数据删除\"中的权限";
        QTest::newRow("numbering, not administrator")
            << "编号方式设置修改" << false << "只有系统管理员才能有设置修改编号方式的权限";
    }
    void refusalsNameTheFunction()
    {
        QFETCH(QString, command);
        QFETCH(bool, systemUser);
        QFETCH(QString, message);
        m_rights.granted.clear();
        appState().IsSystemUser = systemUser;
        choose(command);
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(m_created, 0);
        QVERIFY(m_form->manager().children().isEmpty());
    }

    void failingFactoryLeavesNoEntryAndNoFlag_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("factory raises") << true;
        QTest::newRow("factory gives nothing") << false;
    }
    void failingFactoryLeavesNoEntryAndNoFlag()
    {
        QFETCH(bool, throws);
        m_form->commands().registerFactory(QStringLiteral("DeleteDataForm"), [throws](QWidget *) -> QWidget * {
            if (throws)
                throw std::runtime_error("no window");
            return nullptr;
        });
        choose(purge);
        QVERIFY(m_form->manager().children().isEmpty());
        QVERIFY(!m_form->manager().IsExclusiveOpen());
        QCOMPARE(m_messages->texts(Kind::Error).size(), throws ? 1 : 0);
        choose(statistics);
        QCOMPARE(m_created, 1); // nothing is refused afterwards
    }

    void vanishedOldDataWindowLeavesNoExclusiveFlag()
    {
        choose(purge);
        QVERIFY(m_form->manager().IsExclusiveOpen());
        // gone without its close notice: a stale entry, and nothing left to be exclusive
        delete window(QStringLiteral("DeleteDataForm"));
        choose(statistics);
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(m_created, 2);
        QVERIFY(!m_form->manager().IsExclusiveOpen());
    }

    void windowMadeAsAPlainChildStillOpensOnItsOwn()
    {
        // a factory that forgot Qt::Window: the window must not land inside the main window
        m_form->commands().registerFactory(QStringLiteral("MoneyIntoOutQueryForm"), [](QWidget *owner) {
            auto *w = new QWidget(owner);
            new QLineEdit(w);
            return w;
        });
        choose(statistics);
        QWidget *opened = window(QStringLiteral("MoneyIntoOutQueryForm"));
        QVERIFY(opened);
        QVERIFY(opened->isWindow());
        QCOMPARE(opened->parentWidget(), m_form.get());
        QVERIFY(TZBChild::of(opened->findChild<QLineEdit *>()));
    }

    void bindingLeftUnattachedIsAttached()
    {
        // a window whose binding was never attached still tells the manager it closed
        m_form->commands().registerFactory(QStringLiteral("MoneyIntoOutQueryForm"), [](QWidget *owner) {
            auto *w = new QWidget(owner, Qt::Window);
            new TZBChild(w);
            return w;
        });
        choose(statistics);
        QVERIFY(TZBChild::of(window(QStringLiteral("MoneyIntoOutQueryForm")))->isRegistered());
        closeWindow(QStringLiteral("MoneyIntoOutQueryForm"));
        QVERIFY(openItems().isEmpty());
    }

    void baseWindowOpensThroughItsCommandAndClosesWithF12()
    {
        // A window on the base of the function windows, made with the main window's context.
        m_form->commands().registerFactory(QStringLiteral("MoneyIntoOutQueryForm"), [this](QWidget *owner) {
            return new TZBDForm(m_form->formContext(), owner);
        });
        choose(statistics);
        QPointer<TZBDForm> opened = qobject_cast<TZBDForm *>(window(QStringLiteral("MoneyIntoOutQueryForm")));
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->parentWidget(), m_form.get());
        // The tool bar's pictures come with the program.
        for (const QAction *button : {opened->AddButton, opened->SaveButton, opened->CloseButton})
            QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        // The key goes where the keyboard sends it: to the control with the focus.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == opened);
        QTest::keyClick(focus, Qt::Key_F12);
        QTRY_VERIFY(!opened);
        QCoreApplication::processEvents();
        QVERIFY(openItems().isEmpty());
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void missingHelpFileIsSaid()
    {
        appState().HelpFile = QStringLiteral("/nowhere/daderozo帮助.chm");
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QCOMPARE(m_messages->texts(), QStringList{"不能打开帮助文件/nowhere/daderozo帮助.chm"});
    }

    void openWindowsItemReportsAFailingReopen()
    {
        choose(statistics);
        m_form->commands().registerFactory(QStringLiteral("MoneyIntoOutQueryForm"),
                                           [](QWidget *) -> QWidget * { throw std::runtime_error("no window"); });
        // the window vanished unnoticed: its item opens it anew, and that fails
        QWidget *gone = window(QStringLiteral("MoneyIntoOutQueryForm"));
        QAction *item = m_form->manager().openWindowsMenu()->actions().first();
        delete gone;
        item->trigger();
        QCOMPARE(m_messages->texts(Kind::Error).size(), 1);
        QVERIFY(m_form->manager().children().isEmpty());
    }

    void badWorkstationValuesAreIgnored()
    {
        WorkstationSettings::write(QStringLiteral("ZBCashColor"), QStringLiteral("abc"));
        WorkstationSettings::write(QStringLiteral("ZERade"), QStringLiteral("/nowhere/picture.bmp"));
        TMainForm form(m_db->db(), appState(), *m_messages, m_rights);
        QCOMPARE(form.clientColour(), QColor(0, 128, 192));
        QVERIFY(form.manager().ReadPicture().isEmpty());
        WorkstationSettings::write(QStringLiteral("ZBCashColor"), QStringLiteral("255"));
        TMainForm red(m_db->db(), appState(), *m_messages, m_rights);
        QCOMPARE(red.clientColour(), QColor(255, 0, 0));
        WorkstationSettings::remove(QStringLiteral("ZBCashColor"));
        WorkstationSettings::remove(QStringLiteral("ZERade"));
        QVERIFY(m_messages->texts().isEmpty());
    }

    void pictureFilterTakesAnyCase()
    {
        const QString filter = TZBMain::pictureFilter();
        const QString patterns = filter.section(QLatin1Char('('), 1).chopped(1);
        for (const char *name : {"a.bmp", "a.BMP", "a.Jpg", "a.jPeG", "a.JPEG"}) {
            bool matched = false;
            for (const QString &p : patterns.split(QLatin1Char(' ')))
                matched = matched || QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                                         .match(QString::fromLatin1(name))
                                         .hasMatch();
            QVERIFY2(matched, name);
        }
    }

private:
    using Kind = RecordingMessages::Kind;
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
