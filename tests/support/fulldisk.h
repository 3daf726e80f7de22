#pragma once

#include <QStringList>

#include <functional>

class Database;

// How the disk fills in a child process: the engine's page limit (PRAGMA max_page_count, which
// fails a write with SQLITE_FULL) or the process's file-size limit (RLIMIT_FSIZE with SIGXFSZ
// ignored, so that a write beyond it fails with EFBIG and the engine reports an I/O error).
enum class DiskLimit { PageCount, FileSize };

// Runs work in a forked child process in which db's database files can grow by about headroom
// bytes, and returns the lines work reported. work gets a function that lifts the limit again.
// The child uses db's connection while the parent waits, so the parent must not hold a
// transaction; an exception that escapes work is reported as a line "uncaught: ...".
QStringList runWithFullDisk(Database &db, DiskLimit limit, qint64 headroom,
                            const std::function<QStringList(const std::function<void()> &lift)> &work);
