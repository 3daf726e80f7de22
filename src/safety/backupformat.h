#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

// The fixed facts of the backup archive's byte layout and the small conversions around it.
//
// An archive is a stream of little-endian int32 values and byte strings: a header (title length,
// title, total size, member count), members (name length, name, MS-DOS date-time, then data blocks
// of "EC2\0", chunks and a terminator 0), and an end marker 0. Each chunk is one piece of at most
// 16384 bytes of the member, either a complete zlib stream (positive length) or the raw piece
// (negative length). A volume-change record (length 12, "NEXT:DISK" and three digits) continues
// the current member in the next volume.
namespace BackupFormat {

inline constexpr int kPieceSize = 16384;
// A volume takes no further chunk once its size has reached MaxSize minus this reserve.
inline constexpr int kVolumeReserve = kPieceSize + 100;
// The smallest MaxSize that still lets every volume carry at least one chunk.
inline constexpr int kMinVolumeSize = 2 * kVolumeReserve;
inline constexpr int kMaxVolumeNumber = 999;
inline constexpr int kMaxNameLength = 4096;
inline constexpr int kMaxTitleLength = 64 * 1024;
inline constexpr int kMaxComponentLength = 255;
inline constexpr char kMagic[4] = {'E', 'C', '2', '\0'};
inline constexpr char kVolumeMarker[] = "NEXT:DISK";
inline constexpr int kVolumeMarkerLength = 9;
inline constexpr int kVolumeRecordLength = 12;
inline constexpr char kFileListName[] = "FILE:LIST";
// How long a pipe or socket may stay silent (reading) or keep data unsent (writing) before the
// archive counts as ended or the backup as failed.
inline constexpr int kStreamWaitMs = 60000;

// The texts of the error codes 1..7 ("" for an unknown code).
QString errorText(int code);

// A local date-time in the MS-DOS packed form (date in the high 16 bits, time in the low ones,
// seconds halved). Dates before 1980 are clamped to 1980-01-01 00:00:00, after 2107 to the last
// representable second.
qint32 toDosDateTime(const QDateTime &local);
// The local date-time of a packed value; an invalid QDateTime when the fields name no real date.
// A time skipped by the change to summer time is read with the offset in force before the change
// (02:30 becomes 03:30 summer time).
QDateTime fromDosDateTime(qint32 packed);

// The bytes with A..Z mapped to a..z; every other byte, double-byte characters included, stays.
QByteArray lowerAscii(QByteArray bytes);

// The name of volume number (2..999) of archiveName: the file name's extension replaced by "."
// and three digits ("x.bak" -> "x.002"); a name without extension gets them appended.
QString volumeName(const QString &archiveName, int number);

// The last component of a stored name after either separator ('/' or '\'), decoded from GB2312,
// or an empty text when it may not be written to disk: "", ".", "..", control bytes, or more than
// 255 bytes.
QString safeFileName(const QByteArray &storedName);

// The same rule for a file name given as text (a handler's choice): its last component, or an
// empty text when that may not be written to disk.
QString safeFileName(const QString &name);

// Restore progress, 0..100. The header's total counts the decoded bytes exactly up to 2 GiB - 1;
// beyond, the writer saturates it and it says only "at least that much". Progress then follows the
// archive bytes read out of archiveSize (0 when unknown: a stream or a spanned archive) and stays
// below 100 until the restore ends.
int restorePercent(qint32 headerTotal, qint64 decoded, qint64 archiveRead, qint64 archiveSize);

// The volume-change record's bytes for volume number: "NEXT:DISK" and three zero-padded digits.
QByteArray volumeRecord(int number);

} // namespace BackupFormat
