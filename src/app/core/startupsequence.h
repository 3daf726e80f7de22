#pragma once

#include <QString>

#include <memory>

class DataDirLock;
class Database;
class StartupUi;
struct EngineAlias;

// The program's start-up: the splash, the alias check of the data module, the opening of the
// connection "ZBCashDataBase", the application state, the removal of stray table files, and
// the choice between logon (an administrator exists) and enrolment (a new installation). The data
// directory's lock is taken before the database is opened and held while this object lives: one
// program per database.
class StartupSequence
{
public:
    enum class Outcome {
        AliasMissing,   // the alias message was shown; no window, no logon
        DatabaseFailed, // the database was refused (unknown backend, not writable, in use, not ours)
                        // or could not be opened or read; the error was shown
        Cancelled,      // the logon or enrolment dialog did not end with OK (or second instance)
        LoggedOn,       // the logon dialog ended with OK
        Enrolled,       // the enrolment dialog ended with OK
    };

    // The warning shown when the alias is missing.
    static QString aliasMissingMessage();
    static constexpr const char *connectionName = "ZBCashDataBase";

    explicit StartupSequence(StartupUi &ui);
    ~StartupSequence();

    Outcome run();

    // The open connection after LoggedOn or Enrolled; the caller keeps it for the program's life.
    std::unique_ptr<Database> takeDatabase();

private:
    bool openDatabase(const EngineAlias &alias);
    bool openServerDatabase(const EngineAlias &alias);
    bool openIdentified(const EngineAlias &alias, QString &rejection);
    QString upgradeLayout();
    bool takeLock(const QString &dataDir);
    void readInstallationState();

    StartupUi &m_ui;
    std::unique_ptr<DataDirLock> m_lock;
    std::unique_ptr<Database> m_db;
    bool m_secondInstance = false;
};
