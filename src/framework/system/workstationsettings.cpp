#include "framework/system/workstationsettings.h"

#include "framework/system/engineconfig.h"

#include <QDir>
#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("DIDAVIDEDU");
}

QString WorkstationSettings::filePath()
{
    return QDir(EngineConfig::configDir()).filePath(QStringLiteral("workstation.ini"));
}

QString WorkstationSettings::read(const QString &name, const QString &fallback)
{
    QSettings ini(filePath(), QSettings::IniFormat);
    return ini.value(kGroup + QLatin1Char('/') + name, fallback).toString();
}

bool WorkstationSettings::write(const QString &name, const QString &value)
{
    QDir().mkpath(EngineConfig::configDir());
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(kGroup + QLatin1Char('/') + name, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void WorkstationSettings::remove(const QString &name)
{
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.remove(kGroup + QLatin1Char('/') + name);
}
