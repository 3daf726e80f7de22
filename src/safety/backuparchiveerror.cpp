#include "safety/backuparchiveerror.h"

#include "safety/backupformat.h"

BackupArchiveError::BackupArchiveError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_what((message() + QStringLiteral(": ") + m_detail).toUtf8())
{}

QString BackupArchiveError::message() const
{
    return BackupFormat::errorText(int(m_kind));
}
