#pragma once

class Database;

// What the benchmarks share: a generated journal and the process's memory.
namespace BenchJournal {

enum class Statuses {
    Unaudited, // every entry "未审核"
    Mixed      // every third entry "已审核", the others "未审核"
};

// A journal of rows entries (every column filled) in a temporary directory, generated at the
// first call for its size. One journal at a time: another size replaces the last. The
// connection goes with the application object, before the program's static objects do.
Database &journal(int rows, Statuses statuses = Statuses::Unaudited);

// Resident memory of the process in MB: "VmHWM:" the peak since the last reset, "VmRSS:" now.
double memoryMb(const char *key);
// Starts a new peak of resident memory.
void resetPeakMemory();

} // namespace BenchJournal
