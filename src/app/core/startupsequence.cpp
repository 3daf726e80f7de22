#include "app/core/startupsequence.h"

#include "app/core/startupui.h"
#include "app/core/straytablefiles.h"
#include "framework/messages/errorhandler.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/system/appstate.h"
#include "framework/system/datadirlock.h"
#include "framework/system/datafunctions.h"
#include "framework/system/engineconfig.h"
#include "framework/system/filefunctions.h"
#include "framework/system/installation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

StartupSequence::StartupSequence(StartupUi &ui)
    : m_ui(ui)
{}

StartupSequence::~StartupSequence()
{
    if (m_db && Database::primary() == m_db.get())
        Database::setPrimary(nullptr);
}

QString StartupSequence::aliasMissingMessage()
{
    return QStringLiteral(
               "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 "
               "以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，点兼容方式，把 以管理员身份运行此软件 "
               "打勾,然后重新打开软件。") +
           QStringLiteral("\n\r") +
           QStringLiteral(
               "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不要"
               "卸载和删除以前装的软件，换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");
}

StartupSequence::Outcome StartupSequence::run()
{
    resetAppState();
    AppState &state = appState();
    m_ui.showSplash();
    state.InstallDir = QDir::currentPath();
    state.TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // The data module: without the alias the program ends with its message and the reason.
    QString problem;
    const auto alias = EngineConfig::find(QString::fromLatin1(EngineConfig::mainAlias), &problem);
    if (!alias) {
        MessageSink::current().warning(aliasMissingMessage() + QStringLiteral("\n原因：") + problem);
        state.StartupAborted = true;
        return Outcome::AliasMissing;
    }

    // The help file lives beside the program.
    state.HelpFile = QDir(QCoreApplication::applicationDirPath()).filePath(state.HelpFile);
    if (!openDatabase(*alias))
        return m_secondInstance ? Outcome::Cancelled : Outcome::DatabaseFailed;
    state.DataDir = QDir::cleanPath(alias->dataDir);
    state.TempDir = TempFolder();
    // A server installation has no table files on this workstation: nothing stray to remove.
    if (alias->backend == EngineAlias::Backend::Sqlite) {
        state.InstallDir = StrayTableFiles::installDirOf(state.DataDir);
        StrayTableFiles::remove(state.InstallDir, state.DataDir);
    }
    const bool secondInstance = m_ui.isSecondInstance();

    double administrators = 0;
    try {
        readInstallationState();
        m_ui.finishSplash();
        administrators =
            ScalarNumber(*m_db, SqlStatement("SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'"));
    } catch (...) {
        // An enrolment on a database that cannot be read would rewrite an existing
        // installation's rights: end instead.
        HandleCurrentError();
        return Outcome::DatabaseFailed;
    }
    if (secondInstance)
        return Outcome::Cancelled;
    if (administrators > 0)
        return m_ui.runLogon(*m_db) ? Outcome::LoggedOn : Outcome::Cancelled;
    return m_ui.runEnrolment(*m_db) ? Outcome::Enrolled : Outcome::Cancelled;
}

// The database cannot be used: says why, and start-up ends.
static bool refuse(const QString &why)
{
    MessageSink::current().error(QStringLiteral("数据库打开过程发生错误\n") + why);
    return false;
}

bool StartupSequence::openDatabase(const EngineAlias &alias)
{
    if (alias.backend != EngineAlias::Backend::Sqlite)
        return openServerDatabase(alias);
    const QString dataDir = alias.dataDir;
    const QString file = QDir(dataDir).filePath(Database::sqliteFileName());
    // Never a local file in place of a server the configuration names.
    if (!Database::backendAvailable(alias))
        return refuse(QStringLiteral("数据库连接参数中的数据库类型 %1 在本版本中不能使用，请检查 %2。")
                          .arg(alias.backendName(), QDir::toNativeSeparators(EngineConfig::filePath())));
    if (!QFileInfo(file).isFile())
        return refuse(QStringLiteral("数据目录 %1 中没有数据库文件 %2，请先用安装程序 daderozo-install 建立数据库。")
                          .arg(QDir::toNativeSeparators(dataDir), Database::sqliteFileName()));
    if (const QString why = Installation::unwritableReason(dataDir); !why.isEmpty())
        return refuse(why + QStringLiteral("，本系统需要写入数据目录和其中的数据库文件。"));
    if (!takeLock(dataDir))
        return false;
    QString rejection;
    try {
        if (!openIdentified(alias, rejection))
            return refuse(
                QStringLiteral("数据库文件 %1 不能使用：%2。").arg(QDir::toNativeSeparators(file), rejection));
    } catch (...) {
        HandleCurrentError();
        return false;
    }
    if (const QString why = upgradeLayout(); !why.isEmpty())
        return refuse(QStringLiteral("数据库文件 %1 不能升级到本程序使用的结构，数据库没有改变：%2")
                          .arg(QDir::toNativeSeparators(file), why));
    Database::setPrimary(m_db.get());
    return true;
}

// Several workstations share the server's database: no lock of a data directory is taken.
bool StartupSequence::openServerDatabase(const EngineAlias &alias)
{
    const QString where = QStringLiteral("%1 (%2)").arg(
        alias.databaseName, alias.host.isEmpty() ? QStringLiteral("localhost") : alias.host);
    QString rejection;
    try {
        if (!openIdentified(alias, rejection))
            return refuse(QStringLiteral("服务器上的数据库 %1 不能使用：%2。").arg(where, rejection));
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("不能连接服务器上的数据库 %1：%2").arg(where, e.text()));
    } catch (...) {
        HandleCurrentError();
        return false;
    }
    if (const QString why = upgradeLayout(); !why.isEmpty())
        return refuse(
            QStringLiteral("服务器上的数据库 %1 不能升级到本程序使用的结构，数据库没有改变：%2").arg(where, why));
    Database::setPrimary(m_db.get());
    return true;
}

// Opens the connection and makes sure the database is one of ours before anything reads it:
// false, with the reason in rejection, when it is not. Failures to connect are thrown.
bool StartupSequence::openIdentified(const EngineAlias &alias, QString &rejection)
{
    try {
        m_db = Database::open(alias, QString::fromLatin1(connectionName), [&rejection](Database &db) {
            rejection = Installation::identifyDatabase(db);
            if (!rejection.isEmpty())
                throw SilentAbort();
        });
        return true;
    } catch (const SilentAbort &) {
        return false;
    }
}

// A database of an earlier layout is brought to this program's before anything reads it. The
// reason it cannot be, with the connection dropped; empty when done.
QString StartupSequence::upgradeLayout()
{
    try {
        Installation::upgradeDatabase(*m_db);
        return {};
    } catch (const DatabaseError &e) {
        m_db.reset();
        return e.text();
    }
}

bool StartupSequence::takeLock(const QString &dataDir)
{
    m_lock = std::make_unique<DataDirLock>(dataDir);
    if (m_lock->tryLock())
        return true;
    if (m_lock->state() == DataDirLock::State::Busy) {
        // Our own first instance is brought forward; anything else holding it is named.
        m_secondInstance = m_ui.isSecondInstanceEnding();
        if (!m_secondInstance)
            MessageSink::current().error(
                QStringLiteral("数据库打开过程发生错误\n数据目录 %1 中的数据库正被另一个运行中的"
                               "程序或安装程序使用，同一个数据库只能由一个程序使用。")
                    .arg(QDir::toNativeSeparators(dataDir)));
        return false;
    }
    MessageSink::current().error(
        QStringLiteral("数据库打开过程发生错误\n不能锁定数据目录：%1").arg(m_lock->errorString()));
    return false;
}

void StartupSequence::readInstallationState()
{
    AppState &state = appState();
    state.OrgName =
        ScalarText(*m_db, SqlStatement("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    state.AccountingFormat = !SettingIsYes(*m_db, QStringLiteral("非财务格式"));
    const auto caption = [this](const char *field, const QString &fallback) {
        SqlStatement s("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = ");
        s.text(QString::fromLatin1(field));
        const QString text = ScalarText(*m_db, s);
        return text.isEmpty() ? fallback : text;
    };
    state.EmployeeIdCaption = caption("EMPLOYEE_ID", QStringLiteral("员工编号"));
    state.EmployeeNameCaption = caption("EMPLOYEE_NAME", QStringLiteral("员工姓名"));
}

std::unique_ptr<Database> StartupSequence::takeDatabase()
{
    return std::move(m_db);
}
