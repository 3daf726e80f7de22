#pragma once

#include <QString>
#include <QTemporaryFile>

// A file written under a temporary name in the directory of its target and renamed over the
// target only by commit(), so that a failure never leaves a partial file under the real name nor
// destroys the file it would replace. The rename replaces a symbolic link or file at the target
// itself and never follows it; a directory, device, FIFO or socket at the target is never replaced.
// A replaced file's permissions are kept, and so are its owner and group where the process may
// give files away (as root); a new file gets those the umask leaves of rw-rw-rw-, as if it had
// been created directly, or rw------- when it is private (setPrivate()).
// Without commit() the temporary file is removed.
class ReplacingFile
{
public:
    explicit ReplacingFile(QString target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file; false when that is not possible (errorString() says why).
    bool open();
    QFileDevice &device() { return m_file; }
    const QString &target() const { return m_target; }
    // Flushes the temporary file to the disk and closes it; it stays until commit() or discard().
    // False when a write, the flush or the sync failed; commit() then refuses too.
    bool close();
    // Closes and renames over the target, then flushes the folder to the disk, so that a power
    // cut afterwards keeps the new file. False when the folder could not be flushed too, though
    // the new file is then in place.
    bool commit();
    // Removes the temporary file.
    void discard();
    QString errorString() const { return m_error; }
    // A new file (one that replaces none) is readable and writable by its owner only: it holds
    // what others may not read, such as the users' passwords.
    void setPrivate(bool on) { m_private = on; }

private:
    QString m_target;
    QTemporaryFile m_file;
    QString m_error;
    bool m_open = false;
    bool m_private = false;
    // False once the temporary file failed to reach the disk whole.
    bool m_whole = true;
};
