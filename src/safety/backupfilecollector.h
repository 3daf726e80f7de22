#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One file to back up.
struct BackupEntry
{
    QString path;          // absolute path as the file system spells it, for reading
    QByteArray storedName; // the absolute path in GB2312 with A..Z lower-cased, as stored
    qint64 size = 0;       // bytes to store: the size when collected
    QByteArray flagStamp;  // the archive flag's stamp taken before the file was read
    QString contents;      // where the bytes are read from when not path (a database snapshot)
};

// Builds the member list of a backup. Regular files are collected, and a symbolic link to a
// regular file as that file's contents under the link's name; subdirectories are skipped unless
// recursing. A file already listed, or that is the archive itself, is skipped. Nothing else is
// left out silently: the first of these is noted in refused() and fails the backup:
// - another file whose stored name is already listed ("A.db" beside "a.db"), which could not be
//   told apart in the archive;
// - a name that is not text in the locale's encoding (it cannot be opened by name), or that
//   GB2312 cannot hold (it would be stored, and restored, as another name);
// - any other entry the pattern takes in that is not a regular file or directory: a dangling link,
//   a device, a FIFO, a socket;
// - recursing, a link to a directory outside the tree being collected (links are never followed;
//   one within the tree leaves nothing out);
// - a directory to collect from that cannot be listed, and an entry that cannot be examined (no
//   permission), whose files would be missing. A directory that does not exist holds nothing.
class BackupFileCollector
{
public:
    // archiveName: the archive being written (never collected); incremental: only files whose
    // archive flag is set.
    BackupFileCollector(const QString &archiveName, bool incremental);

    // Every regular file directly inside directory (hidden ones included), by name.
    void addDirectory(const QString &directory);
    // A pattern with the wildcards "*" and "?" in its file-name part (matched regardless of ASCII
    // case), optionally ending with the switch "/s" for all subdirectories too. So that a path
    // such as "/srv/s" keeps its meaning, the switch counts only when blanks precede it or the
    // file-name part before it holds a wildcard ("data/*.db /s", "data/*.db/s"). Files of
    // subdirectories come before those of the directory itself.
    void addPattern(const QString &pattern);

    const QList<BackupEntry> &entries() const { return m_entries; }
    // The first entry refused (see above); empty when none.
    const QString &refused() const { return m_refused; }

    static QByteArray storedName(const QString &absolutePath);
    static bool wildcardMatch(QStringView pattern, QStringView name);

private:
    void expand(const QString &directory, const QString &namePattern, bool recursive);
    void add(const QString &path, qint64 size);
    void refuse(const QString &path);
    bool insideRoot(const QString &path) const;

    QString m_archive;
    bool m_incremental;
    QList<BackupEntry> m_entries;
    QHash<QByteArray, QString> m_seen; // stored name -> path
    QString m_refused;
    QString m_root; // canonical directory of the recursive pattern
};
