#pragma once

#include <QString>

// The guard that keeps one program (or one installation, or one restore) at a time on a data
// directory: an exclusive flock() on the file "daderozo.lock" inside it. The kernel releases the
// lock when the holding process ends, however it ends, so a crash never leaves it behind. The
// file itself stays; removing it while another process has it open would split the lock.
class DataDirLock
{
public:
    enum class State {
        Unlocked, // not tried yet, or released
        Held,     // this object holds the lock
        Busy,     // another process holds it
        Failed,   // the lock file could not be created or opened (errorString() says why)
    };

    explicit DataDirLock(QString dataDir);
    ~DataDirLock();
    DataDirLock(const DataDirLock &) = delete;
    DataDirLock &operator=(const DataDirLock &) = delete;

    static QString fileName();

    // Takes the lock without waiting, creating the lock file (0600) when needed. True when held.
    bool tryLock();
    // tryLock() again and again while another process holds the lock, for at most timeoutMs.
    bool lock(int timeoutMs);
    void unlock();
    State state() const { return m_state; }
    QString errorString() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Unlocked;
    QString m_error;
};
