#pragma once

#include <QString>

// Folders and files.

// The path up to, not including, its last separator ("/" or "\\"); "/" for a path directly
// under the root; empty when the path has no separator.
QString ParentFolder(const QString &path);

// The program's temporary folder: a folder of the current user's own (mode 0700) under the
// system's temporary directory, created when missing. Never the shared directory itself.
QString TempFolder();

// True when the path exists and is a folder.
bool IsFolder(const QString &path);

// Copies from (a file or a whole folder) to to, replacing files that exist there and creating
// folders as needed; a folder's regular files and subfolders are copied, links are skipped.
// Refuses (false, nothing copied) a destination that is the source or lies inside it. True when
// every file was copied.
bool CopyFiles(const QString &from, const QString &to);

// Deletes every regular file of folder whose extension is ".DB" or ".MB" (any case), except
// "SYS_BACK_TABLE.DB". Links are left alone; failures are ignored.
void DeleteTablesExceptBackup(const QString &folder);

// The data folder of a database alias as the engine configuration names it; empty when the
// alias is unknown.
QString AliasFolder(const QString &alias);
