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
    qint64 size = 0;
    QByteArray flagStamp; // the archive flag's stamp taken before the file was read
};

// Builds the member list of a backup. Only regular files are collected: symbolic links, devices,
// FIFOs and sockets are skipped, and recursion never enters a linked directory. A file already
// listed, or that is the archive itself, is skipped. Another file whose stored name is already
// listed ("A.db" beside "a.db") could not be told apart in the archive, and a file (or, recursing,
// a directory) whose name is not text in the locale's encoding cannot be opened by name: either is
// noted in conflict().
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
    // The first file left out because another one has its stored name or its name is not text;
    // empty when none.
    const QString &conflict() const { return m_conflict; }

    static QByteArray storedName(const QString &absolutePath);
    static bool wildcardMatch(QStringView pattern, QStringView name);

private:
    void expand(const QString &directory, const QString &namePattern, bool recursive);
    void add(const QString &path, qint64 size);
    void noteConflict(const QString &path);

    QString m_archive;
    bool m_incremental;
    QList<BackupEntry> m_entries;
    QHash<QByteArray, QString> m_seen; // stored name -> path
    QString m_conflict;
};
