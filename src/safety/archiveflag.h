#pragma once

#include <QString>

// The "archive attribute" of a file: set when the file is new or has changed since a backup
// cleared it. Linux has no such attribute, so clearing records the file's modification time in the
// extended attribute "user.daderozo.archived"; the flag counts as set again once the modification
// time differs. On file systems without extended attributes every file counts as changed.
namespace ArchiveFlag {

bool isSet(const QString &path);
// False when the attribute could not be recorded.
bool clear(const QString &path);

} // namespace ArchiveFlag
