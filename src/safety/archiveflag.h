#pragma once

#include <QString>

// The "archive attribute" of a file: set when the file is new or has changed since a backup
// cleared it. Linux has no such attribute, so clearing records the file's modification time in the
// extended attribute "user.daderozo.archived"; the flag counts as set again once the modification
// time differs. On file systems without extended attributes every file counts as changed.
namespace ArchiveFlag {

bool isSet(const QString &path);
// The file's modification time as clear() records it; empty when the file cannot be examined.
QByteArray stamp(const QString &path);
// Records the file as backed up in the state described by stamp, taken before it was read, so
// that a change made while or after it was read keeps the flag set. False when the attribute
// could not be recorded.
bool clear(const QString &path, const QByteArray &stamp);

} // namespace ArchiveFlag
