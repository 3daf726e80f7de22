#pragma once

#include <QByteArray>

// One hostile archive through the reader: inspected, then restored from a stream into a fresh
// directory. True when both accepted it. Aborts (a finding for the fuzzer, a crash for the test)
// when they disagree, when a restore wrote anything but plain files directly inside its restore
// directory, or when it left a file it had not chosen as a target.
bool checkArchiveBytes(const QByteArray &bytes);
