#include "framework/system/engineconfig.h"

#include "framework/system/engineconfigupdate.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

std::optional<EngineAlias::Backend> backendFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite"))
        return EngineAlias::Backend::Sqlite;
    if (n == QLatin1String("postgres") || n == QLatin1String("postgresql"))
        return EngineAlias::Backend::Postgres;
    return std::nullopt;
}

std::optional<EngineAlias> fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

} // namespace

QString EngineConfig::configDir()
{
    const QString redirected = qEnvironmentVariable("DADEROZO_CONFIG_DIR");
    // Absolute, so that what is written and reported does not depend on the current directory.
    if (!redirected.isEmpty())
        return QDir::cleanPath(QDir(redirected).absolutePath());
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("daderozo"));
}

QString EngineConfig::filePath()
{
    return QDir(configDir()).filePath(QStringLiteral("engine.ini"));
}

QString EngineConfig::defaultDataDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("daderozo/Data"));
}

std::optional<EngineAlias> EngineConfig::find(const QString &alias, QString *problem)
{
    return findIn(filePath(), alias, problem);
}

std::optional<EngineAlias> EngineConfig::findIn(const QString &path, const QString &alias, QString *problem)
{
    const QFileInfo file(path);
    if (!file.exists())
        return fail(problem, QStringLiteral("没有数据库连接参数文件 %1").arg(path));
    if (!file.isFile() || !file.isReadable())
        return fail(problem, QStringLiteral("数据库连接参数文件 %1 不能读取").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    // The status is known only once the file has been parsed.
    const QStringList groups = ini.childGroups();
    if (ini.status() != QSettings::NoError)
        return fail(problem, QStringLiteral("数据库连接参数文件 %1 有不能识别的内容（# 开头的注释、没有等号的行或"
                                            "字节顺序标记）")
                                 .arg(path));
    if (!groups.contains(alias))
        return fail(problem, QStringLiteral("数据库连接参数文件 %1 中没有别名 %2").arg(path, alias));
    ini.beginGroup(alias);
    EngineAlias entry;
    entry.name = alias;
    const QString backendName = ini.value(QStringLiteral("Backend"), QStringLiteral("sqlite")).toString();
    const auto backend = backendFromName(backendName);
    if (!backend)
        return fail(problem, QStringLiteral("别名 %1 的数据库类型 %2 不能识别").arg(alias, backendName));
    entry.backend = *backend;
    // Blanks around an unquoted value are dropped by the file format already; blanks inside the
    // quotes belong to the directory's name.
    entry.dataDir = ini.value(QStringLiteral("DataDir")).toString();
    // A server installation keeps its tables on the server; its data directory is the
    // workstation's own folder and may be left to the default.
    if (entry.dataDir.isEmpty() && entry.backend == EngineAlias::Backend::Postgres)
        entry.dataDir = defaultDataDir();
    if (entry.dataDir.isEmpty())
        return fail(problem, QStringLiteral("别名 %1 缺少数据目录 DataDir").arg(alias));
    if (QDir::isRelativePath(entry.dataDir))
        return fail(problem, QStringLiteral("别名 %1 的数据目录 %2 不是绝对路径").arg(alias, entry.dataDir));
    entry.host = ini.value(QStringLiteral("Host")).toString();
    entry.port = ini.value(QStringLiteral("Port"), 0).toInt();
    entry.databaseName = ini.value(QStringLiteral("Database")).toString();
    entry.user = ini.value(QStringLiteral("User")).toString();
    if (entry.backend == EngineAlias::Backend::Postgres && entry.databaseName.isEmpty())
        return fail(problem, QStringLiteral("别名 %1 缺少服务器上的数据库名 Database").arg(alias));
    return entry;
}

bool EngineConfig::mayHoldAlias(const QString &alias)
{
    const QFileInfo file(filePath());
    if (!file.exists() && !file.isSymLink())
        return false;
    if (!file.isFile() || !file.isReadable())
        return true;
    return QSettings(file.filePath(), QSettings::IniFormat).childGroups().contains(alias);
}

bool EngineConfig::registerAlias(const EngineAlias &alias, QString *error)
{
    EngineConfigUpdate update;
    return update.prepare(alias, error) && update.commit(error);
}
