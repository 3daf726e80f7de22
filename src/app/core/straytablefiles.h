#pragma once

#include <QString>

// Table files of the old desktop format (".DB", ".MB") left in the installation directory are
// stray copies that must not be mistaken for data; start-up removes them.
class StrayTableFiles
{
public:
    // Deletes the regular files in installDir whose extension is ".DB" or ".MB" (any case), except
    // "SYS_BACK_TABLE.DB". Links are never followed or deleted; dataDir itself is never touched.
    // The removal is skipped when installDir is empty, a filesystem root, equal to or inside
    // dataDir, or not marked by the installation tool as created by it (Installation). Failures to list or delete are
    // ignored. False when the removal was skipped.
    static bool remove(const QString &installDir, const QString &dataDir);

    // The installation directory for a data directory: dataDir without its last component, after
    // trailing separators are stripped ("/soft/Data/" gives "/soft"). Empty when there is none.
    static QString installDirOf(const QString &dataDir);
};
