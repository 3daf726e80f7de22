#include "safety/backupfilecollector.h"

#include "framework/text/gbtext.h"
#include "safety/archiveflag.h"
#include "safety/backupformat.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Unknown: there, but it cannot be examined (a folder that may be listed but not searched).
enum class Kind { Missing, Unknown, Other, File, Directory, LinkedDirectory };

// What the entry at the raw path is; a link is classified by its target.
Kind kindOf(const QByteArray &rawPath, qint64 *size = nullptr)
{
    struct stat st
    {
    };
    if (lstat(rawPath.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unknown;
    const bool link = S_ISLNK(st.st_mode);
    if (link && stat(rawPath.constData(), &st) != 0)
        return Kind::Other; // dangling
    if (size)
        *size = st.st_size;
    if (S_ISDIR(st.st_mode))
        return link ? Kind::LinkedDirectory : Kind::Directory;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

Kind kindOf(const QString &path, qint64 *size = nullptr)
{
    return kindOf(QFile::encodeName(path), size);
}

// False when directory exists but cannot be listed (no permission): its files would be missing
// from a backup that reports success.
bool listable(const QString &directory)
{
    DIR *d = opendir(QFile::encodeName(directory).constData());
    if (d) {
        closedir(d);
        return true;
    }
    return errno == ENOENT || errno == ENOTDIR;
}

QStringList namesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::IgnoreCase);
}

struct Undecodable
{
    QString path; // as Qt shows it, for messages
    Kind kind;
};

// Entries whose names are bytes that are not text in the locale's encoding (a name unpacked from
// a Windows archive in GBK, say). Qt's listings leave them out, so they must be looked for here.
QList<Undecodable> undecodableIn(const QString &directory)
{
    QList<Undecodable> out;
    const QByteArray dir = QFile::encodeName(directory);
    DIR *d = opendir(dir.constData());
    if (!d)
        return out;
    while (const dirent *entry = readdir(d)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == ".." || QFile::encodeName(QFile::decodeName(raw)) == raw)
            continue;
        const Kind kind = kindOf(dir + '/' + raw);
        if (kind != Kind::Missing)
            out.append({directory + QLatin1Char('/') + QFile::decodeName(raw), kind});
    }
    closedir(d);
    return out;
}

bool hasWildcard(QStringView text)
{
    return text.contains(u'*') || text.contains(u'?');
}

} // namespace

BackupFileCollector::BackupFileCollector(const QString &archiveName, bool incremental)
    : m_archive(QDir::cleanPath(QFileInfo(archiveName).absoluteFilePath()))
    , m_incremental(incremental)
{}

QByteArray BackupFileCollector::storedName(const QString &absolutePath)
{
    return BackupFormat::lowerAscii(GbText::encode(absolutePath));
}

void BackupFileCollector::addDirectory(const QString &directory)
{
    expand(QFileInfo(directory).absoluteFilePath(), QStringLiteral("*"), false);
}

void BackupFileCollector::addPattern(const QString &pattern)
{
    QString p = pattern.trimmed();
    bool recursive = false;
    if (p.endsWith(QLatin1String("/s"), Qt::CaseInsensitive)) {
        const QString before = p.chopped(2);
        const QString last = before.mid(before.lastIndexOf(QLatin1Char('/')) + 1);
        if ((!before.isEmpty() && before.back().isSpace()) || hasWildcard(last)) {
            p = before.trimmed();
            recursive = true;
        }
    }
    const QFileInfo info(p);
    m_root = QFileInfo(info.absolutePath()).canonicalFilePath();
    expand(info.absolutePath(), info.fileName(), recursive);
}

bool BackupFileCollector::insideRoot(const QString &path) const
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return !m_root.isEmpty() && (target == m_root || target.startsWith(m_root + QLatin1Char('/')) || m_root == u'/');
}

void BackupFileCollector::expand(const QString &directory, const QString &namePattern, bool recursive)
{
    if (!listable(directory)) {
        refuse(directory);
        return;
    }
    const QStringList names = namesIn(directory);
    if (recursive) {
        for (const QString &name : names) {
            const QString path = directory + QLatin1Char('/') + name;
            const Kind kind = kindOf(path);
            if (kind == Kind::Directory)
                expand(path, namePattern, true);
            else if ((kind == Kind::LinkedDirectory && !insideRoot(path)) || kind == Kind::Unknown)
                refuse(path); // its files would be missing; within the tree they are collected anyway
        }
    }
    for (const QString &name : names) {
        if (!wildcardMatch(namePattern, name))
            continue;
        const QString path = directory + QLatin1Char('/') + name;
        qint64 size = 0;
        switch (kindOf(path, &size)) {
        case Kind::File:
            if (GbText::isEncodable(name))
                add(path, size);
            else
                refuse(path);
            break;
        case Kind::Other:
        case Kind::Unknown:
            refuse(path);
            break;
        case Kind::Directory:
        case Kind::LinkedDirectory:
        case Kind::Missing:
            break;
        }
    }
    for (const Undecodable &u : undecodableIn(directory)) {
        const bool directoryLike = u.kind == Kind::Directory || u.kind == Kind::LinkedDirectory;
        const bool matches = wildcardMatch(namePattern, QFileInfo(u.path).fileName());
        if (u.kind == Kind::Unknown ? recursive || matches : directoryLike ? recursive : matches)
            refuse(u.path);
    }
}

void BackupFileCollector::add(const QString &path, qint64 size)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray stored = storedName(clean);
    if (clean == m_archive || m_seen.value(stored) == clean)
        return;
    if (m_incremental && !ArchiveFlag::isSet(path))
        return;
    if (m_seen.contains(stored)) {
        refuse(clean);
        return;
    }
    m_seen.insert(stored, clean);
    m_entries.append({clean, stored, size, {}, {}});
}

void BackupFileCollector::refuse(const QString &path)
{
    if (m_refused.isEmpty())
        m_refused = path;
}

bool BackupFileCollector::wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, star = -1, resume = 0;
    const auto same = [](QChar a, QChar b) { return a == u'?' || a.toLower() == b.toLower(); };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && same(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
