/*
 * Drives the application's start-up end to end against installations made inside a temporary
 * directory. Installation::create writes a data directory and registers its alias.
 * StartupSequence::run reads the engine configuration, opens and checks the database, and ends in
 * a logon or enrolment dialog that FakeUi answers. init() gives each test a fresh root and sets
 * DADEROZO_CONFIG_DIR to its config folder. Tests then check the outcome, the messages
 * RecordingMessages captured, appState(), the primary Database, the data-directory lock, file
 * permissions, and that refused configurations, databases and stray-file removals leave files as
 * the test expects.
 */
#include "app/core/startupsequence.h"
#include "app/core/startupui.h"
#include "app/core/straytablefiles.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/system/datadirlock.h"
#include "framework/system/datafunctions.h"
#include "framework/system/engineconfig.h"
#include "framework/system/installation.h"
#include "framework/system/schemaupgrade.h"
#include "schema/tables.h"
#include "support/firstlayout.h"
#include "support/recordingmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records what the start-up asked of the screen and answers the dialogs as scripted.
class FakeUi final : public StartupUi
{
public:
    // Names of the UI calls in the order they came. Tests compare the whole list, so an extra or
    // reordered call fails.
    QStringList calls;
    // Returned by both dialogs; false stands for a cancelled dialog.
    bool dialogAnswer = true;
    // Returned by isSecondInstance, so a test can make the start-up find an earlier instance.
    bool secondInstance = false;

    void showSplash() override { calls << "splash"; }
    void finishSplash() override { calls << "finishSplash"; }
    bool isSecondInstance() override { return secondInstance; }
    // The database is ignored. Only the call and the scripted answer matter.
    bool runLogon(Database &) override
    {
        calls << "logon";
        return dialogAnswer;
    }
    bool runEnrolment(Database &) override
    {
        calls << "enrolment";
        return dialogAnswer;
    }
};

// Returns an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file, or truncates it, and leaves one byte in it. Only its existence and name matter
// to the tests.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Set by install() or directly by tests that create their own installation. The helpers below
    // reach the SQLite file through it.
    QString m_dataDir;

    // A new installation under <root>/Soft/Data with its alias in <root>/config.
    void install()
    {
        // The data directory sits under Soft, which choosesLogonOrEnrolment expects as InstallDir.
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
    }
    // Runs the start-up, which must end with one error naming reason, without a dialog or a
    // connection.
    void expectRefused(const QString &reason)
    {
        // The refusal must produce exactly one error message, and no primary database may be left
        // behind.
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::DatabaseFailed);
        const QStringList errors = messages.texts(RecordingMessages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(reason), qPrintable(errors[0]));
        QVERIFY(!ui.calls.contains("enrolment"));
        QCOMPARE(Database::primary(), nullptr);
    }
    void execOnInstallation(const QString &sql)
    {
        // A separate connection named setup to the installation's file. It is released when the
        // call returns, before any start-up in the test opens the same file.
        auto db = Database::openSqliteFile(QDir(m_dataDir).filePath(Database::sqliteFileName()), "setup");
        db->exec(sql);
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the unique_ptr deletes the previous test's temporary directory, so each test
        // starts from an empty root.
        m_root = std::make_unique<QTemporaryDir>();
        // Sets the config folder under this root before any test code runs.
        qputenv("DADEROZO_CONFIG_DIR", m_root->filePath("config").toUtf8());
    }

    void choosesLogonOrEnrolment_data()
    {
        QTest::addColumn<QStringList>("users"); // SYS_USER values of the users
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("outcome");
        using O = StartupSequence::Outcome;
        // An installation with no users, or with users whose SYS_USER is not 是, leads to
        // enrolment. One user with 是 leads to logon.
        QTest::newRow("no users") << QStringList{} << true << "enrolment" << int(O::Enrolled);
        QTest::newRow("users but no administrator") << QStringList{"否", ""} << true << "enrolment" << int(O::Enrolled);
        QTest::newRow("an administrator") << QStringList{"否", "是"} << true << "logon" << int(O::LoggedOn);
        // A false dialog answer gives Cancelled in either dialog.
        QTest::newRow("logon cancelled") << QStringList{"是"} << false << "logon" << int(O::Cancelled);
        QTest::newRow("enrolment cancelled") << QStringList{} << false << "enrolment" << int(O::Cancelled);
    }
    void choosesLogonOrEnrolment()
    {
        QFETCH(QStringList, users);
        QFETCH(bool, answer);
        QFETCH(QString, dialog);
        QFETCH(int, outcome);
        install();
        // One row per list entry, with ids 0, 1, … and names u0, u1, …, and the entry as SYS_USER.
        for (int i = 0; i < users.size(); ++i)
            execOnInstallation(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER) "
                                              "VALUES ('%1', 'u%1', 'p', '%2')")
                                   .arg(i)
                                   .arg(users.at(i)));
        RecordingMessages messages;
        FakeUi ui;
        ui.dialogAnswer = answer;
        StartupSequence startup(ui);
        QCOMPARE(int(startup.run()), outcome);
        // Splash, then finishing it, then exactly one dialog, and no message at all.
        QCOMPARE(ui.calls, (QStringList{"splash", "finishSplash", dialog}));
        QVERIFY(messages.shown.isEmpty());
        // DataDir is compared in cleaned form. InstallDir is the parent of the data directory.
        QCOMPARE(appState().DataDir, QDir::cleanPath(m_dataDir));
        QCOMPARE(appState().InstallDir, m_root->filePath("Soft"));
        QCOMPARE(Database::primary()->connectionName(), QStringLiteral("ZBCashDataBase"));
    }

    void readsOrganisationAndCaptions()
    {
        install();
        RecordingMessages messages;
        FakeUi ui;
        {
            StartupSequence startup(ui);
            startup.run();
            // No row "G001": the name stays empty; no settings: accounting format; default captions.
            QCOMPARE(appState().OrgName, QString());
            QVERIFY(appState().AccountingFormat);
            QCOMPARE(appState().EmployeeIdCaption, QStringLiteral("员工编号"));
            QCOMPARE(appState().EmployeeNameCaption, QStringLiteral("员工姓名"));
        }
        // Seeds an organisation row, one setting and one employee caption, then runs the start-up
        // again on the changed database.
        execOnInstallation(
            "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('G001', 'G002', '某某学校')");
        execOnInstallation("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('非财务格式', '是')");
        execOnInstallation(
            "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME) VALUES ('EMPLOYEE_ID', '工号')");
        StartupSequence startup(ui);
        startup.run();
        QCOMPARE(appState().OrgName, QStringLiteral("某某学校"));
        QVERIFY(!appState().AccountingFormat);
        QCOMPARE(appState().EmployeeIdCaption, QStringLiteral("工号"));
        // Only the employee-id caption was seeded. The name caption keeps its default.
        QCOMPARE(appState().EmployeeNameCaption, QStringLiteral("员工姓名"));
        QCOMPARE(appState().CurrentUserId, QStringLiteral("G001"));
        QCOMPARE(appState().BrowseColor, 0xF1FAFEu);
        QCOMPARE(appState().HelpFile, QCoreApplication::applicationDirPath() + QStringLiteral("/daderozo帮助.chm"));
        // Temporary files go to a folder of the user's own, never to the shared directory.
        const QString temp = appState().TempDir;
        QVERIFY(QFileInfo(temp).isDir());
        QVERIFY(QDir(temp) != QDir(QDir::tempPath()));
        constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(temp) & others, QFileDevice::Permissions());
    }

    void endsWithoutDialogWhenConfigurationIsUnusable_data()
    {
        QTest::addColumn<QByteArray>("config"); // engine.ini content; empty: no file at all
        QTest::addColumn<QString>("reason");    // in the message's last line
        QTest::newRow("no configuration") << QByteArray() << "没有数据库连接参数文件";
        // The explicit size keeps the leading NUL byte, where the one-argument constructor would
        // stop. 16 covers the 15 written bytes plus the literal's terminating NUL.
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\x01garbage", 16) << "不能识别的内容";
        // A line starting with # is not accepted syntax, so this counts as unrecognised content.
        QTest::newRow("comment with #") << QByteArray("# mine\n[ZBACashLink]\nDataDir=/tmp\n") << "不能识别的内容";
        QTest::newRow("other alias only") << QByteArray("[OtherLink]\nDataDir=/tmp\n") << "中没有别名 ZBACashLink";
        QTest::newRow("unknown backend") << QByteArray("[ZBACashLink]\nBackend=dbase\nDataDir=/tmp\n")
                                         << "数据库类型 dbase 不能识别";
        QTest::newRow("relative data directory")
            << QByteArray("[ZBACashLink]\nDataDir=Soft/Data\n") << "数据目录 Soft/Data 不是绝对路径";
        QTest::newRow("no data directory") << QByteArray("[ZBACashLink]\nBackend=sqlite\n") << "缺少数据目录 DataDir";
    }
    void endsWithoutDialogWhenConfigurationIsUnusable()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, reason);
        // An empty config means no engine.ini is written at all.
        if (!config.isEmpty()) {
            QDir().mkpath(EngineConfig::configDir());
            QFile f(EngineConfig::filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(config);
        }
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        // A configuration that cannot be used ends after the splash, with no finishSplash and no
        // dialog.
        QCOMPARE(startup.run(), StartupSequence::Outcome::AliasMissing);
        QCOMPARE(ui.calls, QStringList{"splash"});
        const QStringList warnings = messages.texts(RecordingMessages::Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        // The two paragraphs as they are, then one line with the reason.
        QVERIFY(warnings[0].startsWith(StartupSequence::aliasMissingMessage() + "\n原因："));
        // Skips the fixed message and its newline. What is left is the reason line, which must
        // name the reason and contain no further newline.
        const QString last = warnings[0].mid(StartupSequence::aliasMissingMessage().size() + 1);
        QVERIFY2(last.contains(reason), qPrintable(last));
        QVERIFY(!last.contains('\n'));
        // The fixed message's \n\r pair between its paragraphs is expected exactly as written.
        QVERIFY(StartupSequence::aliasMissingMessage().contains("打勾,然后重新打开软件。\n\r2.如果打勾后"));
        QVERIFY(appState().StartupAborted);
    }

    void missingDatabaseIsReportedAndNotCreated()
    {
        EngineAlias alias;
        // The alias points at a directory that was never created.
        alias.name = "ZBACashLink";
        alias.dataDir = m_root->filePath("Empty/Data");
        QVERIFY(EngineConfig::registerAlias(alias));
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::DatabaseFailed);
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error).size(), 1);
        // The start-up fails without creating a SQLite file where the alias points.
        QVERIFY(!QFile::exists(QDir(alias.dataDir).filePath(Database::sqliteFileName())));
        QVERIFY(!ui.calls.contains("enrolment"));
    }

    void unreadableDatabaseEndsWithoutEnrolment()
    {
        install();
        // Drops a table the start-up reads. It must fail with a message and not fall back to
        // enrolment.
        execOnInstallation("DROP TABLE SYS_USER_TABLE");
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::DatabaseFailed);
        QVERIFY(!messages.shown.isEmpty());
        QVERIFY(!ui.calls.contains("enrolment"));
    }

    // A database of the first layout is upgraded at start-up and keeps its rows; one of a newer
    // layout is refused unchanged.
    void olderLayoutIsUpgradedNewerRefused()
    {
        install();
        // A row seeded before the downgrade shows whether the upgrade keeps data.
        execOnInstallation("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('keep', 'me')");
        {
            // The downgrade runs on its own connection, released at the end of the block before
            // the start-up opens the file.
            auto db = Database::openSqliteFile(QDir(m_dataDir).filePath(Database::sqliteFileName()), "old");
            FirstLayout::downgrade(*db);
        }
        {
            RecordingMessages messages;
            FakeUi ui;
            StartupSequence startup(ui);
            // Enrolled because no user was seeded. The upgrade itself must show no message.
            QCOMPARE(startup.run(), StartupSequence::Outcome::Enrolled);
            QVERIFY(messages.shown.isEmpty());
            Database &db = *Database::primary();
            QCOMPARE(SchemaUpgrade::version(db), Schema::layoutVersion);
            QCOMPARE(ScalarText(db, SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'keep'")), "me");
            QVERIFY(db.handle().record("SYS_ID_TABLE").contains(Schema::rowIdColumn()));
        }
        // A layout number above the program's. The start-up must refuse it, and the check below
        // reads 99 back, unchanged.
        execOnInstallation("UPDATE SYS_SCHEMA_VERSION SET SCHEMA_VERSION = 99");
        expectRefused("数据库的结构版本为 99");
        auto db = Database::openSqliteFile(QDir(m_dataDir).filePath(Database::sqliteFileName()), "check");
        QCOMPARE(SchemaUpgrade::version(*db), 99);
    }

    void secondInstanceEndsWithoutDialog()
    {
        install();
        FakeUi ui;
        ui.secondInstance = true;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::Cancelled);
        QVERIFY(!ui.calls.contains("enrolment"));
    }

    void installationRefusesToOverwrite()
    {
        install();
        // A row that a wrongly repeated installation would wipe.
        execOnInstallation("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('keep', 'me')");
        QString error;
        // Creating over an existing installation fails with an error and keeps the row.
        QVERIFY(!Installation::create(m_dataDir, &error));
        QVERIFY(!error.isEmpty());
        auto db = Database::openSqliteFile(QDir(m_dataDir).filePath(Database::sqliteFileName()), "check");
        QSqlQuery q = db->exec(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'keep'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("me"));
    }

    // When the alias cannot be registered the new database must not stay behind: a second try,
    // once the configuration is writable, would otherwise be refused as an existing installation.
    void failedInstallationLeavesNoDatabase()
    {
        // Makes a folder where engine.ini belongs, so registering the alias must fail.
        QVERIFY(QDir().mkpath(EngineConfig::filePath())); // a folder where the file belongs
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY(!Installation::create(m_dataDir, &error));
        QVERIFY(!error.isEmpty());
        // After the failure only the lock file may remain in the data directory; the new database
        // is gone.
        QCOMPARE(QDir(m_dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{DataDirLock::fileName()});

        // With the folder removed, the same call succeeds, and the main alias can then be found.
        QVERIFY(QDir(EngineConfig::filePath()).removeRecursively());
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
        QVERIFY(EngineConfig::find(QString::fromLatin1(EngineConfig::mainAlias)));
    }

    // An engine configuration that cannot be parsed cleanly may hold someone's hand-written
    // aliases: a failed installation must leave it byte for byte as it was instead of replacing it
    // with an alias whose database was just removed again.
    void unparsableConfigurationIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("config");
        // Rows cover an unclosed section with stray bytes, a # comment, a line without =, and a
        // UTF-8 byte-order mark.
        QTest::newRow("garbage") << QByteArray("[ZBACashLink\nDataDir=/somewhere else\n\x01\xff[Other");
        QTest::newRow("comment with #") << QByteArray("# the old disk\n[ZBACashLink]\nDataDir=/mnt/old\n");
        QTest::newRow("line without =") << QByteArray("[OtherLink]\nDataDir=/x\nstray words\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[OtherLink]\nDataDir=/x\n");
    }
    void unparsableConfigurationIsLeftAlone()
    {
        QFETCH(QByteArray, config);
        QVERIFY(QDir().mkpath(EngineConfig::configDir()));
        {
            QFile f(EngineConfig::filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(config);
        }
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY(!Installation::create(m_dataDir, &error));
        // The error must name the configuration file that blocked the installation.
        QVERIFY(error.contains(EngineConfig::filePath()));
        QFile f(EngineConfig::filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is read back and compared byte for byte with what was written.
        QCOMPARE(f.readAll(), config);
        QVERIFY(!QFile::exists(QDir(m_dataDir).filePath(Database::sqliteFileName())));
        // No temporary or backup file may stay beside engine.ini.
        QCOMPARE(QDir(EngineConfig::configDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"engine.ini"});
    }

    // Whatever directory the installation registered is the one the start-up opens, blanks at
    // the end of its name included.
    void startsFromTheRegisteredDirectory()
    {
        // The trailing blank is part of the directory name and is kept by Installation::create.
        m_dataDir = m_root->filePath("Soft/Data ");
        QString error;
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::Enrolled);
        // QDir::cleanPath leaves the blank, so the opened directory must keep it too.
        QCOMPARE(appState().DataDir, QDir::cleanPath(m_dataDir));
    }

    void removesStrayTableFiles_data()
    {
        // The data directory as a caller might give it. Trailing separators must not change which
        // parent counts as the installation.
        QTest::addColumn<QString>("dataDirAsGiven");
        QTest::newRow("plain") << "Soft/Data";
        QTest::newRow("trailing separator") << "Soft/Data/";
        QTest::newRow("trailing separators") << "Soft/Data//";
    }
    void removesStrayTableFiles()
    {
        QFETCH(QString, dataDirAsGiven);
        const QString soft = m_root->filePath("Soft");
        QVERIFY(QDir().mkpath(soft + "/Data"));
        // Expected after removal: OLD.DB and old.mb are gone in either letter case, both
        // SYS_BACK_TABLE.DB spellings stay, notes.txt stays, and IN.DB inside the data directory
        // stays.
        for (const char *name :
             {"OLD.DB", "old.mb", "SYS_BACK_TABLE.DB", "sys_back_table.db", "notes.txt", "Data/IN.DB"})
            touch(soft + "/" + name);
        // The marker file is what makes Soft an installation directory.
        touch(soft + "/" + Installation::markerFileName());
        // LINK.DB is a symbolic link to notes.txt. It is expected to survive although its name
        // ends in .DB.
        QVERIFY(QFile::link(soft + "/notes.txt", soft + "/LINK.DB"));
        const QString given = m_root->path() + "/" + dataDirAsGiven;
        // Strips trailing separators and takes the parent, giving Soft for all three rows.
        const QString install = StrayTableFiles::installDirOf(given);
        QCOMPARE(install, soft);
        StrayTableFiles::remove(install, given);
        QCOMPARE(QDir(soft).entryList(QDir::Files | QDir::System, QDir::Name),
                 (QStringList{"LINK.DB", "SYS_BACK_TABLE.DB", "notes.txt", "sys_back_table.db"}));
        QVERIFY(QFile::exists(soft + "/Data/IN.DB"));
    }

    // Blanks belong to a directory's name: "Soft " is the installation, "Soft" beside it is not.
    void removesOnlyFromTheInstallationDirectory()
    {
        // Both directories carry the marker. Only the one above the data directory may lose files.
        const QString soft = m_root->filePath("Soft ");
        const QString other = m_root->filePath("Soft");
        QVERIFY(QDir().mkpath(soft + "/Data"));
        QVERIFY(QDir().mkpath(other));
        touch(soft + "/OLD.DB");
        touch(other + "/KEEP.DB");
        touch(soft + "/" + Installation::markerFileName());
        touch(other + "/" + Installation::markerFileName());
        const QString install = StrayTableFiles::installDirOf(soft + "/Data");
        QCOMPARE(install, soft);
        QVERIFY(StrayTableFiles::remove(install, soft + "/Data"));
        QVERIFY(!QFile::exists(soft + "/OLD.DB"));
        QVERIFY(QFile::exists(other + "/KEEP.DB"));
    }

    void neverRemovesInsideTheDataDirectory()
    {
        const QString data = m_root->filePath("Data");
        QVERIFY(QDir().mkpath(data));
        touch(data + "/KEEP.DB");
        // Each call returns false and removes nothing: the data directory itself, with or without
        // a separator, a folder inside it, the root, or an empty path.
        QVERIFY(!StrayTableFiles::remove(data, data));
        QVERIFY(!StrayTableFiles::remove(data + "/", data));
        QVERIFY(!StrayTableFiles::remove(data + "/sub", data));
        QVERIFY(!StrayTableFiles::remove("/", data));
        QVERIFY(!StrayTableFiles::remove("", data));
        QVERIFY(QFile::exists(data + "/KEEP.DB"));
        // A relative path gives no installation directory.
        QCOMPARE(StrayTableFiles::installDirOf("Data"), QString());
    }

    // Only a folder the installation created for the data keeps stray table files away; one the
    // user already had (a home folder) holds other programs' files.
    void removesStrayFilesOnlyWhereTheInstallationMarkedIt_data()
    {
        QTest::addColumn<bool>("parentExisted");
        QTest::newRow("parent created by the installation") << false;
        QTest::newRow("parent the user already had") << true;
    }
    void removesStrayFilesOnlyWhereTheInstallationMarkedIt()
    {
        QFETCH(bool, parentExisted);
        const QString home = m_root->filePath("Home");
        // When the folder exists before the installation, the installation does not mark it, and
        // files of other programs in it survive the start-up.
        if (parentExisted)
            QVERIFY(QDir().mkpath(home));
        m_dataDir = home + "/Ledger";
        QString error;
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
        touch(home + "/photos.DB");
        touch(home + "/mail.mb");
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::Enrolled);
        // The two files survive exactly when the folder already existed.
        QCOMPARE(QFile::exists(home + "/photos.DB"), parentExisted);
        QCOMPARE(QFile::exists(home + "/mail.mb"), parentExisted);
    }

    // Never a local file in place of the server the configuration names: a server that cannot be
    // reached is refused with the open failure and what was wrong.
    void refusesAServerItCannotReach()
    {
        install();
        QFile ini(EngineConfig::filePath());
        // Rewrites the configuration to a server backend whose socket path does not exist, keeping
        // the same data directory, where a local file still exists.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[ZBACashLink]\nBackend=postgresql\nHost=/nonexistent/socket\nDatabase=books\nDataDir=" +
                  m_dataDir.toUtf8() + "\n");
        ini.close();
        // Both lines are expected: the open failure, then the database name and host that were
        // tried.
        expectRefused("数据库打开过程发生错误\n不能连接服务器上的数据库 books (/nonexistent/socket)");
    }

    // A database start-up refuses is left byte for byte as it was: identification comes before
    // any setting that writes (the journal mode among them).
    void refusedDatabaseIsLeftUnchanged_data()
    {
        // A journal mode for a foreign database, or drop to damage the installation's own one.
        QTest::addColumn<QString>("setup"); // a journal mode, or "drop"
        QTest::addColumn<QString>("reason");
        // Whichever journal mode the program sets, one of these files would be switched.
        QTest::newRow("another program's database, write-ahead log") << "WAL"
                                                                     << "不是本系统的数据库";
        QTest::newRow("another program's database, rollback journal") << "DELETE"
                                                                      << "不是本系统的数据库";
        QTest::newRow("a table missing") << "drop"
                                         << "SYS_USER_TABLE";
    }
    void refusedDatabaseIsLeftUnchanged()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        install();
        const QString file = QDir(m_dataDir).filePath(Database::sqliteFileName());
        // Replaces the installation's file with another program's SQLite database in the given
        // journal mode.
        if (setup != "drop") {
            QVERIFY(QFile::remove(file));
            auto db = Database::openSqliteFile(file, "foreign", true);
            db->exec("PRAGMA journal_mode = " + setup);
            db->exec("CREATE TABLE photos (id INTEGER)");
        } else {
            execOnInstallation("DROP TABLE SYS_USER_TABLE");
        }
        // Snapshot of the file before the start-up. Refusing must not change one byte.
        const QByteArray before = readAll(file);
        expectRefused(reason);
        QCOMPARE(readAll(file), before);
    }

    // Another owner's database, readable but not writable: refused at start-up, not at the first
    // save. Root writes whatever the permissions, so as root the start-up runs in a child process
    // that has become an unprivileged user.
    void refusesADatabaseItCannotWrite()
    {
        install();
        const QString file = QDir(m_dataDir).filePath(Database::sqliteFileName());
        // True only when the start-up fails with exactly one error containing the cannot-write
        // text and shows no enrolment.
        const auto check = [] {
            RecordingMessages messages;
            FakeUi ui;
            const bool refused = StartupSequence(ui).run() == StartupSequence::Outcome::DatabaseFailed;
            const QStringList errors = messages.texts(RecordingMessages::Kind::Error);
            return refused && errors.size() == 1 && errors[0].contains("不能写入") && !ui.calls.contains("enrolment");
        };
        if (geteuid() != 0) {
            // File read-only and directory without write permission, so neither the database nor a
            // journal beside it can be written.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            QVERIFY(QFile::setPermissions(m_dataDir, QFile::ReadOwner | QFile::ExeOwner));
            const bool refused = check();
            // Write permission is restored before the verdict, so the temporary directory can
            // still be deleted when the check fails.
            QFile::setPermissions(m_dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(refused);
            return;
        }
        // As root: every directory on the way to the data and to the config must be traversable
        // and readable by others, for the unprivileged child.
        const auto everyoneReads =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        for (const QString &dir : {m_root->path(), m_root->filePath("Soft"), m_dataDir, EngineConfig::configDir()})
            QVERIFY(QFile::setPermissions(dir, everyoneReads));
        // The database is readable by others but writable only by its owner. The configuration
        // stays readable so the child gets as far as the database.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(EngineConfig::filePath(), QFile::ReadOwner | QFile::ReadOther));
        const pid_t child = fork();
        if (child == 0) {
            // The group is changed first, because after setuid the process could no longer change
            // it. The child exits 0 only when both calls succeed and the check passes.
            const bool asNobody = setgid(65534) == 0 && setuid(65534) == 0;
            // _exit leaves the child without running the parent's cleanup, such as deleting the
            // temporary directory.
            _exit(asNobody && check() ? 0 : 1);
        }
        int status = -1;
        // The parent waits for this child and requires a normal exit with status 0.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // One program per database: a running start-up holds the data directory's lock, and another
    // one (from any configuration) pointing at the same directory is refused or, when it is our
    // own earlier instance, brings that forward.
    void oneProgramPerDatabase_data()
    {
        QTest::addColumn<bool>("secondInstance");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("errors");
        // A start-up that is not a second instance is refused with one error. Our own earlier
        // instance is Cancelled silently.
        QTest::newRow("another configuration") << false << int(StartupSequence::Outcome::DatabaseFailed) << 1;
        QTest::newRow("our own earlier instance") << true << int(StartupSequence::Outcome::Cancelled) << 0;
    }
    void oneProgramPerDatabase()
    {
        QFETCH(bool, secondInstance);
        QFETCH(int, outcome);
        QFETCH(int, errors);
        install();
        RecordingMessages messages;
        FakeUi firstUi;
        auto first = std::make_unique<StartupSequence>(firstUi);
        QCOMPARE(first->run(), StartupSequence::Outcome::Enrolled);
        // The database is taken out of the first start-up and kept alive, while the first
        // StartupSequence still exists.
        const std::unique_ptr<Database> running = first->takeDatabase();

        FakeUi ui;
        ui.secondInstance = secondInstance;
        {
            StartupSequence second(ui);
            QCOMPARE(int(second.run()), outcome);
        }
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error).size(), errors);
        QVERIFY(!ui.calls.contains("enrolment"));
        // The failed second start-up must not replace the primary database that the first one
        // left.
        QCOMPARE(Database::primary(), running.get());

        DataDirLock probe(m_dataDir);
        // The lock stays busy while the first StartupSequence exists. It becomes free after
        // first.reset, even though running still holds the database.
        QVERIFY(!probe.tryLock());
        QCOMPARE(probe.state(), DataDirLock::State::Busy);
        first.reset();
        QVERIFY(probe.tryLock());
    }

    // Installed files are private: the database holds the users' passwords.
    void installationIsPrivate()
    {
        install();
        // The 0x7777 mask keeps all four permission groups, so any group or other bit fails the
        // comparison.
        QCOMPARE(QFile::permissions(m_dataDir) & QFile::Permissions(0x7777), QFile::ReadOwner | QFile::WriteOwner |
                                                                                 QFile::ExeOwner | QFile::ReadUser |
                                                                                 QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFile::permissions(QDir(m_dataDir).filePath(Database::sqliteFileName())) & QFile::Permissions(0x7777),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // The config directory must be an absolute path.
        QVERIFY(QDir::isAbsolutePath(EngineConfig::configDir()));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
