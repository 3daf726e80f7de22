#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

// Small helpers for the archive tests: files with chosen contents and dates, and archive bytes
// assembled by hand.
namespace ArchiveTestKit {

inline QByteArray le32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Reproducible incompressible bytes.
inline QByteArray randomBytes(qsizetype size, quint32 seed = 7)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.generate() & 0xFF);
    return out;
}

// Bytes that compress: text-like lines.
inline QByteArray textBytes(qsizetype size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += "line " + QByteArray::number(i) + " of the ledger, amount " + QByteArray::number(i * 37 % 1000) + "\n";
    out.truncate(size);
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &data, const QDateTime &modified = QDateTime())
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.flush();
    return !modified.isValid() || f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// Every entry below dir (hidden ones included), relative to it, sorted.
inline QStringList entriesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The stored form of an ASCII path: its bytes with upper case lowered.
inline QByteArray stored(const QString &path)
{
    return path.toUtf8().toLower();
}

} // namespace ArchiveTestKit
