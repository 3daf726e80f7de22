#pragma once

#include <QString>

#include <exception>

// Raised when an archive cannot be read or is damaged. message() is the user's text
// ("不能读备份的文件" or "无效的备份文件", or "压缩错误" for a chunk that zlib refuses); detail()
// says where and what, for logs and the command-line tool. code() is the matching error code
// (3, 5 or 6).
class BackupArchiveError : public std::exception
{
public:
    enum Kind { Unreadable = 3, Invalid = 5, Compression = 6 };

    BackupArchiveError(Kind kind, QString detail);

    Kind kind() const { return m_kind; }
    int code() const { return int(m_kind); }
    QString message() const;
    QString detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
