#include "app/shell/ui/tzbmain.h"

#include "app/shell/commandgate.h"
#include "framework/messages/guarded.h"
#include "framework/messages/messagesink.h"
#include "framework/system/workstationsettings.h"
#include "framework/ui/childnotice.h"
#include "framework/ui/widgetfunctions.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include <stdexcept>

namespace {

const char *const kManagerProperty = "daderozo_tzbmain";
const QString kKeyError = QStringLiteral("DIDAVIDEDU键打开或建立错误");

} // namespace

TZBMain::TZBMain(QWidget *mainWindow, RightsSource &rights, MessageSink &messages)
    : QObject(mainWindow)
    , m_main(mainWindow)
    , m_rights(rights)
    , m_messages(messages)
{
    if (mainWindow->property(kManagerProperty).toBool())
        throw std::logic_error("TZBMain");
    mainWindow->setProperty(kManagerProperty, true);
}

TZBMain::~TZBMain()
{
    if (m_main)
        m_main->setProperty(kManagerProperty, QVariant());
}

void TZBMain::setMainMenu(QMenuBar *menuBar)
{
    // The "打开的窗口" item starts visible with its blank caption; the first window names it.
    m_menuBar = menuBar;
}

void TZBMain::addPanel(QWidget *panel)
{
    m_panels << panel;
}

QMenu *TZBMain::openWindowsMenu() const
{
    if (!m_menuBar || MainMenuIndex < 0 || MainMenuIndex >= m_menuBar->actions().size())
        return nullptr;
    return m_menuBar->actions().at(MainMenuIndex)->menu();
}

QWidget *TZBMain::openWindow(const QString &name)
{
    QObject *window = m_children.find(name);
    rebuildMenu();
    return qobject_cast<QWidget *>(window);
}

bool TZBMain::ActivateIfOpen(const QString &name)
{
    QWidget *window = openWindow(name);
    if (!window)
        return false;
    BringToFront(window);
    return true;
}

void TZBMain::Register(const QString &name, QWidget *window, const std::function<void()> &handler,
                       const QString &caption)
{
    setPanelsHidden(true);
    m_children.add(name, window, caption);
    m_handlers.insert(window, handler);
    rebuildMenu();
}

bool TZBMain::CheckRight(const QString &groupName, const QString &functionName, const QString &userId)
{
    return m_rights.CheckRight(groupName, functionName, userId);
}

int TZBMain::openCount()
{
    if (m_children.purgeStale())
        rebuildMenu();
    // The old-data window gone without its close notice leaves nothing to be exclusive: keeping
    // the flag would refuse every command until a restart.
    if (m_children.isEmpty())
        m_exclusive = false;
    return static_cast<int>(m_children.size());
}

bool TZBMain::mayCloseMain()
{
    // Every entry counts, not only the newest: an older window may hold unsaved edits.
    if (openCount() == 0)
        return true;
    m_messages.warningFor(m_main, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    return false;
}

bool TZBMain::noticeEvent(QEvent *event)
{
    const ChildNoticeEvent *notice = ChildNoticeEvent::of(event);
    if (!notice)
        return false;
    QWidget *window = notice->window();
    const bool known = std::any_of(m_children.entries().begin(), m_children.entries().end(),
                                   [window](const ChildList::Entry &e) { return e.window == window; });
    if (!known)
        return true;
    switch (notice->kind()) {
    case ChildNoticeEvent::Kind::Hide:
        m_children.setVisible(window, false);
        if (!m_children.anyVisible())
            setPanelsHidden(false);
        break;
    case ChildNoticeEvent::Kind::Show:
        if (!m_children.anyVisible())
            setPanelsHidden(true);
        m_children.setVisible(window, true);
        break;
    case ChildNoticeEvent::Kind::Close:
        m_exclusive = false;
        m_children.setVisible(window, false);
        if (!m_children.anyVisible())
            setPanelsHidden(false);
        m_children.remove(window);
        m_handlers.remove(window);
        rebuildMenu();
        break;
    }
    return true;
}

void TZBMain::rebuildMenu()
{
    QMenu *menu = openWindowsMenu();
    if (!menu)
        return;
    menu->clear();
    const QList<ChildList::Entry> &entries = m_children.entries();
    // Items in the order the windows were opened.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        QAction *item = menu->addAction(it->caption);
        const std::function<void()> handler = m_handlers.value(it->window.data());
        // Like every command: what the handler raises (a window that cannot be made) is reported
        // here, never thrown through the menu.
        connect(item, &QAction::triggered, this, guarded(m_main.data(), [handler] {
                    if (handler)
                        handler();
                }));
    }
    QAction *top = menu->menuAction();
    if (entries.isEmpty()) {
        top->setText(QString());
        top->setVisible(false);
    } else {
        top->setText(QStringLiteral("打开的窗口"));
        top->setVisible(true);
    }
}

void TZBMain::setPanelsHidden(bool hidden)
{
    if (!m_main)
        return;
    if (IsHidePanel) {
        for (const QPointer<QWidget> &panel : std::as_const(m_panels)) {
            if (panel)
                panel->setVisible(!hidden);
        }
    }
    if (HideToolBar) {
        const QList<QToolBar *> bars = m_main->findChildren<QToolBar *>();
        for (QToolBar *bar : bars)
            bar->setVisible(!hidden);
        if (auto *mainPanel = m_main->findChild<QWidget *>(QStringLiteral("MainPanel")); mainPanel && hidden)
            mainPanel->setVisible(false);
    }
}

QString TZBMain::pictureFilter()
{
    return QStringLiteral("BMP,JPG,JPEG (*.[bB][mM][pP] *.[jJ][pP][gG] *.[jJ][pP][eE][gG])");
}

QString TZBMain::ReadPicture()
{
    if (!WorkstationSettings::readable()) {
        m_messages.warning(kKeyError);
        return {};
    }
    const QString path = WorkstationSettings::read(ImageFile);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString TZBMain::ChoosePicture(const std::function<QString()> &choose)
{
    if (!WorkstationSettings::readable()) {
        m_messages.warning(kKeyError);
        return {};
    }
    const QString path = choose();
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_messages.warning(QStringLiteral("图像文件不存在"));
        return {};
    }
    if (!WorkstationSettings::write(ImageFile, file.absoluteFilePath())) {
        m_messages.warning(kKeyError);
        return {};
    }
    return file.absoluteFilePath();
}

void TZBMain::ClearPicture()
{
    if (!WorkstationSettings::readable()) {
        m_messages.warning(kKeyError);
        return;
    }
    WorkstationSettings::remove(ImageFile);
}
