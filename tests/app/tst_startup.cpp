#include "app/core/startupsequence.h"
#include "app/core/startupui.h"
#include "app/core/straytablefiles.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/system/engineconfig.h"
#include "framework/system/installation.h"
#include "support/recordingmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records what the start-up asked of the screen and answers the dialogs as scripted.
class FakeUi final : public StartupUi
{
public:
    QStringList calls;
    bool dialogAnswer = true;
    bool secondInstance = false;

    void showSplash() override { calls << "splash"; }
    void finishSplash() override { calls << "finishSplash"; }
    bool isSecondInstance() override { return secondInstance; }
    bool runLogon() override
    {
        calls << "logon";
        return dialogAnswer;
    }
    bool runEnrolment() override
    {
        calls << "enrolment";
        return dialogAnswer;
    }
};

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
    QString m_dataDir;

    // A new installation under <root>/Soft/Data with its alias in <root>/config.
    void install()
    {
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
    }
    void execOnInstallation(const QString &sql)
    {
        auto db = Database::openSqliteFile(QDir(m_dataDir).filePath(Database::sqliteFileName()), "setup");
        db->exec(sql);
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("DADEROZO_CONFIG_DIR", m_root->filePath("config").toUtf8());
    }

    void choosesLogonOrEnrolment_data()
    {
        QTest::addColumn<QStringList>("users"); // SYS_USER values of the users
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("outcome");
        using O = StartupSequence::Outcome;
        QTest::newRow("no users") << QStringList{} << true << "enrolment" << int(O::Enrolled);
        QTest::newRow("users but no administrator") << QStringList{"否", ""} << true << "enrolment" << int(O::Enrolled);
        QTest::newRow("an administrator") << QStringList{"否", "是"} << true << "logon" << int(O::LoggedOn);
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
        QCOMPARE(ui.calls, (QStringList{"splash", "finishSplash", dialog}));
        QVERIFY(messages.shown.isEmpty());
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
        QTest::newRow("no configuration") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\x01garbage", 16);
        QTest::newRow("other alias only") << QByteArray("[OtherLink]\nDataDir=/tmp\n");
        QTest::newRow("unknown backend") << QByteArray("[ZBACashLink]\nBackend=dbase\nDataDir=/tmp\n");
    }
    void endsWithoutDialogWhenConfigurationIsUnusable()
    {
        QFETCH(QByteArray, config);
        if (!config.isEmpty()) {
            QDir().mkpath(EngineConfig::configDir());
            QFile f(EngineConfig::filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(config);
        }
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::AliasMissing);
        QCOMPARE(ui.calls, QStringList{"splash"});
        QCOMPARE(messages.texts(RecordingMessages::Kind::Warning), QStringList{StartupSequence::aliasMissingMessage()});
        QVERIFY(StartupSequence::aliasMissingMessage().contains("打勾,然后重新打开软件。\n\r2.如果打勾后"));
        QVERIFY(appState().StartupAborted);
    }

    void missingDatabaseIsReportedAndNotCreated()
    {
        EngineAlias alias;
        alias.name = "ZBACashLink";
        alias.dataDir = m_root->filePath("Empty/Data");
        QVERIFY(EngineConfig::registerAlias(alias));
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::DatabaseFailed);
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error).size(), 1);
        QVERIFY(!QFile::exists(QDir(alias.dataDir).filePath(Database::sqliteFileName())));
        QVERIFY(!ui.calls.contains("enrolment"));
    }

    void unreadableDatabaseEndsWithoutEnrolment()
    {
        install();
        execOnInstallation("DROP TABLE SYS_USER_TABLE");
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::DatabaseFailed);
        QVERIFY(!messages.shown.isEmpty());
        QVERIFY(!ui.calls.contains("enrolment"));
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
        execOnInstallation("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('keep', 'me')");
        QString error;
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
        QVERIFY(QDir().mkpath(EngineConfig::filePath())); // a folder where the file belongs
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY(!Installation::create(m_dataDir, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(m_dataDir).entryList(QDir::Files | QDir::Hidden), QStringList());

        QVERIFY(QDir(EngineConfig::filePath()).removeRecursively());
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
        QVERIFY(EngineConfig::find(QString::fromLatin1(EngineConfig::mainAlias)));
    }

    // An engine configuration that cannot be parsed may hold someone's hand-written aliases: a
    // failed installation must leave it as it was instead of replacing it with an alias whose
    // database was just removed again.
    void unparsableConfigurationIsLeftAlone()
    {
        QVERIFY(QDir().mkpath(EngineConfig::configDir()));
        const QByteArray garbage("[ZBACashLink\nDataDir=/somewhere else\n\x01\xff[Other");
        {
            QFile f(EngineConfig::filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        m_dataDir = m_root->filePath("Soft/Data");
        QString error;
        QVERIFY(!Installation::create(m_dataDir, &error));
        QVERIFY(error.contains(EngineConfig::filePath()));
        QFile f(EngineConfig::filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
        QVERIFY(!QFile::exists(QDir(m_dataDir).filePath(Database::sqliteFileName())));
    }

    // Whatever directory the installation registered is the one the start-up opens, blanks at
    // the end of its name included.
    void startsFromTheRegisteredDirectory()
    {
        m_dataDir = m_root->filePath("Soft/Data ");
        QString error;
        QVERIFY2(Installation::create(m_dataDir, &error), qPrintable(error));
        RecordingMessages messages;
        FakeUi ui;
        StartupSequence startup(ui);
        QCOMPARE(startup.run(), StartupSequence::Outcome::Enrolled);
        QCOMPARE(appState().DataDir, QDir::cleanPath(m_dataDir));
    }

    void removesStrayTableFiles_data()
    {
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
        for (const char *name :
             {"OLD.DB", "old.mb", "SYS_BACK_TABLE.DB", "sys_back_table.db", "notes.txt", "Data/IN.DB"})
            touch(soft + "/" + name);
        QVERIFY(QFile::link(soft + "/notes.txt", soft + "/LINK.DB"));
        const QString given = m_root->path() + "/" + dataDirAsGiven;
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
        const QString soft = m_root->filePath("Soft ");
        const QString other = m_root->filePath("Soft");
        QVERIFY(QDir().mkpath(soft + "/Data"));
        QVERIFY(QDir().mkpath(other));
        touch(soft + "/OLD.DB");
        touch(other + "/KEEP.DB");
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
        QVERIFY(!StrayTableFiles::remove(data, data));
        QVERIFY(!StrayTableFiles::remove(data + "/", data));
        QVERIFY(!StrayTableFiles::remove(data + "/sub", data));
        QVERIFY(!StrayTableFiles::remove("/", data));
        QVERIFY(!StrayTableFiles::remove("", data));
        QVERIFY(QFile::exists(data + "/KEEP.DB"));
        QCOMPARE(StrayTableFiles::installDirOf("Data"), QString());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
