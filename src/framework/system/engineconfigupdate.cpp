#include "framework/system/engineconfigupdate.h"

#include "framework/system/engineconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

EngineConfigUpdate::EngineConfigUpdate() = default;

EngineConfigUpdate::~EngineConfigUpdate() = default;

bool EngineConfigUpdate::fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    m_file.reset();
    return false;
}

bool EngineConfigUpdate::prepare(const EngineAlias &alias, QString *error)
{
    // A configuration kept elsewhere behind a link is updated there; the link stays.
    QString target = EngineConfig::filePath();
    if (const QFileInfo link(target); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        target = link.canonicalFilePath();
    if (!QDir().mkpath(EngineConfig::configDir()))
        return fail(error,
                    QStringLiteral("cannot create the configuration directory %1").arg(EngineConfig::configDir()));
    QByteArray current;
    if (QFileInfo::exists(target)) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("the engine configuration %1 cannot be read (%2); it is left unchanged")
                                   .arg(target, old.errorString()));
        current = old.readAll();
    }
    m_file = std::make_unique<ReplacingFile>(target);
    if (!m_file->open() || m_file->device().write(current) != current.size() || !m_file->close())
        return fail(
            error,
            QStringLiteral("cannot write beside the engine configuration %1: %2").arg(target, m_file->errorString()));
    const QString written = m_file->device().fileName();
    if (QString why; !writeEntry(written, alias, &why))
        return fail(error, why);

    // Read back what will be installed: the program must find exactly this entry in it.
    QString problem;
    const auto back = EngineConfig::findIn(written, alias.name, &problem);
    if (!back || back->backend != alias.backend || back->dataDir != QDir::cleanPath(QDir(alias.dataDir).absolutePath()))
        return fail(error, QStringLiteral("the new engine configuration did not read back as written (%1); %2 is "
                                          "left unchanged")
                               .arg(problem, target));
    return true;
}

bool EngineConfigUpdate::writeEntry(const QString &path, const EngineAlias &alias, QString *error)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.childGroups(); // parses the file, which sets the status
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("the engine configuration %1 has lines this tool cannot keep (comments with '#', lines "
                                "without '=', a byte-order mark); it is left unchanged")
                     .arg(EngineConfig::filePath());
        return false;
    }
    ini.beginGroup(alias.name);
    ini.setValue(QStringLiteral("Backend"), alias.backendName());
    ini.setValue(QStringLiteral("DataDir"), QDir::cleanPath(QDir(alias.dataDir).absolutePath()));
    if (alias.backend != EngineAlias::Backend::Sqlite) {
        ini.setValue(QStringLiteral("Host"), alias.host);
        ini.setValue(QStringLiteral("Port"), alias.port);
        ini.setValue(QStringLiteral("Database"), alias.databaseName);
        ini.setValue(QStringLiteral("User"), alias.user);
    }
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write the engine configuration %1").arg(EngineConfig::filePath());
        return false;
    }
    return true;
}

bool EngineConfigUpdate::commit(QString *error)
{
    if (!m_file)
        return fail(error, QStringLiteral("no engine configuration was prepared"));
    if (!m_file->commit())
        return fail(error, QStringLiteral("cannot replace the engine configuration %1: %2")
                               .arg(EngineConfig::filePath(), m_file->errorString()));
    m_file.reset();
    return true;
}
