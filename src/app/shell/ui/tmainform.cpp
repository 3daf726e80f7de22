#include "app/shell/ui/tmainform.h"

#include "app/shell/shellcommand.h"
#include "app/shell/ui/clientpanel.h"
#include "app/shell/ui/shellcommandrunner.h"
#include "app/shell/ui/taboutform.h"
#include "app/shell/ui/tsetautoidform.h"
#include "app/shell/ui/tzbmain.h"
#include "framework/messages/guarded.h"
#include "framework/messages/messagesink.h"
#include "framework/query/dataset.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/system/workstationsettings.h"
#include "framework/ui/widgetfunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// The icons of the program, all from the Breeze theme.
struct IconOf
{
    const char *command;
    const char *icon;
};
const IconOf kIcons[] = {
    {"单位收支数据录入编辑", "financial-list"},
    {"单位收支台账录入编辑", "financial-account"},
    {"单位收支数据统计报表", "financial-report"},
    {"单位账款类别录入编辑", "financial-categories"},
    {"数据备份", "document-save-all"},
    {"退出[T]", "application-exit"},
    {"帮助", "help-whatsthis"},
    {"关于", "help-about"},
};

QString iconNameOf(const QString &command)
{
    for (const IconOf &i : kIcons) {
        if (command == QString::fromUtf8(i.command))
            return QString::fromLatin1(i.icon);
    }
    return {};
}

} // namespace

TMainForm::TMainForm(Database &db, AppState &state, MessageSink &messages, RightsSource &rights, QWidget *parent)
    : ChildHostWindow(parent)
    , m_db(db)
    , m_state(state)
    , m_messages(messages)
    , m_manager(new TZBMain(this, rights, messages))
    , m_runner(new ShellCommandRunner(*m_manager, state, messages, this))
{
    setManager(m_manager);
    setMinimumSize(600, 460);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(screen.left() - 4, screen.top() - 4, screen.width() + 9, screen.height() - 35);
    registerOwnServices();
    buildMenus();
    buildToolBar();
    buildClientArea();
    buildStatusBar();
    loadAppearance();
    updateCommandStates();
    m_state.MainClientWidth = width();
    m_state.MainClientHeight = height();
}

TMainForm::~TMainForm()
{
    closeAllDataSets();
}

void TMainForm::useIconTheme()
{
    // The system's Breeze theme where installed; the icons compiled into the program otherwise.
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral(":/icons")))
        paths << QStringLiteral(":/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon TMainForm::icon(const QString &name)
{
    return QIcon::fromTheme(name);
}

void TMainForm::registerOwnServices()
{
    using Kind = ShellCommand::Kind;
    m_runner->registerService(Kind::Exit, [this] { close(); });
    m_runner->registerService(Kind::About, [this] {
        TAboutForm about(this);
        about.exec();
    });
    m_runner->registerService(Kind::Help, [this] {
        // A help file that is missing or that nothing can open is said, not passed over in silence.
        if (!QFileInfo(m_state.HelpFile).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(m_state.HelpFile)))
            m_messages.warningFor(this,
                                  QStringLiteral("不能打开帮助文件") + QDir::toNativeSeparators(m_state.HelpFile));
    });
    m_runner->registerService(Kind::NumberSettings, [this] {
        TSetAutoIDForm settings(m_db, m_state, this);
        settings.exec();
    });
}

void TMainForm::setSafetyServices(const SafetyServices &services)
{
    using Kind = ShellCommand::Kind;
    m_safety = services;
    m_runner->registerService(Kind::Backup, services.backup);
    m_runner->registerService(Kind::Restore, services.restore);
    m_runner->registerService(Kind::Repair, services.repair);
    updateCommandStates();
}

void TMainForm::updateCommandStates()
{
    for (const ShellCommand &command : ShellCommands::table()) {
        QAction *item = m_actions.value(command.caption);
        const bool provided = m_runner->isProvided(command);
        item->setEnabled(provided);
        item->setStatusTip(provided ? QString() : ShellCommands::notProvidedTip());
    }
}

void TMainForm::buildMenus()
{
    const QStringList captions = ShellCommands::menuCaptions();
    QList<QMenu *> menus;
    for (const QString &caption : captions)
        menus << menuBar()->addMenu(caption);
    for (const ShellCommand &command : ShellCommands::table()) {
        QMenu *menu = menus.at(command.menu);
        if (command.separatorBefore)
            menu->addSeparator();
        QAction *item = menu->addAction(icon(iconNameOf(command.caption)), command.caption);
        item->setVisible(!command.hidden);
        if (!command.shortcut.isEmpty())
            item->setShortcut(QKeySequence(command.shortcut));
        connect(item, &QAction::triggered, this, guarded(this, [this, command] { m_runner->run(command); }));
        m_actions.insert(command.caption, item);
    }
    m_manager->setMainMenu(menuBar());
}

void TMainForm::buildToolBar()
{
    auto *bar = addToolBar(QStringLiteral("MainToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    const struct
    {
        const char *command;
        const char *hint;
    } buttons[] = {{"单位收支数据录入编辑", "单位收支资料管理"},
                   {"单位收支台账录入编辑", ""},
                   {"单位收支数据统计报表", "单位收支数据统计报表"},
                   {"数据备份", "数据备份"},
                   {"退出[T]", "关闭系统"}};
    for (const auto &b : buttons) {
        QAction *command = m_actions.value(QString::fromUtf8(b.command));
        auto *button = new QToolButton(bar);
        button->setFixedSize(62, 37);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(command->icon());
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setEnabled(command->isEnabled());
        connect(command, &QAction::changed, button, [button, command] { button->setEnabled(command->isEnabled()); });
        connect(button, &QToolButton::clicked, command, [command] {
            if (command->isEnabled())
                command->trigger();
        });
        bar->addWidget(button);
    }
}

void TMainForm::buildClientArea()
{
    auto *client = new ClientPanel(this);
    m_client = client;
    auto *outer = new QHBoxLayout(client);
    outer->setContentsMargins(20, 20, 20, 20);
    auto *central = new QFrame(client);
    central->setObjectName(QStringLiteral("MainPanel"));
    central->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    central->setAutoFillBackground(true);
    QPalette white = central->palette();
    white.setColor(QPalette::Window, Qt::white);
    central->setPalette(white);
    outer->addWidget(central);

    auto *inner = new QHBoxLayout(central);
    m_icons = new QListWidget(central);
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(48, 48));
    m_icons->setGridSize(QSize(150, 96));
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setFrameShape(QFrame::NoFrame);
    m_icons->setCursor(Qt::PointingHandCursor);
    m_icons->setToolTip(QStringLiteral("用鼠标左键双击图标"));
    m_icons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_icons->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_icons->setFixedSize(3 * 150 + 24, 2 * 96 + 24);
    for (const char *caption : {"单位收支数据录入编辑", "单位收支台账录入编辑", "单位收支数据统计报表",
                                "单位账款类别录入编辑", "单位部门资料录入编辑", "单位员工资料录入编辑"}) {
        const QString text = QString::fromUtf8(caption);
        auto *item = new QListWidgetItem(icon(iconNameOf(text)), text, m_icons);
        item->setToolTip(QStringLiteral("用鼠标左键双击图标"));
    }
    connect(m_icons, &QListWidget::itemDoubleClicked, this,
            guarded(this, [this](QListWidgetItem *item) { iconChosen(item); }));
    inner->addStretch();
    inner->addWidget(m_icons, 0, Qt::AlignCenter);
    inner->addStretch();
    m_manager->addPanel(client);
    setCentralWidget(client);
}

void TMainForm::iconChosen(QListWidgetItem *item)
{
    QAction *command = m_actions.value(item->text());
    if (!command)
        return;
    if (command->isEnabled())
        command->trigger();
    else if (!command->statusTip().isEmpty())
        m_messages.warningFor(this, command->statusTip());
    else
        m_messages.warningFor(this, QStringLiteral("请先关闭打开的其它窗口"));
}

void TMainForm::buildStatusBar()
{
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    m_footer = new QLabel(QStringLiteral("daderozo 单位收支管理"), this);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFixedWidth(qRound(screenWidth * 3 / 5.0));
    m_date = new QLabel(this);
    m_date->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_footer);
    statusBar()->addWidget(m_date, 1);
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    m_clock = new QTimer(this);
    m_clock->setInterval(100000);
    connect(m_clock, &QTimer::timeout, this,
            [this] { m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"))); });
}

QString TMainForm::footerText() const
{
    return m_footer->text();
}

QString TMainForm::dateText() const
{
    return m_date->text();
}

QColor TMainForm::clientColour() const
{
    return static_cast<ClientPanel *>(m_client)->colour();
}

void TMainForm::loadAppearance()
{
    auto *client = static_cast<ClientPanel *>(m_client);
    if (const QString picture = m_manager->ReadPicture(); !picture.isEmpty())
        client->loadPicture(picture);
    if (const QString colour = WorkstationSettings::ReadInteger(QStringLiteral("ZBCashColor")); !colour.isEmpty())
        client->setColour(ColourOf(static_cast<quint32>(colour.toLongLong())));
}

void TMainForm::updateCaption()
{
    setWindowTitle(m_state.OrgName + QStringLiteral("zudodidivaz"));
}

void TMainForm::showEvent(QShowEvent *event)
{
    ChildHostWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    updateCaption();
    m_clock->start();
    // After the window is on the screen, so the question stands over it.
    QTimer::singleShot(0, this, guarded(this, [this] { firstShow(); }));
}

void TMainForm::firstShow()
{
    // A server's database is backed up on the server, not by each workstation.
    if (m_state.JustEnrolled || !m_safety.startupBackup || m_db.backend() != Database::Backend::Sqlite)
        return;
    if (!SettingIsYes(m_db, QStringLiteral("不自动数据备份")))
        m_safety.startupBackup();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_manager->mayCloseMain()) {
        event->ignore();
        return;
    }
    closeAllDataSets();
    event->accept();
}

void TMainForm::closeAllDataSets()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const QList<DataSet *> dataSets = window->findChildren<DataSet *>();
        for (DataSet *dataSet : dataSets)
            dataSet->close();
    }
}
