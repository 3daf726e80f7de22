#include "framework/system/workstationsettings.h"

#include "framework/messages/messagesink.h"
#include "framework/system/engineconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("DIDAVIDEDU");

void reportUnopened()
{
    MessageSink::current().warning(QStringLiteral("注册表打开错误"));
}
} // namespace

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

bool WorkstationSettings::readable()
{
    const QFileInfo file(filePath());
    if (!file.exists())
        return true;
    QSettings ini(filePath(), QSettings::IniFormat);
    return file.isReadable() && ini.status() == QSettings::NoError;
}

QString WorkstationSettings::ReadString(const QString &name)
{
    if (!readable()) {
        reportUnopened();
        return {};
    }
    return read(name);
}

QString WorkstationSettings::ReadInteger(const QString &name)
{
    const QString value = ReadString(name).trimmed();
    bool isNumber = false;
    value.toLongLong(&isNumber);
    return isNumber ? value : QString();
}

bool WorkstationSettings::WriteString(const QString &name, const QString &value)
{
    if (!readable() || !write(name, value)) {
        reportUnopened();
        return false;
    }
    return true;
}
