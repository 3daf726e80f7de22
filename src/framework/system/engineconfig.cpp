#include "framework/system/engineconfig.h"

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
    if (!redirected.isEmpty())
        return QDir::cleanPath(redirected);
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
    const QFileInfo file(filePath());
    if (!file.isFile() || !file.isReadable())
        return fail(problem, QStringLiteral("engine configuration %1 is missing or unreadable").arg(file.filePath()));
    QSettings ini(file.filePath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(problem, QStringLiteral("engine configuration %1 cannot be read").arg(file.filePath()));
    if (!ini.childGroups().contains(alias))
        return fail(problem, QStringLiteral("alias %1 is not configured").arg(alias));
    ini.beginGroup(alias);
    EngineAlias entry;
    entry.name = alias;
    const auto backend = backendFromName(ini.value(QStringLiteral("Backend"), QStringLiteral("sqlite")).toString());
    if (!backend)
        return fail(problem, QStringLiteral("alias %1 names an unknown backend").arg(alias));
    entry.backend = *backend;
    // Blanks around an unquoted value are dropped by the file format already; blanks inside the
    // quotes belong to the directory's name.
    entry.dataDir = ini.value(QStringLiteral("DataDir")).toString();
    if (entry.dataDir.isEmpty() || QDir::isRelativePath(entry.dataDir))
        return fail(problem, QStringLiteral("alias %1 has no absolute data directory").arg(alias));
    entry.host = ini.value(QStringLiteral("Host")).toString();
    entry.port = ini.value(QStringLiteral("Port"), 0).toInt();
    entry.databaseName = ini.value(QStringLiteral("Database")).toString();
    entry.user = ini.value(QStringLiteral("User")).toString();
    return entry;
}

bool EngineConfig::registerAlias(const EngineAlias &alias, QString *error)
{
    if (!QDir().mkpath(configDir())) {
        if (error)
            *error = QStringLiteral("cannot create the configuration directory %1").arg(configDir());
        return false;
    }
    QSettings ini(filePath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        // Writing would replace a file that could not be read with the one alias, losing the rest.
        if (error)
            *error = QStringLiteral("the engine configuration %1 cannot be read; it is left unchanged").arg(filePath());
        return false;
    }
    ini.beginGroup(alias.name);
    ini.setValue(QStringLiteral("Backend"), alias.backendName());
    ini.setValue(QStringLiteral("DataDir"), QDir::cleanPath(alias.dataDir));
    if (alias.backend != EngineAlias::Backend::Sqlite) {
        ini.setValue(QStringLiteral("Host"), alias.host);
        ini.setValue(QStringLiteral("Port"), alias.port);
        ini.setValue(QStringLiteral("Database"), alias.databaseName);
        ini.setValue(QStringLiteral("User"), alias.user);
    }
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("cannot write the engine configuration %1").arg(filePath());
        return false;
    }
    return true;
}
