#include "safety/backupformat.h"

#include "framework/text/gbtext.h"

#include <QFileInfo>

#include <limits>

namespace BackupFormat {

QString errorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("不能读文件");
    case 2:
        return QStringLiteral("覆盖文件失败");
    case 3:
        return QStringLiteral("不能读备份的文件");
    case 4:
        return QStringLiteral("不能写备份的文件");
    case 5:
        return QStringLiteral("无效的备份文件");
    case 6:
        return QStringLiteral("压缩错误");
    case 7:
        return QStringLiteral("不能建立临时文件去保存文件标示");
    default:
        return QString();
    }
}

qint32 toDosDateTime(const QDateTime &local)
{
    const QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    if (!t.isValid() || d.year() < 1980)
        return qint32((1 << 5 | 1) << 16);
    if (d.year() > 2107)
        return qint32(0xFF9FBF7Du);
    const quint32 date = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    const quint32 time = quint32(tm.hour()) << 11 | quint32(tm.minute()) << 5 | quint32(tm.second() / 2);
    return qint32(date << 16 | time);
}

QDateTime fromDosDateTime(qint32 packed)
{
    const quint32 v = quint32(packed);
    const QDate date(int(v >> 25) + 1980, int(v >> 21 & 0x0F), int(v >> 16 & 0x1F));
    const QTime time(int(v >> 11 & 0x1F), int(v >> 5 & 0x3F), int(v & 0x1F) * 2);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // A time the clocks skipped when summer time began here (the archive was made in another time
    // zone): read with the offset of the day before, it lands as far past the change as it was
    // past the skipped hour's start.
    const QDateTime dayBefore(date.addDays(-1), time, Qt::LocalTime);
    const int offset = dayBefore.isValid() ? dayBefore.offsetFromUtc() : 0;
    return QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
}

QByteArray lowerAscii(QByteArray bytes)
{
    for (char &c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return bytes;
}

QString volumeName(const QString &archiveName, int number)
{
    const QString digits = QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
    const qsizetype slash = archiveName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = archiveName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        return archiveName + digits;
    return archiveName.left(dot) + digits;
}

QString safeFileName(const QByteArray &storedName)
{
    const qsizetype cut = qMax(storedName.lastIndexOf('/'), storedName.lastIndexOf('\\'));
    if (storedName.size() - cut - 1 > kMaxComponentLength)
        return QString();
    return safeFileName(GbText::decode(storedName.mid(cut + 1)));
}

QString safeFileName(const QString &name)
{
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") ||
        QFile::encodeName(last).size() > kMaxComponentLength)
        return QString();
    for (QChar c : last)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    return last;
}

QByteArray volumeRecord(int number)
{
    return QByteArray(kVolumeMarker) + QByteArray::number(number).rightJustified(3, '0');
}

int restorePercent(qint32 headerTotal, qint64 decoded, qint64 archiveRead, qint64 archiveSize)
{
    if (headerTotal < std::numeric_limits<qint32>::max())
        return headerTotal > 0 ? int(qMin<qint64>(100, decoded * 100 / headerTotal)) : 0;
    const qint64 percent = archiveSize > 0 ? archiveRead * 100 / archiveSize : decoded * 100 / headerTotal;
    return int(qBound(qint64(0), percent, qint64(99)));
}

} // namespace BackupFormat
