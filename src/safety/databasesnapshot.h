#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// A consistent copy of an SQLite database that other connections, in this process or others, may
// be writing to meanwhile: SQLite's online backup API copies every page under one read
// transaction into a private temporary file, so the copy holds the last committed state, whether
// the database uses a rollback journal or write-ahead logging. The copy is checked with
// PRAGMA quick_check before take() reports success. The live file's companions (-journal, -wal,
// -shm) are read only through SQLite and never needed beside the copy.
//
// The copy lies in the temporary folder, locked (flock) while its snapshot lives. A process killed
// meanwhile cannot remove it; take() removes such copies of the same user left unlocked for a
// minute, so that a scheduled backup killed again and again does not fill the folder with copies
// of the database.
class DatabaseSnapshot
{
public:
    enum class Result { Taken, Missing, Failed };

    DatabaseSnapshot() = default;
    // Removes the copy.
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot &) = delete;
    DatabaseSnapshot &operator=(const DatabaseSnapshot &) = delete;

    // Copies the database at databasePath. Missing when there is no such file; Failed when it
    // cannot be opened or read, stays locked by a writer longer than busyTimeoutMs, or the copy
    // fails its check (errorString() says why).
    Result take(const QString &databasePath, int busyTimeoutMs = 30000);
    // The copy, once taken.
    QString fileName() const { return m_file.fileName(); }
    qint64 size() const { return m_file.size(); }
    QString errorString() const { return m_error; }

    // The suffixes of the files SQLite keeps beside a database while it is in use.
    static const QStringList &companionSuffixes();

private:
    bool copy(const QString &databasePath, int busyTimeoutMs);
    void removeCompanions();
    // The prefix of the copies' names in the temporary folder.
    static QString filePrefix();
    static void removeAbandoned();

    QTemporaryFile m_file;
    QString m_error;
};
