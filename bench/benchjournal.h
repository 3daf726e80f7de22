#pragma once

class Database;

// What the benchmarks share: a generated journal and the process's memory.
namespace BenchJournal {

enum class Entries {
    EveryColumn, // every column filled, every entry "未审核"
    GridColumns  // the columns the journal's grid shows, every third entry "已审核"
};

// A journal of rows entries in a temporary directory, generated at the first call for its size
// and kind. One journal at a time: another replaces the last. The connection goes with the
// application object, before the program's static objects do.
Database &journal(int rows, Entries entries = Entries::EveryColumn);

// Resident memory of the process in MB: "VmHWM:" the peak since the last reset, "VmRSS:" now.
double memoryMb(const char *key);
// Starts a new peak of resident memory.
void resetPeakMemory();

} // namespace BenchJournal
